/*
 * Runs the comparison screen: area 0 shows the camera's live picture through its own frame sink,
 * and areas 1 to 3 show pictures the operator loads by double-clicking and choosing a file. A
 * header shows the member, organisation and date. Radio buttons set the camera light, a play
 * button freezes or releases the live picture, and save, print and PDF export the whole screen.
 * The sink is registered with the frame sinks only while the screen is visible. The main window
 * supplies the camera through a getter and its state through setCameraState. refreshControls keeps
 * hints, enlarge buttons, radios and the play button in step with the loaded pictures and that
 * state.
 */
#include "CTessalyPicDlg.h"

#include "CGdipButton.h"
#include "CImageViewDlg.h"
#include "CTessalyApp.h"
#include "CVideoViewDlg.h"
#include "CameraDevice.h"
#include "ComparisonIds.h"
#include "CurrentMember.h"
#include "CvvImage.h"
#include "DataPaths.h"
#include "FrameSinks.h"
#include "MemberRecord.h"
#include "PageExport.h"
#include "PictureCodec.h"
#include "Presetting.h"
#include "ScreenParts.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <cstring>
#include <vector>

namespace {

// Placement of the controls at the screen's own layout; the picture areas come
// from ComparisonGeometry.
constexpr int kHeaderTop = 58;
constexpr int kHeaderHeight = 30;
constexpr int kColumnLeft = 20;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 44;

// The member values on the first header row, organisation and date on the
// second; each caption is as wide as its text in the current language.
struct HeaderField {
    // Id of the caption label, placed before the value.
    int captionId;
    const char* captionKey;
    int valueId;
    // Header row, 0 or 1. Fields of one row must be adjacent in kHeader, since createControls
    // resets the x position only when the row changes.
    int row;
    // Fixed pixel width of the value label; the caption's width is measured from its text.
    int valueWidth;
};

constexpr std::array<HeaderField, 5> kHeader{{
    {ComparisonIds::kNameCaption, "IDS_MEMBER_NAME", ComparisonIds::kNameValue, 0, 180},
    {ComparisonIds::kSexCaption, "IDS_MEMBER_SEX", ComparisonIds::kSexValue, 0, 90},
    {ComparisonIds::kAgeCaption, "IDS_MEMBER_AGE", ComparisonIds::kAgeValue, 0, 60},
    {ComparisonIds::kSalonCaption, "IDS_JG_NAME", ComparisonIds::kSalonValue, 1, 250},
    {ComparisonIds::kDateCaption, "IDS_DATE", ComparisonIds::kDateValue, 1, 130},
}};
// Vertical distance between header rows: row 1 sits at 58 + 38 = 96.
constexpr int kHeaderRowGap = 38;
constexpr int kHeaderFieldGap = 20;

// Indexed by the button group id, which is also the light choice 0..2.
constexpr std::array<const char*, 3> kRadioKeys{"IDS_RADIO_WHITE", "IDS_RADIO_POR", "IDS_RADIO_UV"};

CTessalyPicDlg::FileDialogHook& openDialogHook() {
    // One hook for the whole process. While it is empty, chooseAt opens the real file dialog.
    static CTessalyPicDlg::FileDialogHook hook;
    return hook;
}

// Reads a picture as 3-channel colour. The size is checked from the header
// before anything is decoded, and a damaged or cut-short file is refused, so
// the caller shows its tip instead of a huge or half-grey picture.
cv::Mat readColourPicture(const QString& file) {
    cv::Mat picture;
    // The path is passed in the local 8-bit file-name encoding; the caller judges success by
    // whether the result is empty.
    PictureCodec::readFile(QFile::encodeName(file).toStdString(), picture);
    return picture;
}

void tip(const QString& text, int kind) {
    theApp().ShowTip(text, kind);
}

} // namespace

