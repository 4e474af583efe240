/*
 * Builds the about box at the fixed size kSize: three grey, word-wrapped, centred labels stacked
 * at fixed positions, and a close button centred near the bottom. The version line joins a
 * looked-up caption with the build's version macro. The licence text joins a looked-up heading
 * with one line per library, where Qt shows the version loaded at run time and OpenCV the one
 * compiled against. paintEvent fills the box white and draws an accent border.
 */
#include "CAboutDlg.h"

#include "CGdipButton.h"
#include "SharedFonts.h"
#include "TextLookup.h"
#include "VelatrixVersion.h"

#include <QLabel>
#include <QPainter>
#include <QtGlobal>

#include <opencv2/core/version.hpp>

namespace {

constexpr QColor kGrey{80, 80, 80};
constexpr QColor kAccent{247, 111, 137};

// Each line is a label aligned to the top centre and wrapped, with its text colour set to grey
// through the palette.
QLabel* textLine(QWidget* parent, const QString& name, const QRect& geometry, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kGrey);
    label->setPalette(palette);
    return label;
}

} // namespace

QString CAboutDlg::versionText() {
    return TextLookup::text("IDS_ABOUT_VERSION") + QStringLiteral(" ") +
           QStringLiteral(VELATRIX_VERSION);
}

QStringList CAboutDlg::licenceLines() {
    // The libraries the program links and ships with; the test framework is
    // only in the build and does not reach a salon.
    return {
        QStringLiteral("Qt %1 - GNU LGPL v3").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("OpenCV %1 - Apache License 2.0").arg(QStringLiteral(CV_VERSION)),
        QStringLiteral("libjpeg-turbo - IJG License, BSD-style licences"),
        QStringLiteral("SQLite - public domain"),
        QStringLiteral("libudev - GNU LGPL v2.1 or later"),
    };
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(TextLookup::text("IDS_ABOUT"));
    setFixedSize(kSize);

    // Each label is 580 px wide, leaving 20 px on each side.
    const int width = kSize.width() - 40;
    m_name =
        textLine(this, QStringLiteral("aboutName"), QRect(20, 24, width, 40), SharedFonts::title());
    m_name->setText(TextLookup::text("IDS_APP_NAME"));
    m_version = textLine(this, QStringLiteral("aboutVersion"), QRect(20, 70, width, 30),
                         SharedFonts::message());
    m_version->setText(versionText());
    // The labels take y 24 to 64, 70 to 100 and 116 to 316, without overlap.
    m_licences = textLine(this, QStringLiteral("aboutLicences"), QRect(20, 116, width, 200),
                          SharedFonts::text());
    m_licences->setText(TextLookup::text("IDS_ABOUT_LICENCES") + QStringLiteral("\n\n") +
                        licenceLines().join(QLatin1Char('\n')));

    m_close = new CGdipButton(this);
    m_close->setObjectName(QStringLiteral("aboutClose"));
    // x = (620 - 160) / 2 = 230 and y = 400 - 70 = 330, so the 50 px button ends at 380, 20 px
    // above the bottom.
    m_close->setGeometry((kSize.width() - 160) / 2, kSize.height() - 70, 160, 50);
    m_close->LoadStdImage(413);
    m_close->SetText(TextLookup::text("IDS_CLOSE"), SharedFonts::currentLanguage(), 0, 0, 16,
                     AlignCentre, Qt::white, 0);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::accept);
}

void CAboutDlg::Show(QWidget* parent) {
    // The box lives on the stack: exec() blocks until it is closed, and it is destroyed on return.
    CAboutDlg box(parent);
    box.exec();
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The same accent edge as the confirmation box.
    p.setPen(kAccent);
    // The 1 px pen draws the right and bottom edges at width and height plus one, so shrinking by
    // one keeps the border inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
