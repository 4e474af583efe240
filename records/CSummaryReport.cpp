/*
 * Builds the summary report page: a member and date header, one animated score bar with number and
 * ± per skin item, a radar chart picture drawn once from the scores, the overall and expert
 * suggestion boxes and a row of recommended products. A 10 ms timer counts from 1 to 100,
 * revealing numbers and growing bars until each reaches its score; the animation and product list
 * start only when the product catalogue loads. With fromHistory equal to 1 the page shows a stored
 * visit: its folder name sets the report time, its free texts and products come from the store,
 * Save is hidden and the expert text is read-only. Otherwise Save writes the visit, optionally
 * queues it for the server, and Print and PDF export the page with the buttons hidden.
 */
#include "CSummaryReport.h"

#include "CGdiPlusBitmapResource.h"
#include "CGdipButton.h"
#include "CTessalyApp.h"
#include "CurrentMember.h"
#include "LimitedTextEdit.h"
#include "MemberRecord.h"
#include "PageExport.h"
#include "Presetting.h"
#include "ProductTable.h"
#include "ReportPaths.h"
#include "ReportStore.h"
#include "ScreenChrome.h"
#include "ScreenParts.h"
#include "SharedFonts.h"
#include "SkinItem.h"
#include "SummaryGeometry.h"
#include "SummaryIds.h"
#include "TextLookup.h"
#include "VisitSender.h"
#include "VisitSync.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <cstdio>

namespace {

constexpr QColor kInk{80, 80, 80};
constexpr QColor kScoreGreen{12, 170, 60};
constexpr QColor kPanelGrey{245, 245, 245};
constexpr QColor kBarGreen{111, 215, 174};
constexpr QColor kListGrey{244, 244, 244};
// One counter step per tick; the count runs to 100, so the animation lasts at least a second.
constexpr int kTickMs = 10;
constexpr int kThumbSize = 75;
// The chart picture is wider than the web it carries, so that a caption
// right of the web (sensitivity, at 20 px) is drawn whole in every language.
constexpr int kRadarPictureWidth = SummaryGeometry::kRadarWidth + 48;
// The shrink loop only sets sizes above this value, so the smallest caption size it tries is one
// pixel larger.
constexpr int kRadarCaptionMinPx = 12;

// Rows of the page. The whole page fits the main window's content area at
// 1366 x 768 (1106 x 718 beside the menu and under the caption).
constexpr int kBarsTop = 100;
// Each item row is 38 px apart: a 30 px label plus its gap.
constexpr int kBarStep = 38;
constexpr int kTextsTop = kBarsTop + kSkinItemCount * kBarStep; // captions of the two advice boxes
constexpr int kTextBoxHeight = 112;
// The products caption sits 32 px for the advice caption, the box height and a 6 px gap below the
// advice captions.
constexpr int kProductsTop = kTextsTop + 32 + kTextBoxHeight + 6; // products caption
constexpr int kProductListHeight = 104;

// A radar caption's text key and its chart box; drawing uses only the box's top-left corner and
// bottom.
struct RadarCaption {
    const char* key;
    QRect rect; // left, top, right, bottom as given for the chart
};
const std::array<RadarCaption, 9> kRadarCaptions{{
    {"IDS_AVERA_SCORE", QRect(QPoint(130, 2), QPoint(210, 25))},
    {"IDS_SKINCOLOR", QRect(QPoint(65, 26), QPoint(129, 54))},
    {"IDS_WATER_OIL", QRect(QPoint(20, 80), QPoint(103, 188))},
    {"IDS_TEXTURE", QRect(QPoint(36, 166), QPoint(86, 190))},
    {"IDS_SPOT", QRect(QPoint(88, 210), QPoint(152, 230))},
    {"IDS_GLOSS", QRect(QPoint(166, 210), QPoint(236, 230))},
    {"IDS_Inflammation", QRect(QPoint(236, 164), QPoint(306, 182))},
    {"IDS_Sensitivity", QRect(QPoint(251, 93), QPoint(321, 111))},
    {"IDS_Pore", QRect(QPoint(223, 32), QPoint(293, 50))},
}};

// A function-local static, so a clock set by setClockForTesting is used by every later report
// time, saved file name and save stamp.
std::function<QDateTime()>& reportClock() {
    static std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    return now;
}

// An invalid colour, such as a default-constructed QColor, means a transparent background.
QLabel* makeLabel(QWidget* parent, int id, const QRect& geometry, const QFont& font,
                  const QColor& ink, const QColor& background) {
    QLabel* l = ScreenParts::label(parent, id, geometry);
    l->setFont(font);
    const QString fill = background.isValid() ? background.name() : QStringLiteral("transparent");
    l->setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(ink.name(), fill));
    return l;
}

