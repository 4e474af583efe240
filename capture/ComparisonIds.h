#pragma once

#include <array>

// The comparison screen's control ids, kept as its widgets' object names.
namespace ComparisonIds {

constexpr int kScreen = 1100;
// Header captions and values: member name, sex, age; salon and date.
constexpr int kNameCaption = 1101;
constexpr int kNameValue = 1106;
constexpr int kSexCaption = 1107;
constexpr int kSexValue = 1108;
constexpr int kAgeCaption = 1109;
constexpr int kAgeValue = 1110;
constexpr int kSalonCaption = 1115;
constexpr int kSalonValue = 1117;
constexpr int kDateCaption = 1116;
constexpr int kDateValue = 1118;
// The live area (index 0) and the three compared pictures, with their hints
// and (pictures only; 0 for the live area) enlarge buttons.
constexpr std::array<int, 4> kAreas{1111, 1112, 1113, 1114};
constexpr std::array<int, 4> kHints{1119, 1120, 1121, 1122};
constexpr std::array<int, 4> kEnlarge{0, 1207, 1208, 1209};
// White, polarized and ultraviolet light.
constexpr std::array<int, 3> kLights{1299, 1300, 1301};
constexpr int kPlay = 1105;
constexpr int kSave = 1104;
constexpr int kPrint = 1103;
// The PDF export has no id in the screen's template; it takes the next free
// one after the hint lines.
constexpr int kPdf = 1124;

} // namespace ComparisonIds
