/*
 * Builds, places and paints the capture panel's child widgets. create makes every button, check
 * box, label and picture area as a child of the panel and loads the frame bitmap and placeholder
 * images. place must then run with a CapturePanelLayout to put them in position. The picture areas
 * are bare QWidgets, so paintPictures draws the frame and thumbnails with the panel's own painter
 * at their geometry.
 */
#include "CapturePanelWidgets.h"

#include "CConectFailDlg.h"
#include "CGdiPlusBitmapResource.h"
#include "CGdipButton.h"
#include "CPictureEx.h"
#include "CTessalyApp.h"
#include "CaptureIds.h"
#include "CapturePanelLayout.h"
#include "CaptureSequence.h"
#include "CvvImage.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

namespace {

constexpr QColor kTipRed(255, 0, 0);

// A bare widget that only marks an area and carries the control id as its object name; with a
// filter installed, its events, double-clicks included, reach that filter first.
QWidget* pictureArea(QWidget* parent, int id, QObject* eventFilter) {
    auto* area = new QWidget(parent);
    area->setObjectName(QString::number(id));
    if (eventFilter)
        area->installEventFilter(eventFilter);
    return area;
}

} // namespace

void CapturePanelWidgets::setButtonText(CGdipButton* button, const char* key,
                                        const QColor& colour) {
    // The text is looked up by key and set for the application's current language index; update()
    // repaints the button with it.
    button->SetText(TextLookup::text(key), theApp().m_languageIndex, 0, 0, 16, AlignCentre, colour,
                    0);
    button->update();
}

void CapturePanelWidgets::setTip(const QString& key) {
    tip->setText(TextLookup::text(key.toLatin1().constData()));
}

void CapturePanelWidgets::setTipEmphasis(bool on) {
    tipEmphasis = on;
    const QColor c = on ? kTipRed : kGrey;
    // The colour goes in through a style sheet, which replaces the previous one, so the
    // transparent background is restated each time.
    tip->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name()));
}

void CapturePanelWidgets::setCaptureText(const char* key) {
    setButtonText(capture, key);
}

void CapturePanelWidgets::syncSteadyCheck(bool burstUnderWay) {
    // Steady capture can be toggled only while capture itself is enabled and no burst is running;
    // call again whenever either changes.
    steadyCheck->setEnabled(capture->isEnabled() && !burstUnderWay);
}

