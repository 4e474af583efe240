#pragma once

#include <array>

// A single-item report page's control ids, kept as its widgets' object names.
namespace SingleReportIds {

// Name, sex and age: caption then value each.
constexpr std::array<int, 6> kHeader{1101, 1106, 1107, 1108, 1109, 1110};
constexpr int kScoreCaption = 1259;
constexpr int kScoreNumber = 1264;
// The measured ± under the ring.
constexpr int kScoreSpread = 1298;
constexpr int kScale = 1265;
constexpr int kPointer = 1273;
constexpr int kResultCaption = 1263;
constexpr int kResult = 1262;
constexpr int kSuggestionCaption = 1282;
constexpr int kSuggestion = 1268;
// The three pictures, their captions and their magnifier buttons.
constexpr std::array<int, 3> kPictures{1261, 1270, 1260};
constexpr std::array<int, 3> kPictureCaptions{1267, 1271, 1269};
constexpr std::array<int, 3> kMagnifiers{1211, 1210, 1209};
constexpr int kProductsCaption = 1266;
constexpr int kProducts = 1102;
constexpr int kAddProduct = 1207;
constexpr int kRemoveProduct = 1208;

} // namespace SingleReportIds
