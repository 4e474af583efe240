#pragma once

#include <QRect>
#include <QSize>

// Where the main window's menu buttons stand. The buttons' pictures are
// 220 x 60, stacked 4 apart below the title; a window tall enough for every
// entry shows them at that size. A shorter one (1366 x 768 has room for eleven
// of the twelve) shrinks all of them alike, width with height, so the round
// pictograms stay round and the column keeps its proportions. The size follows
// the number of entries the menu can have, not the number on show, so buttons
// never change size when the report entries come and go.
//
// Threading: pure functions.
namespace MainMenuGeometry {

constexpr int kLeft = 10;
constexpr int kTop = 52;
constexpr int kBottomMargin = 4;
constexpr QSize kPictureSize{220, 60};
constexpr int kGap = 4;

// The size of every button in a window of the given height holding up to
// `entries` buttons; at most the pictures' own size, at least 1 x 1.
QSize buttonSize(int windowHeight, int entries);

// The rectangle of the button in the given slot (0 at the top) of a column of
// buttons of that size.
QRect slotRect(int slot, QSize button);

} // namespace MainMenuGeometry