CTessalyPicDlg::CTessalyPicDlg(QWidget* mainWindow)
    : QWidget(mainWindow), m_live(
                               this, [this] { onLiveFrame(); },
                               [this] {
                                   // Play/stop is off while the Wi-Fi camera is in use; so is
                                   // its button.
                                   if (!m_wifiCamera)
                                       togglePaused();
                               }) {
    setObjectName(QString::number(ComparisonIds::kScreen));
    // The screen starts unpaused, so the sink takes frames as soon as it is registered.
    m_live.setAccepting(true);
    // A background that fails to load leaves a null image, and paintEvent then fills with white.
    m_background = ScreenParts::background(QStringLiteral("compare_bk.bmp"));
    createControls();
    refreshControls();
}

CTessalyPicDlg::~CTessalyPicDlg() {
    // Waits for a delivery in progress; no camera call reaches the sink afterwards.
    if (m_sinks)
        m_sinks->clear(&m_live);
    m_live.detachViewer();
}

void CTessalyPicDlg::setOpenDialogHookForTesting(FileDialogHook hook) {
    openDialogHook() = std::move(hook);
}

void CTessalyPicDlg::createControls() {
    const ComparisonGeometry::Areas placed = ComparisonGeometry::pictureAreas();
    const QFont& font = SharedFonts::label();

    // Each area gets a mouse-transparent placeholder and a hint. Only areas 1 to 3 get an enlarge
    // button, so m_enlarge[0] stays null and every loop over enlarge buttons starts at 1.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        auto* area = new QWidget(this);
        area->setObjectName(ScreenParts::idName(ComparisonIds::kAreas[i]));
        area->setGeometry(placed[i]);
        // The screen paints the pictures and takes the double-clicks itself.
        area->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_areas[i] = area;

        const QRect r = placed[i];
        // The hint is 60 px tall, centred on the area's middle row and inset 10 px from each side.
        QLabel* hint =
            ScreenParts::label(this, ComparisonIds::kHints[i],
                               QRect(r.left() + 10, r.center().y() - 30, r.width() - 20, 60));
        hint->setFont(font);
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        hint->setText(TextLookup::text(i == 0 ? "IDS_COMPARE_PAUSE" : "IDS_COMPARE_DOUBLECLICK"));
        m_hints[i] = hint;

        if (i > 0) {
            CGdipButton* enlarge = ScreenParts::button(this, ComparisonIds::kEnlarge[i], 425,
                                                       ComparisonGeometry::enlargeButton(r));
            const int index = int(i);
            connect(enlarge, &CGdipButton::clicked, this, [this, index] { enlargePicture(index); });
            m_enlarge[i] = enlarge;
        }
    }

    // x runs along the row. The first caption starts at 20, its value follows the caption's text
    // width plus 12, and the next caption follows after the value's fixed width plus a 20 px gap.
    const QFontMetrics metrics(font);
    int x = kColumnLeft;
    int row = 0;
    for (std::size_t i = 0; i < kHeader.size(); ++i) {
        const HeaderField& h = kHeader[i];
        if (h.row != row) {
            row = h.row;
            x = kColumnLeft;
        }
        const int top = kHeaderTop + row * kHeaderRowGap;
        const QString text = TextLookup::text(h.captionKey);
        const int captionWidth = metrics.horizontalAdvance(text) + 12;
        QLabel* caption =
            ScreenParts::label(this, h.captionId, QRect(x, top, captionWidth, kHeaderHeight));
        caption->setFont(font);
        caption->setText(text);
        x += captionWidth;
        QLabel* value =
            ScreenParts::label(this, h.valueId, QRect(x, top, h.valueWidth, kHeaderHeight));
        value->setFont(font);
        m_values[i] = value;
        x += h.valueWidth + kHeaderFieldGap;
    }

    m_lights = new QButtonGroup(this);
    std::array<QRadioButton*, 3> radios{};
    for (std::size_t i = 0; i < radios.size(); ++i) {
        auto* radio = new QRadioButton(TextLookup::text(kRadioKeys[i]), this);
        radio->setObjectName(ScreenParts::idName(ComparisonIds::kLights[i]));
        // The three radios stack at y 150, 190 and 230; white is checked by default.
        radio->setGeometry(kColumnLeft, 150 + int(i) * 40, kButtonWidth, 30);
        m_lights->addButton(radio, int(i));
        radios[i] = radio;
    }
    ScreenParts::styleRadios({radios[0], radios[1], radios[2]}, font);
    radios[0]->setChecked(true);
    // idClicked fires only on the operator's clicks, so setLightChoice checking a radio sends
    // nothing to the camera.
    connect(m_lights, &QButtonGroup::idClicked, this, &CTessalyPicDlg::onLightChoice);

    // Column buttons are 44 px tall with 10 px between them, so rows 0 to 3 start at y 390, 444,
    // 498 and 552.
    auto columnButton = [this](int id, int image, int row, const QString& text,
                               const QColor& colour) {
        return ScreenParts::button(
            this, id, image,
            QRect(kColumnLeft, 390 + row * (kButtonHeight + 10), kButtonWidth, kButtonHeight), text,
            colour);
    };
    m_play = columnButton(ComparisonIds::kPlay, 413, 0, TextLookup::text("IDS_PLAY"), Qt::white);
    m_save =
        columnButton(ComparisonIds::kSave, 412, 1, TextLookup::text("IDS_SAVE"), ScreenParts::kInk);
    m_print = columnButton(ComparisonIds::kPrint, 402, 2, TextLookup::text("IDS_PRINT"),
                           ScreenParts::kInk);
    m_pdf = columnButton(ComparisonIds::kPdf, 412, 3, QStringLiteral("PDF"), ScreenParts::kInk);
    connect(m_play, &CGdipButton::clicked, this, &CTessalyPicDlg::togglePaused);
    connect(m_save, &CGdipButton::clicked, this, [this] { saveScreen(); });
    connect(m_print, &CGdipButton::clicked, this, [this] { printScreen(); });
    connect(m_pdf, &CGdipButton::clicked, this, [this] { exportPdf(); });
}

