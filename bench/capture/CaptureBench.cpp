// The camera frame path at 640 x 480 on one core: conversion of a YUYV sample
// into a turned BGR frame, the copy into the capture panel's buffer under its
// lock, and the live detection of one skin item (the slowest one decides).
// Target: the whole path at most 8 ms median for the slowest item.
//
// Baseline measured in the same run: OpenCV's own cvtColor(YUV2BGR_YUY2) plus
// flip(-1) on the same sample. Our conversion and turn is reported as a ratio
// to it (goal at most 1.5). Also the program's JPEG decoder and encoder beside
// OpenCV's image codecs on a 640 x 480 picture.
//
// Run: bench_capture --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "FrameConversion.h"
#include "PictureCodec.h"
#include "SkinItem.h"
#include "SyntheticSkin.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The skin photograph as a camera would send it: packed Y0 U Y1 V.
const std::vector<uint8_t>& yuyvSample() {
    static const std::vector<uint8_t> sample = [] {
        const cv::Mat picture = syntheticSkin(kWidth, kHeight);
        cv::Mat yuv;
        cv::cvtColor(picture, yuv, cv::COLOR_BGR2YUV);
        std::vector<uint8_t> bytes;
        bytes.reserve(std::size_t(kWidth) * kHeight * 2);
        for (int r = 0; r < kHeight; ++r) {
            for (int x = 0; x < kWidth; x += 2) {
                const cv::Vec3b a = yuv.at<cv::Vec3b>(r, x);
                const cv::Vec3b b = yuv.at<cv::Vec3b>(r, x + 1);
                bytes.push_back(static_cast<uint8_t>(16 + a[0] * 219 / 255));
                bytes.push_back(static_cast<uint8_t>((a[1] + b[1]) / 2));
                bytes.push_back(static_cast<uint8_t>(16 + b[0] * 219 / 255));
                bytes.push_back(static_cast<uint8_t>((a[2] + b[2]) / 2));
            }
        }
        return bytes;
    }();
    return sample;
}

void openCvConvertAndTurn(benchmark::State& state) {
    const cv::Mat sample(kHeight, kWidth, CV_8UC2, const_cast<uint8_t*>(yuyvSample().data()));
    cv::Mat bgr;
    cv::Mat turned;
    for (auto _ : state) {
        cv::cvtColor(sample, bgr, cv::COLOR_YUV2BGR_YUY2);
        cv::flip(bgr, turned, -1);
        benchmark::DoNotOptimize(turned.data);
    }
}

void ourConvertAndTurn(benchmark::State& state) {
    const auto& sample = yuyvSample();
    cv::Mat frame;
    for (auto _ : state) {
        convertYuyvTurned(sample.data(), sample.size(), kWidth, kHeight, 0, frame);
        benchmark::DoNotOptimize(frame.data);
    }
}

// A visit picture or Wi-Fi camera frame: 640 x 480 JPEG as the program writes it.
const std::vector<uint8_t>& jpegSample() {
    static const std::vector<uint8_t> jpeg = [] {
        std::vector<uint8_t> bytes;
        cv::imencode(".jpg", syntheticSkin(kWidth, kHeight), bytes);
        return bytes;
    }();
    return jpeg;
}

void openCvDecode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::imdecode(jpegSample(), cv::IMREAD_COLOR).data);
}

void ourDecode(benchmark::State& state) {
    cv::Mat picture;
    for (auto _ : state) {
        PictureCodec::decode(jpegSample(), picture);
        benchmark::DoNotOptimize(picture.data);
    }
}

