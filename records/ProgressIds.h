#pragma once

// The progress page's control ids, kept as its widgets' object names. The page
// is newer than the numbered screens; its PDF button and History's Progress
// button go by the names "exportPdf" and "progress".
namespace ProgressIds {

constexpr int kPrint = 1208;
constexpr int kClose = 1207;

} // namespace ProgressIds
