// Targets (medians, one core): every live call at most 8 ms so that live
// detection keeps up with a 30 fps camera, the eight scoring calls of a run
// together at most 150 ms; reducing one 64-frame burst at most 600 ms, beside
// the single-picture scorings it repeats and OpenCV's own accumulation of 64
// frames; the peak memory of a visit of six bursts at most 100 MB above a
// visit of six single frames.
//
// Run: bench_analysis --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "AnalysisRun.h"
#include "BurstReducer.h"
#include "NoisyBurst.h"
#include "SkinItem.h"
#include "SteadyScoring.h"
#include "SyntheticSkin.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const cv::Mat& photograph() {
    static const cv::Mat picture = syntheticSkin(640, 480);
    return picture;
}

void analysisCall(benchmark::State& state, int item, bool live) {
    const SkinAnalysis analysis = kSkinItems[static_cast<std::size_t>(item)].analysis;
    const cv::Mat& input = photograph();
    cv::Mat result(input.size(), CV_8UC3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis(input, result, live));
    }
}

void eightScoringCalls(benchmark::State& state) {
    ItemResults items = makeItemResults();
    std::array<cv::Mat, kCaptureSlotCount> captures;
    for (int i = 0; i < kCaptureSlotCount; ++i) {
        captures[static_cast<std::size_t>(i)] = syntheticSkin(640, 480, 100 + i);
    }
    fillDetectionImages(items, captures);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scoreItems(items, GradedTextTable{}));
    }
}

// A whole run through the worker thread, without the 6.5 s wait: the copy of
// the inputs, the eight analyses and the hand-over.
void wholeRunWithoutWait(benchmark::State& state) {
    ItemResults items = makeItemResults();
    std::array<cv::Mat, kCaptureSlotCount> captures;
    for (int i = 0; i < kCaptureSlotCount; ++i) {
        captures[static_cast<std::size_t>(i)] = syntheticSkin(640, 480, 100 + i);
    }
    fillDetectionImages(items, captures);
    AnalysisRun run({}, std::chrono::milliseconds(0));
    for (auto _ : state) {
        run.start(items, GradedTextTable{});
        run.waitForFinished();
    }
}

// 64 camera-like frames of the photograph (noise sigma 2, fresh per frame).
const std::vector<cv::Mat>& burstFrames() {
    static const std::vector<cv::Mat> frames = [] {
        NoisyBurst burst(photograph(), 2.0, 1);
        std::vector<cv::Mat> f;
        for (int i = 0; i < BurstReducer::kMaxFrames; ++i) {
            f.push_back(burst.next());
        }
        return f;
    }();
    return frames;
}

// One burst reduced with every item measured: 64 frames summed, 32 pair
// averages scored for pores, items 1-6 scored on four 16-frame means, the
// motion measure on every frame.
void reduceBurst(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = burstFrames();
    for (auto _ : state) {
        BurstReducer reducer({1, 2, 3, 4, 5, 6, 7});
        for (const cv::Mat& frame : frames) {
            reducer.addFrame(frame);
        }
        benchmark::DoNotOptimize(reducer.result());
    }
}

