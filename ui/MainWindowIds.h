#pragma once

#include "SkinItem.h"

#include <QEvent>

// The main window's control ids, kept as its widgets' object names (the report
// buttons take theirs from the skin-item table, kSkinItems[i].buttonId).
namespace MainWindowIds {

constexpr int kCaptureMenu = 1207;
constexpr int kComparisonMenu = 1208;
constexpr int kSummaryMenu = 1218;
// The member's progress across stored visits; opens its own window, not a panel.
constexpr int kProgressMenu = 1206;
constexpr int kBack = 1031;
constexpr int kExit = 1009;
constexpr int kHidden = 1010;
constexpr int kTitle = 1035;

// The capture, comparison and summary buttons, then one per skin item.
constexpr int kMenuSize = 3 + kSkinItemCount;
// Every entry the menu can show: those and the progress entry below comparison.
constexpr int kMenuEntryCount = kMenuSize + 1;

// Sent to the main window when an analysis has finished or a stored visit is
// loaded; the event type keeps the number it has always had.
constexpr QEvent::Type kAnalysisComplete = QEvent::Type(QEvent::User + 35);

} // namespace MainWindowIds
