#pragma once

// The viewers' ids, kept as their windows' object names.
namespace ViewerIds {

constexpr int kImageViewer = 403;
constexpr int kVideoViewer = 1102;

} // namespace ViewerIds
