#pragma once

#include "BurstResult.h"

#include <opencv2/core.hpp>

#include <vector>

// Reduces a burst of camera frames taken at one capture position to the
// picture that is stored, the scores of the items measured there and their
// repeatability, frame by frame as the frames arrive.
//
// Only running sums are kept (16-frame sums, the previous frame of a pair, a
// small grey copy of the first frame), never the burst: memory stays at a few
// pictures however long the burst is, and frames beyond kMaxFrames are ignored.
//
// - The stored picture is the rounded mean of the first 16 frames; items 1-6
//   are scored on it exactly as on a single capture (a burst of one picture
//   repeated gives today's scores exactly).
// - Every further 16 frames form another such mean, scored the same way; the
//   spread of those scores is the items' +- (spreadOfOneScore). A burst of
//   16-31 frames has one such mean only; its items get the floor of one point.
// - Pores: each consecutive pair of frames is averaged (rounded to 8 bits) and
//   scored; the score is the rounded mean of the pair scores (32 pairs for 64
//   frames), its +- comes from their spread (spreadOfMean). The pores analysis
//   itself is so sensitive to one grey level that only this averaging of
//   scores, not of pictures, steadies it.
//
// Rounding to 8 bits is to the nearest value with halves to the even one, so
// that averaging adds no drift of its own.
//
// Threading: no shared state and no locks. One thread at a time calls
// addFrame() and result() (the camera thread while the burst runs, then
// whoever takes the result); hand the object over between threads only with
// the caller's own synchronisation. addFrame() only reads the frame during the
// call, so a camera frame that is valid only during a sink call may be passed
// directly. A pores pair costs one pores analysis (a few milliseconds at
// 640 x 480), a 16th frame one scoring of the position's other items.
class BurstReducer {
public:
    // A full burst: about 2.1 s at 30 fps.
    static constexpr int kMaxFrames = 64;
    // Frames averaged into the stored picture and into each sub-burst.
    static constexpr int kPictureFrames = 16;
    // The shortest burst kept. The stored picture is defined as the mean of 16
    // frames (it is what keeps items 1-6 within a point), so a shorter burst
    // cannot give it; 16 frames also give pores 8 pair scores, enough for a
    // mean and a +- (7 degrees of freedom). A 30 fps camera delivers them in
    // 0.53 s and a 15 fps one in 1.07 s, so a camera lost after a third of the
    // 3-second window still gives a burst; fewer frames mean the camera failed
    // and the operator captures again.
    static constexpr int kMinFrames = 16;
    // The motion measure: mean absolute difference, in grey levels, between
    // the frame and the first frame, both turned grey and shrunk 4 x 4 by area
    // averaging. Shrinking averages camera noise away (sigma 2 per pixel and
    // channel leaves 0.4), while a change of position changes the shapes and
    // the light under the lens. On a 640 x 480 skin-like picture a shift of 1,
    // 2, 4 and 8 pixels measures about 0.7, 1.0, 1.6 and 2.3; on finer detail
    // (320 x 240) 1.1, 1.8, 3.2 and 5.3; another face area 9 or more; a change
    // of light as much as the change itself. 2.0 stays five times above the
    // noise and above the pixel or two of tremor that averaging absorbs, and
    // refuses a slide of several pixels, a new area or a light switched during
    // the burst. The measure follows the picture's detail, not only the
    // distance: the shift that blurs a detailed picture is refused sooner,
    // and a uniform picture, where nothing can be blurred, never counts as
    // moved.
    static constexpr double kMotionLimit = 2.0;

    enum class Status {
        Collecting, // takes more frames
        Full,       // kMaxFrames reduced; further frames are ignored
        Moved,      // refused: the camera moved; further frames are ignored
        Unusable,   // refused: a frame cannot be analysed or changed size
    };

    // The items measured at a capture position (1-6): those whose detection
    // picture comes from that slot. Item 0's picture is not scored (its score
    // comes from the other seven).
    static std::vector<int> itemsOfSlot(int captureSlot);

    // Measures the given items (any of 1-7; 0 is ignored).
    explicit BurstReducer(std::vector<int> items);

    // Takes the next frame (8-bit, 3 channels, the first frame's size) and
    // returns the state after it.
    Status addFrame(const cv::Mat& frame);

    Status status() const { return m_status; }
    int frameCount() const { return m_frameCount; }

    // The burst as it stands: reduced when at least kMinFrames frames came
    // and none was refused. May be called at any time, also repeatedly.
    BurstResult result() const;

private:
    bool measures(int item) const;
    bool hasMoved(const cv::Mat& frame);
    void addToPair(const cv::Mat& frame);
    void closeSubBurst();

    std::vector<int> m_items;
    Status m_status = Status::Collecting;
    int m_frameCount = 0;
    double m_largestMotion = 0.0;

    cv::Mat m_reference;   // first frame, grey, shrunk (CV_32F)
    cv::Mat m_subBurstSum; // CV_16UC3 sum of the current sub-burst's frames
    cv::Mat m_picture;     // rounded mean of the first kPictureFrames frames
    cv::Mat m_pairFirst;   // first frame of the pair being formed
    cv::Mat m_scratch;     // a mean picture and an analysis result, reused
    cv::Mat m_result;

    std::vector<int> m_pairScores;
    // Scores of each completed sub-burst mean, per item.
    std::array<std::vector<int>, kSkinItemCount> m_subBurstScores;
};