// An empty path or an unreadable file gives a null image, and the product row is then shown
// without an icon.
QImage thumbnail(const QString& picturePath) {
    if (picturePath.isEmpty())
        return {};
    QImage picture(picturePath);
    if (picture.isNull())
        return {};
    QImage thumb =
        picture.scaled(kThumbSize, kThumbSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    // White is the transparent colour of the product thumbnails.
    for (int y = 0; y < thumb.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(thumb.scanLine(y));
        for (int x = 0; x < thumb.width(); ++x) {
            // Alpha is masked off, so any opaque or translucent pure white pixel becomes fully
            // transparent, while a near-white such as 0xFFFEFFFF stays.
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
        }
    }
    return thumb;
}

} // namespace

void CSummaryReport::setClockForTesting(std::function<QDateTime()> now) {
    // A null function restores the real clock.
    reportClock() = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
}

// Only a pointer to the caller's results is kept, and spreadText reads it later, so those results
// must outlive the page.
CSummaryReport::CSummaryReport(int fromHistory, const ItemResults& items, QWidget* mainWindow,
                               Sources sources)
    : QWidget(mainWindow), m_fromHistory(fromHistory), m_items(&items),
      m_sources(std::move(sources)) {
    setObjectName(QStringLiteral("CSummaryReport"));
    setMinimumSize(kDesignSize);
    resize(kDesignSize);
    for (int i = 0; i < kSkinItemCount; ++i)
        m_scores[i] = items[i].score;
    m_reportTime = reportClock()();
    // The folder name in yyyyMMddHHmm form sets the report time; a name that does not parse keeps
    // the clock's time.
    if (m_fromHistory == 1) {
        // A stored visit is reported at its own time: its folder is its stamp.
        const QDateTime visitTime = QDateTime::fromString(
            QFileInfo(m_sources.visitFolder).fileName(), QStringLiteral("yyyyMMddHHmm"));
        if (visitTime.isValid())
            m_reportTime = visitTime;
    }
    // Read once per run: every opened visit draws the same page background.
    if (CTessalyApp::instance())
        m_background = ScreenChrome::skin(QStringLiteral("report_bk.bmp"));

    // Order matters: setTexts and buildRadar use controls made here, and buildRadar needs m_scores
    // filled above.
    buildControls();
    setTexts();
    buildRadar();

    if (m_fromHistory == 1) {
        m_save->hide();
        const ReportStore::FreeTexts texts = ReportStore::loadFreeTexts(m_sources.visitFolder);
        m_suggestion->setText(texts.suggestion);
        m_expert->setText(texts.expert);
        m_expert->setReadOnly(true);
        m_storedProducts = texts.products;
    } else {
        // The item chosen by lowestItem supplies the overall suggestion text of a new visit.
        const int lowest = SummaryGeometry::lowestItem(m_scores);
        m_suggestion->setText(QString::fromStdString(items[lowest].suggestionText));
    }

    // Without the catalogue the page opens without its animation: the numbers
    // and bars are never drawn, so a database failure is never taken for scores.
    if (!loadCatalogue())
        return;
    // The list comes after the catalogue because stored product rows are matched against it.
    rebuildProductList();
    m_animationStarted = true;
    m_timer.start(kTickMs, this);
}

CSummaryReport::~CSummaryReport() = default;