void CTessalyPicDlg::setFrameSinks(FrameSinks* sinks) {
    // A replaced set of sinks loses this screen's sink first, so the old set cannot deliver into
    // it.
    if (m_sinks && m_sinks != sinks)
        m_sinks->clear(&m_live);
    m_sinks = sinks;
    // A hidden screen registers later, in showEvent.
    if (m_sinks && isVisible())
        m_sinks->set(FrameSinks::Comparison, &m_live);
}

void CTessalyPicDlg::setCameraDevice(CameraGetter camera) {
    // The getter is called each time a device is needed, so a camera that has gone yields null
    // instead of a stale pointer.
    m_camera = std::move(camera);
}

void CTessalyPicDlg::setCameraState(bool streaming, bool wifi) {
    // An unchanged state costs nothing. A change updates the play button and repaints only the
    // live area.
    if (m_cameraStreaming == streaming && m_wifiCamera == wifi)
        return;
    m_cameraStreaming = streaming;
    m_wifiCamera = wifi;
    updatePlayButton();
    update(m_areas[0]->geometry());
}

void CTessalyPicDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_sinks)
        m_sinks->set(FrameSinks::Comparison, &m_live);
    refreshControls();
}

void CTessalyPicDlg::hideEvent(QHideEvent* event) {
    // Waits for a delivery in progress, so no frame is copied into a hidden screen.
    if (m_sinks)
        m_sinks->clear(&m_live);
    QWidget::hideEvent(event);
}

void CTessalyPicDlg::onLiveFrame() {
    // Controls are refreshed only while they might still change: the live hint is up or play is
    // disabled. Otherwise a frame just repaints area 0.
    if (m_hints[0]->isVisible() || !m_play->isEnabled())
        refreshControls();
    update(m_areas[0]->geometry());
}

void CTessalyPicDlg::togglePaused() {
    m_paused = !m_paused;
    // A frozen picture stays as it was, even when the camera changes its frame
    // size meanwhile; the sink takes the new size when live again.
    m_live.setAccepting(!m_paused);
    updatePlayButton();
    update(m_areas[0]->geometry());
}

cv::Mat CTessalyPicDlg::liveFrame() const {
    // With no frame yet an empty Mat comes back instead of a copy.
    return m_live.hasFrame() ? m_live.currentFrameCopy() : cv::Mat();
}

