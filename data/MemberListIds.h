#pragma once

#include "RecordManageIds.h"

// The member list's control ids (CUserDataDlg), kept as its widgets' object
// names; the shared ones (add, change, delete, search ...) come from the
// record screens' ids.
namespace MemberListIds {

using namespace RecordManageIds;

constexpr int kList = 1048;
constexpr int kHistory = 1055;
constexpr int kStart = 1054;
constexpr int kExport = 1088;
constexpr int kErase = 1089;
// The selected member's eight values, name first, one id each from here; their
// captions are named "caption<id>".
constexpr int kFirstValue = 1079;
constexpr int kName = kFirstValue;

} // namespace MemberListIds