void CSummaryReport::buildControls() {
    const QFont label = SharedFonts::label();
    const QColor none; // transparent
    makeLabel(this, SummaryIds::kSalonName, QRect(30, 8, 760, 40), SharedFonts::title(), kInk,
              none);

    // Each header pair is a caption at x followed directly by its value.
    const struct {
        int captionId, valueId, x, captionWidth, valueWidth;
    } header[] = {{SummaryIds::kNameCaption, SummaryIds::kNameValue, 30, 90, 150},
                  {SummaryIds::kSexCaption, SummaryIds::kSexValue, 280, 70, 90},
                  {SummaryIds::kAgeCaption, SummaryIds::kAgeValue, 450, 70, 80},
                  {SummaryIds::kDateCaption, SummaryIds::kDateValue, 610, 70, 200}};
    for (const auto& h : header) {
        makeLabel(this, h.captionId, QRect(h.x, 56, h.captionWidth, 30), label, kInk, Qt::white);
        makeLabel(this, h.valueId, QRect(h.x + h.captionWidth, 56, h.valueWidth, 30), label, kInk,
                  Qt::white);
    }

    for (int i = 0; i < kSkinItemCount; ++i) {
        const int y = kBarsTop + i * kBarStep;
        m_itemLabels[i] = makeLabel(this, SummaryIds::kFirstItemLabel + i, QRect(30, y, 130, 30),
                                    label, kInk, kPanelGrey);
        m_itemLabels[i]->setAlignment(Qt::AlignCenter);
        // The bar track is derived from the label's geometry; the number sits 12 px right of the
        // track and the spread starts where the 36 px number ends.
        const QRect track = SummaryGeometry::barTrack(m_itemLabels[i]->geometry());
        m_numbers[i] =
            makeLabel(this, SummaryIds::kItemScores[i], QRect(track.right() + 12, y, 36, 30), label,
                      kScoreGreen, Qt::white);
        // The score's ± right after the number, short of the radar.
        m_spreads[i] =
            makeLabel(this, SummaryIds::kItemSpreads[i], QRect(track.right() + 48, y, 30, 30),
                      SharedFonts::text(), kInk, Qt::white);
    }

    m_radarArea = new QLabel(this);
    m_radarArea->setObjectName(QString::number(SummaryIds::kRadar));
    m_radarArea->setGeometry(460, kBarsTop - 6, kRadarPictureWidth, SummaryGeometry::kRadarHeight);

    makeLabel(this, SummaryIds::kSuggestionCaption, QRect(30, kTextsTop, 300, 30), label, kInk,
              none);
    m_suggestion = ScreenParts::textEdit(this, SummaryIds::kSuggestion,
                                         QRect(30, kTextsTop + 32, 520, kTextBoxHeight),
                                         ReportStore::kMaxValueChars);
    // The overall suggestion is read-only for new and stored visits alike.
    m_suggestion->setReadOnly(true);
    m_suggestion->setFont(SharedFonts::text());
    m_suggestion->setStyleSheet(
        QStringLiteral("color: rgb(20,20,20); background: rgb(245,245,245); border: none;"));

    makeLabel(this, SummaryIds::kExpertCaption, QRect(580, kTextsTop, 300, 30), label, kInk, none);
    // The stored visit keeps at most 999 characters of a text, so the box takes
    // no more: what the operator typed is what comes back from the history.
    m_expert = ScreenParts::textEdit(this, SummaryIds::kExpert,
                                     QRect(580, kTextsTop + 32, 510, kTextBoxHeight),
                                     ReportStore::kMaxValueChars);
    m_expert->setFont(SharedFonts::text());
    m_expert->setStyleSheet(
        QStringLiteral("color: rgb(80,80,80); background: rgb(245,245,245); border: none;"));

    makeLabel(this, SummaryIds::kProductsCaption, QRect(30, kProductsTop, 300, 30), label, kInk,
              none);
    m_products = new QListWidget(this);
    m_products->setObjectName(QString::number(SummaryIds::kProducts));
    m_products->setGeometry(30, kProductsTop + 32, 1060, kProductListHeight);
    // One non-wrapping row of icons with no selection, so the list only displays products.
    m_products->setViewMode(QListView::IconMode);
    m_products->setIconSize(QSize(kThumbSize, kThumbSize));
    m_products->setGridSize(QSize(100, 100));
    m_products->setMovement(QListView::Static);
    m_products->setFlow(QListView::LeftToRight);
    m_products->setWrapping(false);
    m_products->setSelectionMode(QAbstractItemView::NoSelection);
    m_products->setFont(SharedFonts::faceFont(13));
    m_products->setStyleSheet(
        QStringLiteral("QListWidget { background: rgb(244,244,244); border: none; color: "
                       "rgb(80,80,80); }"));

    m_save = ScreenParts::button(this, SummaryIds::kSave, 413, QRect(830, 120, 160, 48));
    m_print = ScreenParts::button(this, SummaryIds::kPrint, 402, QRect(830, 180, 160, 48));
    // Beside Print: the same page as an A4 PDF, for reports sent by e-mail.
    m_pdf = ScreenParts::button(this, 0, 402, QRect(830, 240, 160, 48));
    m_pdf->setObjectName(QStringLiteral("exportPdf"));
    connect(m_save, &QAbstractButton::clicked, this, &CSummaryReport::OnSave);
    connect(m_print, &QAbstractButton::clicked, this, &CSummaryReport::OnPrint);
    connect(m_pdf, &QAbstractButton::clicked, this, &CSummaryReport::OnExportPdf);
}

