#pragma once

#include "RecordManageIds.h"

#include <array>

// The product list's control ids (CProductDlg), kept as its widgets' object
// names; the shared ones (add, change, delete, search ...) come from the
// record screens' ids.
namespace ProductListIds {

using namespace RecordManageIds;

constexpr int kList = 1231;
constexpr int kByName = 1051;
constexpr int kByModel = 1230;
constexpr int kPriceUnit = 1126;
// The selected product's type, name, model, price, function and course.
constexpr std::array<int, 6> kCaptions{1210, 1079, 1228, 1124, 1087, 1088};
constexpr std::array<int, 6> kValues{1211, 1080, 1229, 1125, 1089, 1090};

} // namespace ProductListIds
