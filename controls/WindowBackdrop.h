#pragma once

class QImage;
class QSize;
class QWidget;

// A picture the X server keeps as a window's own background, for a window that
// shows one unchanging picture (the full-screen background behind the start
// page). The server fills the window, and every later exposure of it, from a
// pixmap it holds, so the program keeps neither the decoded picture nor a
// full-screen backing store for it.
//
// Only on X11, with a 24-bit true-colour window whose pixels are laid out as a
// 32-bit RGB image's; anywhere else (another platform, an odd visual, a server
// that refuses the pixmap) it declines and the window paints as usual.
//
// Threading: GUI thread only.
class WindowBackdrop {
public:
    // Whether the window can show a picture this way (X11, a matching visual);
    // creates the native window. Ask before the window is shown, so that it
    // can be told to keep no backing store before its first paint.
    static bool supported(QWidget& window);

    // Sends picture, stretched smoothly over the window's size, to the server
    // as the window's background, creating the native window if needed. True
    // when the server now shows it: the window should then paint nothing and
    // keep no backing store (WA_PaintOnScreen with no paint engine).
    static bool set(QWidget& window, const QImage& picture);

    // Rows [top, top + rows) of picture stretched smoothly over size, as
    // 32-bit RGB: the same pixels as those rows of the whole stretched
    // picture, so it can be sent a band at a time.
    static QImage stretchedBand(const QImage& picture, const QSize& size, int top, int rows);
};