// Labels are found by their numeric object names; an id without a label is skipped.
void CSummaryReport::setTexts() {
    const int language = SharedFonts::currentLanguage();
    const auto set = [this](int id, const QString& text) {
        if (auto* l = findChild<QLabel*>(QString::number(id)))
            l->setText(text);
    };
    set(SummaryIds::kNameCaption, TextLookup::text("IDS_MEMBER_NAME"));
    set(SummaryIds::kSexCaption, TextLookup::text("IDS_MEMBER_SEX"));
    set(SummaryIds::kAgeCaption, TextLookup::text("IDS_MEMBER_AGE"));
    set(SummaryIds::kDateCaption, TextLookup::text("IDS_DATE"));
    const MemberRecord& member = CurrentMember::get();
    // With no member chosen the header shows placeholders instead of member data.
    const bool chosen = member.selected != 0;
    set(SummaryIds::kNameValue, chosen ? member.name : QStringLiteral("Customer"));
    set(SummaryIds::kSexValue, chosen ? member.sex : QStringLiteral("-"));
    set(SummaryIds::kAgeValue, chosen ? member.age : QStringLiteral("-"));
    // The date shown is the report time, which for a stored visit is the visit's own time.
    const QDateTime now = m_reportTime;
    set(SummaryIds::kDateValue,
        QString::asprintf("%d-%02d-%02d %02d:%02d", now.date().year(), now.date().month(),
                          now.date().day(), now.time().hour(), now.time().minute()));
    if (const CTessalyApp* app = CTessalyApp::instance())
        set(SummaryIds::kSalonName, Presetting::orgName(*app).left(ReportStore::kMaxValueChars));
    for (int i = 0; i < kSkinItemCount; ++i)
        m_itemLabels[i]->setText(TextLookup::text(kSkinItems[i].textKey));
    set(SummaryIds::kSuggestionCaption, TextLookup::text("IDS_SUGGEST"));
    set(SummaryIds::kExpertCaption, TextLookup::text("IDS_PROFESS_SUGGEST"));
    set(SummaryIds::kProductsCaption, TextLookup::text("IDS_PRODUCT_MANAGE"));
    m_save->SetText(TextLookup::text("IDS_SAVE"), language, 0, 0, 18, AlignCentre, kInk, 0);
    m_print->SetText(TextLookup::text("IDS_PRINT"), language, 0.4, 0, 18, AlignLeft, kInk, 0);
    m_pdf->SetText(QStringLiteral("PDF"), language, 0.4, 0, 18, AlignLeft, kInk, 0);
}

// Fails when there is no application, the table does not open or the listing fails, showing a tip
// with the table's last error; m_catalogue changes only on success.
bool CSummaryReport::loadCatalogue() {
    const CTessalyApp* app = CTessalyApp::instance();
    if (!app)
        return false;
    ProductTable table(*app);
    QList<ProductRecord> all;
    if (!table.open() || table.listAll(all) != DataResult::Ok) {
        app->ShowTip(TextLookup::text("IDS_WARN_CATCH") + table.lastError(), CTessalyApp::TipError);
        return false;
    }
    m_catalogue = all;
    return true;
}

// Draws the radar once: a white canvas, the web bitmap if it loads, the captions, then the score
// polygon in translucent green.
void CSummaryReport::buildRadar() {
    CGdiPlusBitmapResource web;
    m_radar = QImage(kRadarPictureWidth, SummaryGeometry::kRadarHeight,
                     QImage::Format_ARGB32_Premultiplied);
    m_radar.fill(Qt::white);
    QPainter p(&m_radar);
    if (web.Load(365, QStringLiteral("BITMAP")))
        p.drawImage(0, 0, web.image());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(kInk);
    for (const RadarCaption& c : kRadarCaptions) {
        // A caption starts where the chart puts it and may run past its box;
        // only one that would leave the picture is drawn smaller.
        const QString text = TextLookup::text(c.key);
        QFont font = SharedFonts::faceFont(20);
        // Tries 20 px, then 19 px and so on, stopping at the first size at which the text,
        // starting at the caption's left, fits in the picture width.
        for (int px = font.pixelSize(); px > kRadarCaptionMinPx; --px) {
            font.setPixelSize(px);
            if (c.rect.left() + QFontMetrics(font).horizontalAdvance(text) <= m_radar.width())
                break;
        }
        p.setFont(font);
        // The text box runs from the caption's corner to the picture's right edge and is not
        // clipped.
        p.drawText(QRect(c.rect.topLeft(), QPoint(m_radar.width() - 1, c.rect.bottom())),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
    const auto points = SummaryGeometry::radarPoints(m_scores);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 170, 60, 128));
    p.drawPolygon(points.data(), int(points.size()), Qt::OddEvenFill);
    // Painting is finished before the image is turned into the label's pixmap.
    p.end();
    m_radarArea->setPixmap(QPixmap::fromImage(m_radar));
}

