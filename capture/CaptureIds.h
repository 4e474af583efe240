#pragma once

#include <array>

// The capture panel's control ids, kept as its widgets' object names.
namespace CaptureIds {

constexpr int kVideo = 1011;
constexpr int kLiveResult = 1012;
constexpr int kWaiting = 1013;
constexpr int kRetry = 1022;
constexpr int kStartAnalysis = 1054;
constexpr int kRetake = 1055;
constexpr int kCaptureButton = 1056;
constexpr int kModeSwitch = 1057;
constexpr int kTipLine = 1097;
constexpr int kRealTimeCheck = 1297;
constexpr int kSteadyCheck = 1298;
// The thumbnails of the six full-face slots, and of slots 1, 3 and 6 in
// single-item mode.
constexpr std::array<int, 6> kFullFaceThumbs{1111, 1112, 1113, 1114, 1256, 1257};
constexpr std::array<int, 3> kSingleThumbs{1115, 1117, 1116};

} // namespace CaptureIds
