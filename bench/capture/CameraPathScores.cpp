// How much the camera kind moves steady scores: the camera simulator's demo
// pictures, each taken as a whole steady visit (a 64-frame burst per capture
// position, fresh noise of sigma 2 per frame, the simulator's own frames)
// along three paths into the program:
// - reference: the noisy frame as it is (no transport loss at all);
// - USB: the frame as the USB camera delivers it, packed 4:2:2 (YUYV: colour
//   at half the horizontal detail) and unpacked by the program's own
//   conversion;
// - Wi-Fi: the simulator's JPEG of the frame, decoded by the program's own
//   decoder.
// Prints the eight scores per picture and path with the Wi-Fi visit's +-, and
// per item the mean and largest difference between the USB and the Wi-Fi path.
//
// Run: build/bench/capture/bench_camera_path_scores [demo folder]

#include "BurstReducer.h"
#include "FrameConversion.h"
#include "FrameNoise.h"
#include "SteadyScoring.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum Path { Reference, Usb, WiFi };
constexpr std::array<const char*, 3> kPathNames{"reference", "USB", "Wi-Fi"};

std::uint8_t clampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Limited-range BT.601 YUYV of a BGR frame, as a USB camera sends it: a luma
// per pixel, one chroma pair per two pixels (their mean).
std::vector<std::uint8_t> toYuyv(const cv::Mat& bgr) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(bgr.total() * 2);
    for (int y = 0; y < bgr.rows; ++y) {
        const cv::Vec3b* row = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x + 1 < bgr.cols; x += 2) {
            int lumas[2];
            int u = 0;
            int v = 0;
            for (int k = 0; k < 2; ++k) {
                const int b = row[x + k][0];
                const int g = row[x + k][1];
                const int r = row[x + k][2];
                lumas[k] = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
                u += ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
                v += ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
            }
            bytes.insert(bytes.end(), {clampByte(lumas[0]), clampByte((u + 1) / 2),
                                       clampByte(lumas[1]), clampByte((v + 1) / 2)});
        }
    }
    return bytes;
}

cv::Mat frameAlong(Path path, const FrameNoise& noise, std::size_t picture, std::uint64_t n) {
    cv::Mat out;
    switch (path) {
    case Reference:
        turnPictureToBgr(noise.noisyPicture(picture, n), out);
        break;
    case Usb: {
        const cv::Mat clean = noise.noisyPicture(picture, n);
        const std::vector<std::uint8_t> yuyv = toYuyv(clean);
        convertYuyvTurned(yuyv.data(), yuyv.size(), clean.cols, clean.rows, 0, out);
        break;
    }
    case WiFi: {
        const std::vector<std::uint8_t> jpeg = noise.frame(picture, n);
        decodeMjpegTurned(jpeg.data(), jpeg.size(), out);
        break;
    }
    }
    return out;
}

// The eight steady scores of a visit whose six positions all see the picture.
bool steadyScores(Path path, const FrameNoise& noise, std::size_t picture,
                  std::array<int, kSkinItemCount>& scores, ItemSpreads& spreads) {
    SlotBursts bursts;
    for (int slot = 1; slot <= kCaptureSlotCount; ++slot) {
        BurstReducer reducer(BurstReducer::itemsOfSlot(slot));
        for (int i = 0; i < BurstReducer::kMaxFrames; ++i) {
            reducer.addFrame(
                frameAlong(path, noise, picture, static_cast<std::uint64_t>(slot * 1000 + i)));
        }
        bursts[static_cast<std::size_t>(slot - 1)] = reducer.result();
    }
    ItemResults items = makeItemResults();
    fillDetectionImages(items, burstPictures(bursts));
    if (!scoreSteadyItems(items, bursts, GradedTextTable{}, spreads))
        return false;
    for (std::size_t i = 0; i < scores.size(); ++i)
        scores[i] = items[i].score;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    const std::filesystem::path folder = argc > 1 ? argv[1] : VELATRIX_PROGRAM_DIR "/demo";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".jpg")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<cv::Mat> pictures;
    for (const auto& f : files)
        pictures.push_back(cv::imread(f.string()));
    if (pictures.empty()) {
        std::fprintf(stderr, "no pictures in %s\n", folder.string().c_str());
        return 1;
    }
    const FrameNoise noise(pictures, 2.0, 0);

    std::array<double, kSkinItemCount> sumDiff{};
    std::array<int, kSkinItemCount> maxDiff{};
    std::printf("%-12s %-9s  items 0-7\n", "picture", "path");
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        std::array<std::array<int, kSkinItemCount>, 3> scores{};
        ItemSpreads spreads{};
        for (Path path : {Reference, Usb, WiFi}) {
            if (!steadyScores(path, noise, p, scores[path], spreads)) {
                std::fprintf(stderr, "%s: not scored\n", files[p].filename().c_str());
                return 1;
            }
            std::printf("%-12s %-9s ", files[p].filename().c_str(), kPathNames[path]);
            for (int s : scores[path])
                std::printf(" %3d", s);
            std::printf("\n");
        }
        std::printf("%-12s %-9s ", "", "Wi-Fi +-");
        for (int s : spreads)
            std::printf(" %3d", s);
        std::printf("\n%-12s %-9s ", "", "USB-WiFi");
        for (std::size_t i = 0; i < kSkinItemCount; ++i) {
            const int d = scores[Usb][i] - scores[WiFi][i];
            std::printf(" %+3d", d);
            sumDiff[i] += std::abs(d);
            maxDiff[i] = std::max(maxDiff[i], std::abs(d));
        }
        std::printf("\n");
    }
    std::printf("\n|USB - Wi-Fi| over %zu pictures, per item 0-7\n", pictures.size());
    std::printf("  mean:    ");
    for (double s : sumDiff)
        std::printf(" %4.1f", s / double(pictures.size()));
    std::printf("\n  largest: ");
    for (int m : maxDiff)
        std::printf(" %4d", m);
    std::printf("\n");
    return 0;
}
