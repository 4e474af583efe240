/*
 * Builds the fixed-size connection notice: a bitmap label, a word-wrapped text label placed just
 * below it, and a button pinned to the bottom edge whose click is re-emitted as
 * netCameraRequested. Every position is computed from kSize and the picture's loaded size.
 */
#include "CConectFailDlg.h"

#include "CGdiPlusBitmapResource.h"
#include "CGdipButton.h"
#include "CTessalyApp.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// Painted over the whole widget on each paint; the text label's transparent background lets it
// show through.
constexpr QColor kBackground(244, 244, 244);

} // namespace

CConectFailDlg::CConectFailDlg(QWidget* panel) : QWidget(panel) {
    setObjectName(QStringLiteral("CConectFailDlg"));
    resize(kSize);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("1100"));
    CGdiPlusBitmapResource picture;
    // If loading fails, the label keeps its default size but is still placed by the same formula.
    if (picture.Load(298, QStringLiteral("BITMAP"))) {
        m_picture->setPixmap(QPixmap::fromImage(picture.image()));
        m_picture->resize(picture.size());
    }
    // The picture sits a third of the way down, centred across.
    m_picture->move((width() - m_picture->width()) / 2, (height() - m_picture->height()) / 3);

    m_text = new QLabel(TextLookup::text("IDS_CONNECT_FAIL"), this);
    m_text->setObjectName(QStringLiteral("1101"));
    m_text->setFont(SharedFonts::label());
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80); background: transparent;"));
    // For a 200×150 picture in 460×370: x=(460−200)/2=130, y=(370−150)/3=73,
    // bottom()=73+150−1=222, so the text starts at 230.
    const int textTop = m_picture->geometry().bottom() + 8;
    m_text->setGeometry(10, textTop, width() - 20, 70);

    m_netCamera = new CGdipButton(this);
    m_netCamera->setObjectName(QString::number(kNetCameraButtonId));
    m_netCamera->LoadStdImage(423);
    m_netCamera->SetText(TextLookup::text("IDS_CONNECT_NETCAMERA"), theApp().m_languageIndex, 0, 0,
                         16, AlignCentre, QColor(80, 80, 80), 0);
    // (460−240)/2=110 and 370−44=326, leaving 8 px below the 36 px button.
    m_netCamera->setGeometry((width() - 240) / 2, height() - 44, 240, 36);
    connect(m_netCamera, &QAbstractButton::clicked, this, &CConectFailDlg::netCameraRequested);
}

void CConectFailDlg::setCameraKind(bool wifi) {
    // Only the wording changes; the label keeps the geometry set in the constructor.
    m_text->setText(TextLookup::text(wifi ? "IDS_NETCAMERA_LOST" : "IDS_CONNECT_FAIL"));
}

QString CConectFailDlg::text() const {
    return m_text->text();
}

void CConectFailDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}
