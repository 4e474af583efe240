#pragma once

// The control ids the member and product lists share (CRecordManageDlg and
// the two screens on it), kept as their widgets' object names.
namespace RecordManageIds {

constexpr int kClose = 1208;
constexpr int kDelete = 1053;
constexpr int kChange = 1052;
constexpr int kAdd = 1049;
constexpr int kPicture = 1037;
constexpr int kSearch = 1056;
constexpr int kSearchButton = 1057;
constexpr int kAll = 1058;

} // namespace RecordManageIds
