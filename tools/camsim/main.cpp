// velatrix-camsim: plays the Wi-Fi skin camera from a folder of pictures (or
// one picture) so that staff can practise a visit without the hardware and the
// tests can drive the real network path.
//
//   velatrix-camsim [--address A] [--port 8196] [--control-port 15002]
//                   [--fps N] [--hold SECONDS] [--noise SIGMA [--shake PIXELS]]
//                   PICTURE|FOLDER
//
// Serves http://A:PORT/?.mjpg (any path works) and accepts the control
// connection on the control port. Like a camera held on one spot, it shows one
// picture of the folder (in name order) until Enter is pressed in its terminal,
// or for SECONDS each with --hold, then the next. Runs until interrupted
// (Ctrl+C or SIGTERM).
//
// With --noise, every frame served carries fresh Gaussian noise of SIGMA grey
// levels per pixel and channel, and with --shake a random shift of up to
// PIXELS each way, so that steady capture can be tried without a camera. The
// noise of frame n is the same in every run.

#include "FrameNoise.h"
#include "MjpegStreamServer.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: velatrix-camsim [--address A] [--port 8196] [--control-port 15002] "
                 "[--fps N] [--hold SECONDS] [--noise SIGMA [--shake PIXELS]] "
                 "PICTURE|FOLDER\n");
    return 2;
}

bool isPicture(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp";
}

// JPEG files are served byte for byte; other pictures are encoded once. A file
// that cannot be read is reported and skipped.
bool loadPicture(const fs::path& path, std::vector<std::vector<uint8_t>>& pictures,
                 std::vector<cv::Mat>& decodedPictures, std::vector<std::string>& names) {
    const cv::Mat decoded = cv::imread(path.string(), cv::IMREAD_COLOR);
    if (decoded.empty()) {
        std::fprintf(stderr, "velatrix-camsim: skipping %s: not a readable picture\n",
                     path.string().c_str());
        return false;
    }
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::vector<uint8_t> bytes;
    if (ext == ".jpg" || ext == ".jpeg") {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        cv::imencode(".jpg", decoded, bytes, {cv::IMWRITE_JPEG_QUALITY, 90});
    }
    pictures.push_back(std::move(bytes));
    decodedPictures.push_back(decoded);
    names.push_back(path.filename().string());
    return true;
}

// Which picture the camera shows now, for the person at the terminal.
void announce(const MjpegStreamServer& server, const std::vector<std::string>& names) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::size_t current = server.currentPicture();
    std::printf("velatrix-camsim: showing picture %zu of %zu: %s\n", current + 1, names.size(),
                names[current].c_str());
    std::fflush(stdout);
}

bool parseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end && *end == '\0' && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv) {
    MjpegStreamServer::Options options;
    options.holdPicture = true;
    double holdSeconds = 0; // 0: the next picture on Enter only
    double sigma = 0;       // grey levels of fresh noise per frame
    int shake = 0;          // largest random shift per frame, in pixels
    std::string source;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double number = 0;
        if (arg == "--address" && hasValue) {
            options.address = argv[++i];
        } else if (arg == "--port" && hasValue && parseNumber(argv[i + 1], 0, 65535, number)) {
            options.streamPort = static_cast<int>(number);
            ++i;
        } else if (arg == "--control-port" && hasValue &&
                   parseNumber(argv[i + 1], 0, 65535, number)) {
            options.controlPort = static_cast<int>(number);
            ++i;
        } else if (arg == "--fps" && hasValue && parseNumber(argv[i + 1], 0.1, 120, number)) {
            options.fps = number;
            ++i;
        } else if (arg == "--hold" && hasValue && parseNumber(argv[i + 1], 0.1, 86400, number)) {
            holdSeconds = number;
            ++i;
        } else if (arg == "--noise" && hasValue && parseNumber(argv[i + 1], 0, 64, number)) {
            sigma = number;
            ++i;
        } else if (arg == "--shake" && hasValue && parseNumber(argv[i + 1], 0, 64, number) &&
                   number == static_cast<int>(number)) {
            shake = static_cast<int>(number);
            ++i;
        } else if (!arg.empty() && arg[0] != '-' && source.empty()) {
            source = arg;
        } else {
            return usage();
        }
    }
    if (source.empty())
        return usage();

    std::vector<std::vector<uint8_t>> pictures;
    std::vector<cv::Mat> decodedPictures;
    std::vector<std::string> names;
    std::error_code error;
    if (fs::is_directory(source, error)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(source, error)) {
            if (entry.is_regular_file() && isPicture(entry.path()))
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            loadPicture(file, pictures, decodedPictures, names);
    } else {
        loadPicture(source, pictures, decodedPictures, names);
    }
    if (pictures.empty()) {
        std::fprintf(stderr, "velatrix-camsim: no readable picture in %s\n", source.c_str());
        return 1;
    }

    // Block the stop signals before any thread starts so that only sigwait
    // below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (sigma > 0 || shake > 0) {
        auto noise = std::make_shared<const FrameNoise>(std::move(decodedPictures), sigma, shake);
        options.renderFrame = [noise](std::size_t picture, std::uint64_t frame) {
            return noise->frame(picture, frame);
        };
    }
    decodedPictures.clear();
    MjpegStreamServer server(options, std::move(pictures));
    if (!server.start()) {
        std::fprintf(stderr, "velatrix-camsim: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("velatrix-camsim: http://%s:%d/?.mjpg, control port %d, %g pictures/s\n",
                options.address.c_str(), server.streamPort(), server.controlPort(), options.fps);
    std::fflush(stdout);

    announce(server, names);

    // Enter in the terminal shows the next picture; a closed input changes nothing.
    std::thread([&server, &names] {
        for (int c = std::getchar(); c != EOF; c = std::getchar()) {
            if (c == '\n') {
                server.showNext();
                announce(server, names);
            }
        }
    }).detach();

    for (;;) {
        if (holdSeconds <= 0) {
            int received = 0;
            sigwait(&stopSignals, &received);
            break;
        }
        timespec hold{};
        hold.tv_sec = static_cast<time_t>(holdSeconds);
        hold.tv_nsec = static_cast<long>((holdSeconds - double(hold.tv_sec)) * 1e9);
        if (sigtimedwait(&stopSignals, nullptr, &hold) >= 0)
            break;
        if (errno == EAGAIN) {
            server.showNext();
            announce(server, names);
        }
    }
    server.stop();
    // The input reader may still wait for a line: end here, without unwinding.
    std::fflush(stdout);
    std::_Exit(0);
}
