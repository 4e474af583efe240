/*
 * Gives each field, caption and button of the member details dialog its own control id, beside the
 * shared cancel id pulled in from DetailsIds, so the code can find each widget by its object name.
 */
#pragma once

#include "DetailsIds.h"

// The member details dialog's control ids (CUserData_DetailsDlg), kept as its
// widgets' object names.
namespace MemberDetailsIds {

using namespace DetailsIds;

constexpr int kName = 1039;
constexpr int kMale = 1059;
constexpr int kFemale = 1060;
constexpr int kAge = 1047;
constexpr int kBirthday = 1061;
constexpr int kPhone = 1041;
constexpr int kEmail = 1042;
constexpr int kAddress = 1043;
constexpr int kOperator = 1044;
constexpr int kRemark = 1045;
constexpr int kPicture = 1037;
constexpr int kScan = 1208;
constexpr int kOk = 1207;

// The captions form their own run of ids, one per labelled field; the male and female choices
// share the single sex caption.
constexpr int kNameCaption = 1079;
constexpr int kSexCaption = 1080;
constexpr int kAgeCaption = 1081;
constexpr int kBirthdayCaption = 1082;
constexpr int kPhoneCaption = 1083;
constexpr int kEmailCaption = 1084;
constexpr int kAddressCaption = 1085;
constexpr int kOperatorCaption = 1086;
constexpr int kRemarkCaption = 1087;

} // namespace MemberDetailsIds