void CapturePanelWidgets::create(QWidget* panel, QObject* eventFilter) {
    auto button = [panel](int id, int picture, const char* key, const QColor& colour) {
        auto* b = new CGdipButton(panel);
        b->setObjectName(QString::number(id));
        b->LoadStdImage(picture);
        setButtonText(b, key, colour);
        return b;
    };
    // Retry and the mode switch share picture resource 423; only start has white text.
    retry = button(CaptureIds::kRetry, 423, "IDS_RETRY", kGrey);
    start = button(CaptureIds::kStartAnalysis, 422, "IDS_START_ANALYSIS", Qt::white);
    retake = button(CaptureIds::kRetake, 421, "IDS_RETAKE_LAST", kGrey);
    capture = button(CaptureIds::kCaptureButton, 420, "IDS_CAPTURE", kGrey);
    exchange = button(CaptureIds::kModeSwitch, 423, "IDS_EXCHANGE_SINGLE", kGrey);

    notice = new CConectFailDlg(panel);
    notice->hide();

    auto checkBox = [panel](int id, const char* key) {
        auto* box = new QCheckBox(TextLookup::text(key), panel);
        box->setObjectName(QString::number(id));
        box->setFont(SharedFonts::label());
        box->setStyleSheet(QStringLiteral(
            "QCheckBox { color: rgb(80, 80, 80); background: rgb(244, 244, 244); }"));
        return box;
    };
    realTimeCheck = checkBox(CaptureIds::kRealTimeCheck, "IDS_PREVIEW_SHOW_PROCESS");
    steadyCheck = checkBox(CaptureIds::kSteadyCheck, "IDS_STEADY_CAPTURE");

    tip = new QLabel(panel);
    tip->setObjectName(QString::number(CaptureIds::kTipLine));
    tip->setAlignment(Qt::AlignCenter);
    tip->setFont(SharedFonts::label());

    video = pictureArea(panel, CaptureIds::kVideo, eventFilter);
    // The live-result area gets no event filter, so double-clicking it opens no viewer, and it
    // starts hidden.
    liveArea = pictureArea(panel, CaptureIds::kLiveResult, nullptr);
    liveArea->hide();
    for (std::size_t i = 0; i < CaptureIds::kFullFaceThumbs.size(); ++i)
        fullThumbs[i] = pictureArea(panel, CaptureIds::kFullFaceThumbs[i], eventFilter);
    for (std::size_t i = 0; i < CaptureIds::kSingleThumbs.size(); ++i)
        singleThumbs[i] = pictureArea(panel, CaptureIds::kSingleThumbs[i], eventFilter);

    // The light in use stays named over the live picture while capturing.
    lightBadge = new QLabel(panel);
    lightBadge->setObjectName(QStringLiteral("lightBadge"));
    lightBadge->setFont(SharedFonts::label());
    lightBadge->setAlignment(Qt::AlignCenter);
    lightBadge->setStyleSheet(QStringLiteral(
        "color: white; background: rgba(0, 0, 0, 150); border-radius: 4px; padding: 2px 8px;"));
    lightBadge->hide();

    waiting = new CPictureEx(panel);
    waiting->setObjectName(QString::number(CaptureIds::kWaiting));

    CGdiPlusBitmapResource frame;
    // If bitmap 231 fails to load, videoFramePicture stays null and paintPictures draws no frame.
    if (frame.Load(231, QStringLiteral("BITMAP")))
        videoFramePicture = frame.image();
    const QString images = theApp().m_programFolder + QStringLiteral("PreSetting/image/");
    // Placeholders 0-5 are type1.jpg to type6.jpg and 6-8 are singleface1.jpg to singleface3.jpg;
    // a missing file leaves a null image, which paintPictures skips.
    for (int i = 0; i < 6; ++i)
        placeholders[static_cast<std::size_t>(i)] =
            QImage(images + QStringLiteral("type%1.jpg").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        placeholders[static_cast<std::size_t>(6 + i)] =
            QImage(images + QStringLiteral("singleface%1.jpg").arg(i + 1));
}

void CapturePanelWidgets::place(const CapturePanelLayout& layout) {
    video->setGeometry(layout.video);
    liveArea->setGeometry(layout.liveResult);
    tip->setGeometry(layout.tipLine);
    exchange->setGeometry(layout.modeSwitch);
    realTimeCheck->setGeometry(layout.realTimeCheck);
    steadyCheck->setGeometry(layout.steadyCheck);
    retake->setGeometry(layout.retake);
    capture->setGeometry(layout.capture);
    start->setGeometry(layout.capture);
    for (std::size_t i = 0; i < fullThumbs.size(); ++i)
        fullThumbs[i]->setGeometry(layout.fullFaceThumbs[i]);
    for (std::size_t i = 0; i < singleThumbs.size(); ++i)
        singleThumbs[i]->setGeometry(layout.singleThumbs[i]);
    notice->setGeometry(layout.notice);
    retry->setGeometry(layout.retry);
    // The badge keeps its own size and sits 8 pixels in from the video's top-left corner.
    lightBadge->move(layout.video.topLeft() + QPoint(8, 8));
}

void CapturePanelWidgets::paintPictures(QPainter& p, const CapturePanelLayout& layout,
                                        const CaptureSequence& sequence) const {
    if (!videoFramePicture.isNull())
        p.drawImage(layout.videoFrame, videoFramePicture);
    auto drawThumb = [&](QWidget* area, int slot, const QImage& placeholder) {
        // A hidden area draws nothing, not even its placeholder.
        if (!area->isVisible())
            return;
        if (sequence.isFilled(slot))
            p.drawImage(area->geometry(), CvvImage::toImage(sequence.picture(slot)));
        else if (!placeholder.isNull())
            p.drawImage(area->geometry(), placeholder);
    };
    for (std::size_t i = 0; i < fullThumbs.size(); ++i)
        drawThumb(fullThumbs[i], int(i) + 1, placeholders[i]);
    // Single thumbnail i shows slot kSingleSlots[i] with placeholder 6 + i; for example, the
    // second shows slot 3, or singleface2.jpg while slot 3 is empty.
    for (std::size_t i = 0; i < singleThumbs.size(); ++i)
        drawThumb(singleThumbs[i], kSingleSlots[i], placeholders[6 + i]);
}
