#pragma once

#include "AnalysisRun.h"
#include "NetworkCamera.h"

#include <QString>

#include <chrono>
#include <functional>

class CameraSystem;

// What the screens take from outside: built once by the program's start-up
// and handed down the screen chain by value (background window, start page,
// main window, capture panel). Tests build their own with fakes.
//
// An empty visit loader reads stored visits from the report store, and an
// empty exit ends the process at once; without a camera system no USB camera
// is found, and without a network factory no Wi-Fi camera.
//
// Threading: a plain value, copied on the GUI thread. The camera system must
// outlive every screen given it.
struct ScreenServices {
    // Fills the item results from the stored visit named by visitFolder.
    using VisitLoader = std::function<bool(const QString& visitFolder, ItemResults& items)>;

    CameraSystem* cameraSystem = nullptr;
    NetworkCamera::Factory networkCamera;
    VisitLoader visitLoader;
    std::function<void(int code)> exitProcess;
    // How long a run keeps the progress box up at least before it reports.
    std::chrono::milliseconds analysisWait = AnalysisRun::kDefaultWait;
};
