#pragma once

// The viewers' ids, kept as their windows' object names.
namespace ViewerIds {

constexpr int kImageViewer = 403;
constexpr int kVideoViewer = 1102;
// Inside either viewer: the picture area and its close button.
constexpr int kPictureArea = 1264;
constexpr int kClose = 1009;

} // namespace ViewerIds
