#pragma once

// The settings screen's control ids, kept as its widgets' object names (each
// item's graded-text editor names its own: CSuggestionDlg::kResultIds).
namespace SetupIds {

constexpr int kTitle = 1007;
constexpr int kItemCaption = 1210;
constexpr int kItems = 1287;
constexpr int kOrgNameCaption = 1224;
constexpr int kOrgName = 1218;
constexpr int kSave = 1207;
constexpr int kClose = 1209;
constexpr int kNetCameraCaption = 1291;
constexpr int kNetCamera = 1288;
constexpr int kNetCameraAuto = 1289;

} // namespace SetupIds