void CTessalyPicDlg::setPlayText(const char* key) {
    // The button text is reset only when the key differs by content, sparing SetText on every
    // frame.
    if (m_playKey && std::strcmp(m_playKey, key) == 0)
        return;
    m_playKey = key;
    m_play->SetText(TextLookup::text(key), SharedFonts::currentLanguage(), 0, 0,
                    ScreenParts::kButtonTextHeight, AlignCentre, Qt::white, 0);
}

void CTessalyPicDlg::updatePlayButton() {
    const bool paused = m_paused;
    const bool hasLive = m_live.hasFrame();
    const bool wifi = m_wifiCamera;
    // A Wi-Fi camera never counts as streaming here. Its picture is not shown live and the play
    // button cannot stop it.
    const bool streaming = m_cameraStreaming && !wifi;
    // "Stop" appears only while live and unpaused; a paused or absent camera offers "Play".
    setPlayText(paused || !streaming ? "IDS_PLAY" : "IDS_STOP");
    // A frozen picture can always be released again, even after the camera went.
    m_play->setEnabled(streaming || paused);
    const char* hintKey = wifi ? "IDS_COMPARE_WIFI" : "IDS_COMPARE_PAUSE";
    if (m_hintKey != hintKey) {
        m_hintKey = hintKey;
        m_hints[0]->setText(TextLookup::text(hintKey));
    }
    // The same condition paintEvent uses to draw the live picture. For example, a Wi-Fi camera,
    // unpaused, gives false: the Wi-Fi hint shows and play is disabled.
    const bool liveShown = hasLive && (streaming || paused);
    // The hint is toggled only when its visibility disagrees with whether the live picture shows.
    if (m_hints[0]->isVisibleTo(this) == liveShown) {
        m_hints[0]->setVisible(!liveShown);
        update(m_areas[0]->geometry());
    }
    m_play->update();
}

void CTessalyPicDlg::setLightChoice(int choice) {
    // Choices outside 0..2 are ignored, so button(choice) below is never null.
    if (choice < 0 || choice > 2)
        return;
    m_lightChoice = choice;
    m_lights->button(choice)->setChecked(true);
}

void CTessalyPicDlg::onLightChoice(int choice) {
    m_lightChoice = choice;
    // Radio ids start at 0 and camera light modes at 1: white 0 becomes mode 1.
    const int mode = choice + 1;
    CameraDevice* device = m_camera ? m_camera() : nullptr;
    // Without a camera the choice is still kept for refreshControls.
    if (!device)
        return;
    device->SetLightMode(mode);
    // The light switches reliably only when told twice; the device is asked
    // for again, since the camera may have gone in the meantime.
    QTimer::singleShot(300, this, [this, mode] {
        if (CameraDevice* again = m_camera ? m_camera() : nullptr)
            again->SetLightMode(mode);
    });
}

void CTessalyPicDlg::fillHeader() {
    const MemberRecord& member = CurrentMember::get();
    const bool selected = member.selected == 1;
    const QDate today = QDate::currentDate();
    // A visit without a selected member shows "Customer" and dashes. The organisation appears only
    // when the presetting exists, cut to 1000 characters. The date pads single-digit months and
    // days with spaces, not zeros.
    const QStringList values{
        selected ? member.name : QStringLiteral("Customer"),
        selected ? member.sex : QStringLiteral("-"), selected ? member.age : QStringLiteral("-"),
        Presetting::ensureExists(theApp()) ? Presetting::orgName(theApp()).left(1000) : QString(),
        QString::asprintf("%4d-%2d-%2d", today.year(), today.month(), today.day())};
    ScreenParts::showValues(m_values, values);
}

