#pragma once

// The start page's control ids, kept as its widgets' object names.
namespace StartPageIds {

constexpr int kMembers = 1002;
constexpr int kGuest = 1003;
constexpr int kClose = 1004;
constexpr int kProducts = 1005;
constexpr int kSettings = 1006;
constexpr int kLanguage = 1075;
constexpr int kVersion = 1291;

} // namespace StartPageIds
