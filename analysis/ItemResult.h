#pragma once

#include "ImageConventions.h"
#include "ScoreSpread.h"

#include <opencv2/core.hpp>

#include <string>

// The result of one skin item: its score, the captured picture it was analysed
// from, the marked picture the analysis wrote, and the graded symptom and
// suggestion texts (UTF-8). The main window owns eight, indexed by item.
//
// spread is the score's repeatability (ScoreSpread): measured from a steady
// capture's burst, kNoSpread for a single-frame capture or a visit stored
// before steady capture existed.
//
// Either picture may be empty after a stored visit was loaded with a picture
// missing; every reader checks for that.
//
// Threading: plain data, never shared. An analysis run takes its own copy of
// the results by value, scores that copy on the worker thread and posts it
// back whole; the main window's results are only ever touched on the GUI
// thread.
struct ItemResult {
    explicit ItemResult(int itemIndex = 0)
        : item(itemIndex),
          detectionImage(kItemImageHeight, kItemImageWidth, CV_8UC3, cv::Scalar::all(0)),
          analysisImage(kItemImageHeight, kItemImageWidth, CV_8UC3, cv::Scalar::all(0)) {}

    int score = 0;
    int spread = kNoSpread;
    int item;
    cv::Mat detectionImage;
    cv::Mat analysisImage;
    std::string resultText;
    std::string suggestionText;
};
