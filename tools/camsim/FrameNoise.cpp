#include "FrameNoise.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

FrameNoise::FrameNoise(std::vector<cv::Mat> pictures, double sigma, int shake)
    : m_pictures(std::move(pictures)), m_sigma(sigma), m_shake(shake) {}

cv::Mat FrameNoise::noisyPicture(std::size_t picture, std::uint64_t frame) const {
    const cv::Mat& clean = m_pictures[picture % m_pictures.size()];
    // Frame 0 must not share the generator's default state with anything
    // else, and neighbouring frame numbers must give unrelated noise: mix the
    // number before seeding.
    std::uint64_t seed = (frame + 1) * 0x9E3779B97F4A7C15ull;
    seed ^= seed >> 31;
    cv::RNG random(seed);
    // A fresh matrix for the shift: the clean picture is shared by every
    // stream thread and must never be written.
    cv::Mat shifted;
    if (m_shake <= 0) {
        shifted = clean;
    } else {
        const int dx = random.uniform(-m_shake, m_shake + 1);
        const int dy = random.uniform(-m_shake, m_shake + 1);
        const cv::Matx23d move(1, 0, dx, 0, 1, dy);
        // The edge pixels stretch into the gap, as the skin goes on past the
        // picture's edge.
        cv::warpAffine(clean, shifted, move, clean.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
    }
    if (m_sigma <= 0)
        return shifted.clone();
    cv::Mat noise(shifted.size(), CV_32FC(shifted.channels()));
    random.fill(noise, cv::RNG::NORMAL, 0.0, m_sigma);
    cv::Mat sum;
    shifted.convertTo(sum, CV_32F);
    sum += noise;
    cv::Mat out;
    sum.convertTo(out, shifted.type()); // rounded and held within 0..255
    return out;
}

std::vector<uint8_t> FrameNoise::frame(std::size_t picture, std::uint64_t frame) const {
    std::vector<uint8_t> bytes;
    cv::imencode(".jpg", noisyPicture(picture, frame), bytes,
                 {cv::IMWRITE_JPEG_QUALITY, kJpegQuality});
    return bytes;
}