void CSummaryReport::addProduct(const ProductRecord& product) {
    auto* item = new QListWidgetItem(ReportStore::productRowText(product), m_products);
    const QImage thumb = thumbnail(product.picturePath);
    if (!thumb.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(thumb)));
}

// Clearing first lets repeated calls rebuild the list without duplicating rows; a live page with
// no product source shows an empty list.
void CSummaryReport::rebuildProductList() {
    m_products->clear();
    if (m_fromHistory == 1) {
        for (const ProductRecord& p : ReportStore::storedProducts(m_storedProducts, m_catalogue))
            addProduct(p);
        return;
    }
    if (!m_sources.products)
        return;
    for (const ProductRecord& p : m_sources.products())
        addProduct(p);
}

void CSummaryReport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The single-item pages may have gained or lost products since last time.
    if (m_fromHistory != 1 && m_animationStarted)
        rebuildProductList();
}

void CSummaryReport::timerEvent(QTimerEvent* event) {
    // Only this page's own timer drives the animation; other timer events go to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    animationStep();
}

void CSummaryReport::animationStep() {
    ++m_counter;
    for (int i = 0; i < kSkinItemCount; ++i) {
        // A number changes only while the counter has not passed its score, so it stops at the
        // score: with a score of 52 it shows 1 to 52 and then keeps 52.
        if (m_scores[i] >= m_counter)
            m_numbers[i]->setText(QString::number(m_counter));
    }
    // At 100 every score has been reached, so the timer stops and the ± texts appear.
    if (m_counter >= 100) {
        m_timer.stop();
        m_finished = true;
        for (int i = 0; i < kSkinItemCount; ++i)
            m_spreads[i]->setText(spreadText(i));
    }
    update();
}

// Runs the remaining steps at once, at most 100, and does nothing when the animation never
// started.
void CSummaryReport::finishAnimation() {
    if (!m_animationStarted)
        return;
    while (!m_finished)
        animationStep();
}

void CSummaryReport::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_background.isNull()) {
        p.fillRect(rect(), Qt::white);
    } else {
        // Stretched once per size, not on every repaint.
        if (m_scaledBackground.size() != size())
            m_scaledBackground = QPixmap::fromImage(
                m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        p.drawPixmap(0, 0, m_scaledBackground);
    }
    for (int i = 0; i < kSkinItemCount; ++i) {
        const QRect track = SummaryGeometry::barTrack(m_itemLabels[i]->geometry());
        p.fillRect(track, kPanelGrey);
        // Before the animation starts only the grey tracks are drawn, so no bar suggests a score.
        if (!m_animationStarted)
            continue;
        // While counting, a bar grows with the counter up to its own score.
        const int value = m_finished ? m_scores[i] : std::min(m_counter, m_scores[i]);
        // The bar is clamped to its track, so a width from barWidth outside 0 to the track width
        // cannot overflow it.
        const int width = std::clamp(SummaryGeometry::barWidth(value), 0, track.width());
        if (width > 0)
            p.fillRect(QRect(track.topLeft(), QSize(width, track.height())), kBarGreen);
    }
}

QString CSummaryReport::spreadText(int item) const {
    // Gives "± 4" for a spread of 4, or "± –" when the item has kNoSpread.
    const int spread = (*m_items)[item].spread;
    return QStringLiteral("\u00b1 ") +
           (spread == kNoSpread ? QStringLiteral("\u2013") : QString::number(spread));
}

QString CSummaryReport::overallSuggestion() const {
    return m_suggestion->text();
}

QString CSummaryReport::expertSuggestion() const {
    return m_expert->text();
}

// The visible row texts in list order; these are what a saved visit stores as products.
QStringList CSummaryReport::productRows() const {
    QStringList rows;
    for (int i = 0; i < m_products->count(); ++i)
        rows << m_products->item(i)->text();
    return rows;
}

