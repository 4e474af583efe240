#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

// Camera-like frames from still pictures: every frame gets fresh Gaussian noise
// (sigma grey levels per pixel and channel) and, when asked, a random whole-pixel
// shift of up to shake pixels each way, as a hand-held camera would deliver.
// The randomness of a frame is seeded from its frame number alone, so a run
// serves the same frames every time and tests can repeat what they saw.
//
// Threading: const after construction; frame() may be called from any number
// of threads at once (the simulator's stream threads do).
class FrameNoise {
public:
    FrameNoise(std::vector<cv::Mat> pictures, double sigma, int shake);

    // The JPEG bytes of frame number frame of picture number picture (taken
    // modulo the picture count), at the quality the simulator serves.
    std::vector<uint8_t> frame(std::size_t picture, std::uint64_t frame) const;
    // The same frame before encoding.
    cv::Mat noisyPicture(std::size_t picture, std::uint64_t frame) const;

    static constexpr int kJpegQuality = 90;

private:
    const std::vector<cv::Mat> m_pictures;
    const double m_sigma;
    const int m_shake;
};
