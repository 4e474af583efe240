#pragma once

// The visit history's control ids, kept as its widgets' object names.
namespace HistoryIds {

constexpr int kDialog = 369;
constexpr int kList = 1284;
constexpr int kView = 1207;
constexpr int kClose = 1208;

} // namespace HistoryIds