// Baseline: the same scorings on single pictures, 32 pores and 4 x items 1-6,
// with nothing else around them.
void sameScoringsOnSinglePictures(benchmark::State& state) {
    const cv::Mat& input = photograph();
    cv::Mat result(input.size(), CV_8UC3);
    for (auto _ : state) {
        int sum = 0;
        for (int pair = 0; pair < 32; ++pair) {
            sum += poreBlobs(input, result, false);
        }
        for (int subBurst = 0; subBurst < 4; ++subBurst) {
            for (int item = 1; item < kPores; ++item) {
                sum += kSkinItems[static_cast<std::size_t>(item)].analysis(input, result, false);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Baseline: OpenCV's own running sum of 64 frames.
void openCvAccumulate64(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = burstFrames();
    cv::Mat sum(frames.front().size(), CV_32FC3);
    for (auto _ : state) {
        sum.setTo(cv::Scalar::all(0));
        for (const cv::Mat& frame : frames) {
            cv::accumulate(frame, sum);
        }
        benchmark::DoNotOptimize(sum.data);
    }
}

// Scores a visit from frames arriving one by one as from a camera: one frame
// per position, or a 64-frame burst per position reduced as it arrives; then
// prints the process's peak resident memory in MB. Run in a fresh process
// (--peak-visit=single|steady), so that nothing of the benchmarks counts.
int peakVisit(bool steady) {
    SlotBursts bursts;
    std::array<cv::Mat, kCaptureSlotCount> captures;
    for (int slot = 0; slot < kCaptureSlotCount; ++slot) {
        NoisyBurst camera(syntheticSkin(640, 480, 100 + static_cast<std::uint64_t>(slot)), 2.0,
                          static_cast<std::uint64_t>(slot));
        if (steady) {
            BurstReducer reducer(BurstReducer::itemsOfSlot(slot + 1));
            while (reducer.addFrame(camera.next()) == BurstReducer::Status::Collecting) {
            }
            bursts[static_cast<std::size_t>(slot)] = reducer.result();
        } else {
            captures[static_cast<std::size_t>(slot)] = camera.next();
        }
    }
    ItemResults items = makeItemResults();
    ItemSpreads spreads{};
    if (steady) {
        fillDetectionImages(items, burstPictures(bursts));
        scoreSteadyItems(items, bursts, GradedTextTable{}, spreads);
    } else {
        fillDetectionImages(items, captures);
        scoreItems(items, GradedTextTable{});
    }
    // The high-water mark of this address space: unlike the rusage peak it
    // starts afresh at exec, so the benchmark process that started this one
    // does not count.
    std::ifstream status("/proc/self/status");
    std::string line;
    double megabytes = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            megabytes = std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    std::printf("%.2f\n", megabytes);
    return 0;
}

double visitPeakMegabytes(bool steady) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl("/proc/self/exe", "bench_analysis",
              steady ? "--peak-visit=steady" : "--peak-visit=single", nullptr);
        _exit(127);
    }
    close(pipeEnds[1]);
    char text[64] = {};
    (void)!read(pipeEnds[0], text, sizeof text - 1);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return std::atof(text);
}

void visitPeakMemory(benchmark::State& state) {
    double single = 0;
    double steady = 0;
    for (auto _ : state) {
        single = visitPeakMegabytes(false);
        steady = visitPeakMegabytes(true);
    }
    state.counters["singleFrameMB"] = single;
    state.counters["steadyMB"] = steady;
    state.counters["aboveMB"] = steady - single;
}

const char* const kNames[kSkinItemCount] = {
    "0_lightnessImage", "1_shineRatio",    "2_edgeDensity",     "3_darkSpotArea",
    "4_greyContrast",   "5_redPixelRatio", "6_lightnessSpread", "7_poreBlobs"};

void registerAll() {
    for (int item = 0; item < kSkinItemCount; ++item) {
        for (const bool live : {true, false}) {
            const std::string name = std::string(live ? "live/" : "scoring/") + kNames[item];
            benchmark::RegisterBenchmark(name.c_str(), analysisCall, item, live)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("run/eightScoringCalls", eightScoringCalls)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("run/wholeRunWithoutWait", wholeRunWithoutWait)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("steady/reduceBurst64", reduceBurst)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("steady/baseline/sameScoringsOnSinglePictures",
                                 sameScoringsOnSinglePictures)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("steady/baseline/openCvAccumulate64", openCvAccumulate64)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("steady/visitPeakMemory", visitPeakMemory)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    // The targets are for one core; OpenCV would otherwise spread some steps
    // over both.
    cv::setNumThreads(1);
    if (argc == 2 && std::string(argv[1]).rfind("--peak-visit=", 0) == 0) {
        return peakVisit(std::string(argv[1]) == "--peak-visit=steady");
    }
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
