#pragma once

#include "SkinItem.h"

#include <array>

// The summary report's control ids, kept as its widgets' object names.
namespace SummaryIds {

constexpr int kSalonName = 1285;
// Header captions and values: member name, sex, age and the report's date.
constexpr int kNameCaption = 1101;
constexpr int kNameValue = 1106;
constexpr int kSexCaption = 1107;
constexpr int kSexValue = 1108;
constexpr int kAgeCaption = 1109;
constexpr int kAgeValue = 1110;
constexpr int kDateCaption = 1116;
constexpr int kDateValue = 1127;
// The item captions run from this id up, in item order.
constexpr int kFirstItemLabel = 1264;
// The animated score of each item, in item order.
constexpr std::array<int, kSkinItemCount> kItemScores{1263, 1272, 1273, 1274,
                                                      1278, 1275, 1277, 1276};
// The measured ± beside each item's score, in item order.
constexpr std::array<int, kSkinItemCount> kItemSpreads{1290, 1291, 1292, 1293,
                                                       1294, 1295, 1296, 1297};
constexpr int kRadar = 1281;
constexpr int kSuggestionCaption = 1283;
constexpr int kSuggestion = 1219;
constexpr int kExpertCaption = 1282;
constexpr int kExpert = 1218;
constexpr int kProductsCaption = 1233;
constexpr int kProducts = 1102;
constexpr int kSave = 1153;
constexpr int kPrint = 1208;

} // namespace SummaryIds
