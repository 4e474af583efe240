#pragma once

class QImage;
class QKeyEvent;
class QString;
class QWidget;

// What the full screens share: a skin picture stretched over the window, and
// Enter and Escape that neither confirm nor close.
//
// Threading: GUI thread only.
class ScreenChrome {
public:
    // Paints fileName from the skin folder over the whole widget; nothing when
    // the picture is missing or unreadable. Call from paintEvent: the picture
    // is read and decoded on its first use only (per skin folder and name).
    static void paintSkin(QWidget& widget, const QString& fileName);
    // The same picture read for this paint only and let go afterwards: for a
    // window that paints itself once and is then shown from its own backing
    // store (the full-screen background behind the start page), so that a
    // decoded full-screen picture is not held for the whole run.
    static void paintSkinUncached(QWidget& widget, const QString& fileName);

    // fileName from the skin folder, read now and not kept (unless paintSkin
    // already holds it); null when missing or unreadable.
    static QImage readSkin(const QString& fileName);

    // The decoded picture paintSkin draws; null when missing or unreadable.
    static const QImage& skin(const QString& fileName);

    // Accepts a key-down of Enter or Escape so the dialog ignores it; returns
    // whether it did. Call first in keyPressEvent.
    static bool swallowEnterEscape(QKeyEvent* event);
};
