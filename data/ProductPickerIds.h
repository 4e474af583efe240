#pragma once

// The product picker's control ids (CProductListDlg), kept as its widgets'
// object names.
namespace ProductPickerIds {

constexpr int kList = 1231;
constexpr int kClose = 1208;
constexpr int kOk = 1207;

} // namespace ProductPickerIds
