#pragma once

#include "DetailsIds.h"

// The product details dialog's control ids (CProduct_DetailsDlg), kept as its
// widgets' object names.
namespace ProductDetailsIds {

using namespace DetailsIds;

constexpr int kType = 1065;
constexpr int kName = 1039;
constexpr int kModel = 1227;
constexpr int kPrice = 1125;
constexpr int kFunction = 1222;
constexpr int kCourse = 1223;
constexpr int kPicture = 1123;
constexpr int kScan = 1207;
constexpr int kSave = 1153;

constexpr int kTypeCaption = 1210;
constexpr int kNameCaption = 1079;
constexpr int kModelCaption = 1228;
constexpr int kPriceCaption = 1124;
constexpr int kPriceUnit = 1126;
constexpr int kFunctionCaption = 1232;
constexpr int kCourseCaption = 1088;

} // namespace ProductDetailsIds
