#pragma once

#include <QDialog>
#include <QStringList>

class CGdipButton;
class QLabel;

// The about box: the program's name and the version it was built as, and the
// libraries the program carries with the licence each is used under. A modal
// box in the style of the confirmation box, closed by its button or Escape.
//
// Threading: GUI thread only.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Shows the box modally and returns when it is closed.
    static void Show(QWidget* parent = nullptr);

    // "Velatrix <version>" as built (the project's version).
    static QString versionText();
    // One line per library shipped with the program: "<library> <version> - <licence>".
    static QStringList licenceLines();

    static constexpr QSize kSize{620, 400};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_licences = nullptr;
    CGdipButton* m_close = nullptr;
};
