#pragma once

// The control id every details dialog shares (CDetailsDlg), kept as its
// widget's object name.
namespace DetailsIds {

constexpr int kCancel = 1209;

} // namespace DetailsIds
