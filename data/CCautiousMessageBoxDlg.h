#pragma once

#include "CMessageBoxDLg.h"

// The confirmation box for a step that is hard to take back (erasing a
// member's data, giving two members one folder): the same box, but No is the
// default answer. Enter, Escape and closing answer No, and the focus starts on
// the No button, so only a deliberate press of the first button confirms.
//
// Threading: GUI thread only.
class CCautiousMessageBoxDlg : public CMessageBoxDLg {
    Q_OBJECT
public:
    CCautiousMessageBoxDlg(const QString& message, const QString& confirm, const QString& decline,
                           QWidget* parent = nullptr);

    // Shows the box modally without owner; true only when `confirm` was pressed.
    static bool Ask(const QString& message, const QString& confirm, const QString& decline);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