void CSummaryReport::setButtonsVisible(bool visible) {
    // Save stays hidden on a stored visit whatever is asked.
    m_save->setVisible(visible && m_fromHistory != 1);
    m_print->setVisible(visible);
    m_pdf->setVisible(visible);
}

PageExport::Page CSummaryReport::exportPage() {
    // The callback hides the buttons while printing and shows them again once printing is false.
    return {this, reportTitle(), [this](bool printing) { setButtonsVisible(!printing); }};
}

QString CSummaryReport::reportTitle() const {
    return TextLookup::text("IDS_MAIN_ZJCL") + ' ' +
           m_reportTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QImage CSummaryReport::capturePage() {
    return PageExport::printPicture(exportPage()).convertToFormat(QImage::Format_RGB888);
}

bool CSummaryReport::writePdf(const QString& path, QString* error) {
    return PageExport::writePdf(exportPage(), path, error);
}

// Uses the clock's current time, not the report time, so names follow when the file is made.
QString CSummaryReport::savedReportFile() const {
    return ReportPaths::savedReportFile(theApp(), CurrentMember::get(),
                                        TextLookup::text("IDS_MAIN_ZJCL"), reportClock()());
}

void CSummaryReport::OnSave() {
    if (m_fromHistory == 1)
        return;
    // The stamp this page's visit was saved under: saving it again in that
    // minute replaces it, and no other visit ever does.
    static const char* const kSavedStamp = "savedVisitStamp";
    // The stamp kept from an earlier save of this page is passed back, so saving again in that
    // minute replaces that visit.
    const ReportStore::SaveResult result =
        ReportStore::saveVisit(ReportPaths::memberReportFolder(theApp(), CurrentMember::get()),
                               reportClock()(), *m_items, overallSuggestion(), expertSuggestion(),
                               productRows(), property(kSavedStamp).toString(), m_capture);
    // On failure the stored stamp is left unchanged and the tip names the failed file and its
    // error.
    if (!result.ok) {
        theApp().ShowTip(TextLookup::text("IDS_WARN_FILE") + result.failedFile +
                             QStringLiteral(": ") + result.error,
                         CTessalyApp::TipError);
        return;
    }
    setProperty(kSavedStamp, result.stamp);
    emit visitSaved();
    // On the salon's server the visit goes there too, in the background (a
    // server away costs a connect timeout); it is already whole here, and
    // while the server is away it waits in the outbox for the next save or start.
    const DataStore store = DataStore::of(theApp());
    if (store.isServer()) {
        VisitSync outbox(store, theApp().m_userDataFolder);
        // When queueing fails the page reports one visit waiting and returns before the save tip
        // is shown.
        if (!outbox.queue(result.visitFolder)) {
            std::fprintf(stderr, "velatrix: visit not queued: %s\n",
                         outbox.lastError().toLocal8Bit().constData());
            theApp().ShowTip(TextLookup::text("IDS_VISIT_WAITING").arg(1), CTessalyApp::TipInfo);
            return;
        }
        // One sender is made per page, parented to it, and reused by later saves.
        if (!m_visitSender) {
            m_visitSender = new VisitSender(store, theApp().m_userDataFolder, this);
            connect(m_visitSender, &VisitSender::sent, this, [](int waiting) {
                if (waiting > 0)
                    theApp().ShowTip(TextLookup::text("IDS_VISIT_WAITING").arg(waiting),
                                     CTessalyApp::TipInfo);
            });
        }
        m_visitSender->sendWaiting();
    }
    // The save landed in a later free minute; the tip shows that minute's date instead of the
    // plain success text.
    if (result.movedToFreeMinute) {
        theApp().ShowTip(
            TextLookup::text("IDS_SAVE_NEXT_MINUTE").arg(ReportStore::dateText(result.stamp)),
            CTessalyApp::TipSuccess);
        return;
    }
    theApp().ShowTip(TextLookup::text("IDS_SAVE_SUCCESS"), CTessalyApp::TipSuccess);
}

void CSummaryReport::OnPrint() {
    // Always the page as it is now: a picture kept from an earlier print may
    // belong to another visit or hold an older expert text.
    const QImage picture = capturePage();
    // Paper is still worth having when the picture cannot be kept.
    PageExport::keepBitmap(picture, savedReportFile());
    PageExport::print(exportPage());
}

void CSummaryReport::OnExportPdf() {
    QString proposed = savedReportFile();
    // The last four characters of the saved report file name are replaced with .pdf.
    proposed.chop(4);
    PageExport::exportPdf(exportPage(), proposed + QStringLiteral(".pdf"));
}