void CTessalyPicDlg::refreshControls() {
    fillHeader();
    // A hint shows over an empty area and an enlarge button over a loaded one; area 0 is handled
    // by updatePlayButton.
    for (std::size_t i = 1; i < m_pictures.size(); ++i) {
        const bool loaded = !m_shown[i].isNull();
        m_hints[i]->setVisible(!loaded);
        m_enlarge[i]->setVisible(loaded);
    }
    // The radio is re-checked only when it drifted from m_lightChoice, and without sending
    // anything to the camera.
    if (m_lights->checkedId() != m_lightChoice)
        m_lights->button(m_lightChoice)->setChecked(true);
    updatePlayButton();
    update();
}

ComparisonGeometry::Areas CTessalyPicDlg::areas() const {
    ComparisonGeometry::Areas out;
    // Areas are read from the placeholder widgets, so painting and hit-testing use the same
    // rectangles.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = m_areas[i]->geometry();
    return out;
}

void CTessalyPicDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_background.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(rect(), m_background);

    const ComparisonGeometry::Areas placed = areas();
    p.setPen(QColor(225, 225, 225));
    for (const QRect& r : placed) {
        p.fillRect(r, QColor(250, 250, 250));
        // The border is drawn one pixel up and left of the fill, outlining each area without
        // painting over it.
        p.drawRect(r.adjusted(-1, -1, 0, 0));
    }

    QImage live;
    // A paused picture is drawn even with no camera; a live one only from a streaming non-Wi-Fi
    // camera.
    if (m_live.hasFrame() && (m_paused || (m_cameraStreaming && !m_wifiCamera)))
        live = m_live.currentImage();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!live.isNull())
        p.drawImage(placed[0], live);
    for (std::size_t i = 1; i < placed.size(); ++i) {
        if (!m_shown[i].isNull())
            p.drawImage(placed[i], m_shown[i]);
    }
}

void CTessalyPicDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        chooseAt(event->position().toPoint());
}

QString CTessalyPicDlg::memberPictureFolder() const {
    // The folder the capture panel set up wins. Otherwise it is derived the same way, with "Guest"
    // when no member is selected.
    if (!theApp().m_memberImageFolder.isEmpty())
        return theApp().m_memberImageFolder;
    const MemberRecord& member = CurrentMember::get();
    return DataPaths::memberPictureFolder(theApp(), member.selected == 1 ? member.name
                                                                         : QStringLiteral("Guest"));
}

QString CTessalyPicDlg::visitPicturesFolder() const {
    const MemberRecord& member = CurrentMember::get();
    // A selected member's visits sit in their report folder; anyone else uses the guest report
    // folder.
    const QString folder = member.selected == 1
                               ? DataPaths::memberReportFolder(theApp(), member.name)
                               : DataPaths::guestReportFolder(theApp());
    // A member without a stored visit has no pictures there yet.
    return QFileInfo(folder).isDir() ? folder : memberPictureFolder();
}

void CTessalyPicDlg::chooseAt(const QPoint& pos) {
    const int index = ComparisonGeometry::hitTest(areas(), pos);
    // A double-click outside every area only repaints.
    if (index == ComparisonGeometry::NoArea) {
        update();
        return;
    }
    if (index == ComparisonGeometry::LiveArea) {
        openVideoViewer();
        return;
    }
    const QString start = visitPicturesFolder();
    QString file;
    if (openDialogHook())
        file = openDialogHook()(this, start);
    else
        file = QFileDialog::getOpenFileName(
            this, QString(), start, QStringLiteral("image files (*.jpg *.bmp *.JPG *.BMP)"));
    // A cancelled dialog returns an empty name and leaves the area as it was.
    if (!file.isEmpty())
        loadPicture(index, file);
}

bool CTessalyPicDlg::loadPicture(int index, const QString& file) {
    // Only areas 1 to 3 take files; 0 is the live area.
    if (index < 1 || index > 3)
        return false;
    cv::Mat picture = readColourPicture(file);
    // A file that cannot be read keeps the area's previous picture and shows an error naming the
    // file.
    if (picture.empty()) {
        tip(TextLookup::text("IDS_OPEN_DATA_FAILED") + " (" + file + ")", CTessalyApp::TipError);
        return false;
    }
    m_pictures[std::size_t(index)] = std::move(picture);
    // The Mat is kept for the enlarge viewer and its QImage for painting; both are replaced
    // together so they never disagree.
    m_shown[std::size_t(index)] = CvvImage::toImage(m_pictures[std::size_t(index)]);
    refreshControls();
    return true;
}