void openCvEncode(benchmark::State& state) {
    const cv::Mat picture = syntheticSkin(kWidth, kHeight);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        cv::imencode(".jpg", picture, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void ourEncode(benchmark::State& state) {
    const cv::Mat picture = syntheticSkin(kWidth, kHeight);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        PictureCodec::encodeJpeg(picture, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// Conversion, the panel's copy under its frame lock, and live detection of the
// item: what the camera thread and the panel do for every frame.
void framePath(benchmark::State& state, int item) {
    const SkinAnalysis analysis = kSkinItems[static_cast<std::size_t>(item)].analysis;
    const auto& sample = yuyvSample();
    std::mutex frameLock;
    cv::Mat frame;
    cv::Mat panelFrame;
    cv::Mat result(kHeight, kWidth, CV_8UC3);
    // Some analyses build tables on their first call; that is start-up, not
    // the per-frame cost.
    convertYuyvTurned(sample.data(), sample.size(), kWidth, kHeight, 0, frame);
    analysis(frame, result, true);
    for (auto _ : state) {
        convertYuyvTurned(sample.data(), sample.size(), kWidth, kHeight, 0, frame);
        {
            std::lock_guard lock(frameLock);
            frame.copyTo(panelFrame);
        }
        benchmark::DoNotOptimize(analysis(panelFrame, result, true));
    }
}

// Keeps the median (or the single run's time) of every benchmark for the
// closing summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (run.run_type == Run::RT_Iteration && m_times.count(name) && m_fromMedian[name])
                continue;
            m_times[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            m_fromMedian[name] = run.run_type == Run::RT_Aggregate;
        }
    }
    struct Time {
        double real; // milliseconds
        double cpu;  // milliseconds of this thread: the figure on a busy machine
    };
    const std::map<std::string, Time>& times() const { return m_times; }

private:
    std::map<std::string, Time> m_times;
    std::map<std::string, bool> m_fromMedian;
};

using ReporterTime = SummaryReporter::Time;

} // namespace

int main(int argc, char** argv) {
    // The targets are for one core.
    cv::setNumThreads(1);
    benchmark::RegisterBenchmark("convert/opencvCvtColorFlip", openCvConvertAndTurn)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("convert/ourYuyvTurned", ourConvertAndTurn)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The program's JPEG codec beside OpenCV's, which it replaced.
    benchmark::RegisterBenchmark("jpeg/opencvDecode", openCvDecode)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("jpeg/ourDecode", ourDecode)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("jpeg/opencvEncode", openCvEncode)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("jpeg/ourEncode", ourEncode)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (int item = 0; item < kSkinItemCount; ++item) {
        const std::string name = "framePath/item" + std::to_string(item);
        benchmark::RegisterBenchmark(name.c_str(), framePath, item)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& times = reporter.times();
    const auto baseline = times.find("convert/opencvCvtColorFlip");
    const auto ours = times.find("convert/ourYuyvTurned");
    // Real time includes waiting for the processor on a shared machine; the
    // CPU time is what one core spends, so both are shown.
    if (baseline != times.end() && ours != times.end() && baseline->second.real > 0 &&
        baseline->second.cpu > 0)
        std::printf("conversion+turn: ours %.3f ms real / %.3f ms cpu, OpenCV %.3f / %.3f, "
                    "ratio %.2f real / %.2f cpu (goal <= 1.5)\n",
                    ours->second.real, ours->second.cpu, baseline->second.real,
                    baseline->second.cpu, ours->second.real / baseline->second.real,
                    ours->second.cpu / baseline->second.cpu);
    for (const char* what : {"Decode", "Encode"}) {
        const auto base = times.find(std::string("jpeg/opencv") + what);
        const auto mine = times.find(std::string("jpeg/our") + what);
        if (base != times.end() && mine != times.end() && base->second.cpu > 0)
            std::printf("JPEG %s 640 x 480: ours %.3f ms cpu, OpenCV %.3f ms cpu, ratio %.2f\n",
                        what, mine->second.cpu, base->second.cpu,
                        mine->second.cpu / base->second.cpu);
    }
    const ReporterTime* slowest = nullptr;
    std::string slowestName;
    for (const auto& [name, time] : times) {
        if (name.rfind("framePath/", 0) == 0 && (!slowest || time.cpu > slowest->cpu)) {
            slowest = &time;
            slowestName = name;
        }
    }
    if (slowest)
        std::printf("slowest frame path: %s %.3f ms real / %.3f ms cpu (target <= 8 ms)\n",
                    slowestName.c_str(), slowest->real, slowest->cpu);
    return 0;
}
