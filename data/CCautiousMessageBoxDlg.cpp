#include "CCautiousMessageBoxDlg.h"

#include "MessageBoxIds.h"
#include <QAbstractButton>
#include <QKeyEvent>

CCautiousMessageBoxDlg::CCautiousMessageBoxDlg(const QString& message, const QString& confirm,
                                               const QString& decline, QWidget* parent)
    : CMessageBoxDLg(message, confirm, decline, parent) {}

bool CCautiousMessageBoxDlg::Ask(const QString& message, const QString& confirm,
                                 const QString& decline) {
    CCautiousMessageBoxDlg box(message, confirm, decline);
    return box.exec() == Confirmed;
}

void CCautiousMessageBoxDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        reject();
        return;
    default:
        CMessageBoxDLg::keyPressEvent(event);
    }
}

void CCautiousMessageBoxDlg::showEvent(QShowEvent* event) {
    CMessageBoxDLg::showEvent(event);
    // A space bar press goes to the focused button: let that be No.
    if (auto* decline = findChild<QAbstractButton*>(QString::number(MessageBoxIds::kDecline)))
        decline->setFocus(Qt::OtherFocusReason);
}