void CTessalyPicDlg::enlargePicture(int index) {
    // Nothing opens for an area without a picture.
    if (index < 1 || index > 3 || m_pictures[std::size_t(index)].empty())
        return;
    CImageViewDlg viewer(m_pictures[std::size_t(index)], this);
    viewer.exec();
}

void CTessalyPicDlg::openVideoViewer() {
    // Only one video viewer at a time.
    if (m_live.hasViewer())
        return;
    QPointer<CTessalyPicDlg> self(this);
    QPointer<CVideoViewDlg> viewer = new CVideoViewDlg(this);
    // Attached first, shown the current frame second: a frame arriving in
    // between is only shown twice, never missed.
    m_live.attachViewer(viewer);
    if (m_live.hasFrame())
        m_live.withCurrentFrame([&](const cv::Mat& frame) { viewer->showFrame(frame); });
    viewer->exec();
    // The main window may have closed while the viewer was up, taking this
    // screen and the viewer with it.
    if (!self)
        return;
    // The viewer is detached before it is deleted, so the sink never calls a destroyed viewer.
    m_live.detachViewer();
    delete viewer.data();
}

QImage CTessalyPicDlg::screenPicture() {
    // grab renders the widget with its children, so the header and buttons appear unless
    // setPrintLook has hidden them.
    return grab().toImage();
}

QString CTessalyPicDlg::saveFilePath() const {
    const MemberRecord& member = CurrentMember::get();
    // The file goes in the comparison folder under the member picture folder. The name is built
    // from the member's name (empty when none is selected), the screen's caption and the current
    // time.
    return ComparisonGeometry::comparisonFolder(memberPictureFolder()) + '/' +
           ComparisonGeometry::saveFileName(member.selected == 1 ? member.name : QString(),
                                            TextLookup::text("IDS_MAIN_SGDB"),
                                            QDateTime::currentDateTime());
}

QString CTessalyPicDlg::saveScreen() {
    return PageExport::saveBitmap(screenPicture(), saveFilePath());
}

PageExport::Page CTessalyPicDlg::exportPage() {
    // The title carries the current time to the minute. The callback lets PageExport switch the
    // screen's print look.
    return {this,
            TextLookup::text("IDS_MAIN_SGDB") + ' ' +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            [this](bool printing) { setPrintLook(printing); }};
}

void CTessalyPicDlg::setPrintLook(bool printing) {
    if (printing) {
        // Buttons and the double-click hints mean nothing on paper.
        QList<QWidget*> screenOnly{m_play, m_save, m_print, m_pdf};
        for (QAbstractButton* radio : m_lights->buttons())
            screenOnly << radio;
        for (std::size_t i = 1; i < m_hints.size(); ++i)
            screenOnly << m_hints[i] << m_enlarge[i];
        m_hiddenForPrint.clear();
        // Only widgets visible now are hidden and recorded, so restoring never shows one that was
        // already hidden, such as an enlarge button over an empty area.
        for (QWidget* w : screenOnly) {
            if (w->isVisibleTo(this)) {
                m_hiddenForPrint << w;
                w->hide();
            }
        }
        return;
    }
    for (QWidget* w : std::as_const(m_hiddenForPrint))
        w->show();
    m_hiddenForPrint.clear();
}

bool CTessalyPicDlg::printScreen() {
    // Printed from memory: no bitmap is written for it, so none is deleted, and
    // a screen the operator saved in the same second stays where it is.
    return PageExport::print(exportPage());
}

bool CTessalyPicDlg::exportPdf() {
    QString proposed = saveFilePath();
    // The last four characters of the save path are replaced by ".pdf", so when that path ends in
    // a four-character extension the PDF takes the bitmap's base name.
    proposed.chop(4);
    return PageExport::exportPdf(exportPage(), proposed + QLatin1String(".pdf"));
}
