/*
 * Shows one item's result on a page widget. The page has a member header, an animated score ring
 * with a pointer on a scale, result and suggestion texts, three pictures with magnifier buttons,
 * and an editable list of recommended products. The constructor copies the images, builds and
 * fills the child controls, loads the reference picture, lays everything out and starts a timer.
 * Each tick steps the shown value toward the score until finishAnimation freezes the final state
 * and shows the score with its ±. layoutControls places every child from the widget's size and
 * rescales the pictures into cached images, which paintEvent draws beneath the children along with
 * the ring. m_products feeds the list, which is rebuilt from it after each accepted add or remove,
 * so list rows match vector indexes.
 */
#include "CSingleReportDlg.h"

#include "CGdiPlusBitmapResource.h"
#include "CGdipButton.h"
#include "CImageViewDlg.h"
#include "CProductListDlg.h"
#include "CTessalyApp.h"
#include "CurrentMember.h"
#include "CvvImage.h"
#include "DataTips.h"
#include "MemberRecord.h"
#include "PictureCodec.h"
#include "ScreenParts.h"
#include "SharedFonts.h"
#include "SingleReportIds.h"
#include "TextLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace geo = SingleReportGeometry;

namespace {

constexpr QColor kLabelInk{80, 80, 80};
constexpr QColor kBoxInk{20, 20, 20};
constexpr QColor kBoxBackground{245, 245, 245};
constexpr QColor kListBackground{244, 244, 244};
constexpr int kThumbnail = 80;
constexpr int kIconSpacing = 100;
constexpr int kMargin = 30;
constexpr int kCaptionHeight = 28;
constexpr int kLeftColumn = 320;
constexpr int kScoreBox = 140;
constexpr int kButton = 40;

// A static in the page's label colour; `transparent` false gives it the white
// background every other static of the page has.
QLabel* pageLabel(QWidget* page, int id, const QFont& font, bool transparent) {
    // The empty QRect leaves the geometry to layoutControls, which places every label.
    QLabel* l = ScreenParts::label(page, id, QRect());
    l->setFont(font);
    if (!transparent) {
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, Qt::white);
        l->setPalette(pal);
    }
    return l;
}

QPlainTextEdit* readOnlyBox(QWidget* page, int id) {
    auto* box = new QPlainTextEdit(page);
    box->setObjectName(ScreenParts::idName(id));
    box->setReadOnly(true);
    // Graded texts are sentences: they wrap at the box's edge and never scroll sideways.
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFrameShape(QFrame::NoFrame);
    box->setFont(SharedFonts::text());
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, kBoxBackground);
    pal.setColor(QPalette::Text, kBoxInk);
    box->setPalette(pal);
    return box;
}

QPixmap resourcePixmap(int id) {
    CGdiPlusBitmapResource bitmap;
    // If the resource fails to load, a null pixmap is returned and the label shows nothing.
    if (!bitmap.Load(id, QStringLiteral("BITMAP")))
        return {};
    return QPixmap::fromImage(bitmap.image());
}

// The product's picture as an 80 x 80 icon (stretched whatever its shape),
// white counting as transparent; a null icon when the file cannot be read.
QIcon productThumbnail(const QString& path) {
    if (path.isEmpty())
        return {};
    // Decoded straight at thumbnail size: a product photo of many megapixels
    // costs no more than a small one.
    QImageReader reader(path);
    reader.setScaledSize(QSize(kThumbnail, kThumbnail));
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QImage thumb =
        picture.scaled(kThumbnail, kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    // Pixels whose RGB is pure white, whatever their alpha, become fully transparent. Near-white
    // edge pixels keep their colour.
    for (int y = 0; y < thumb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(thumb.scanLine(y));
        for (int x = 0; x < thumb.width(); ++x)
            if ((line[x] & 0x00ffffffu) == 0x00ffffffu)
                line[x] = 0;
    }
    return QIcon(QPixmap::fromImage(thumb));
}

} // namespace

CSingleReportDlg::CSingleReportDlg(int item, int score, const cv::Mat& detection,
                                   const cv::Mat& analysis, const QString& resultText,
                                   const QString& suggestionText, QWidget* mainWindow)
    : QWidget(mainWindow), m_result(item), m_resultText(resultText),
      m_suggestionText(suggestionText) {
    setObjectName(QStringLiteral("358"));
    m_result.score = score;
    // clone makes a deep copy, so later writes to the caller's matrices do not reach the page. An
    // empty input stays empty.
    m_result.detectionImage = detection.empty() ? cv::Mat() : detection.clone();
    m_result.analysisImage = analysis.empty() ? cv::Mat() : analysis.clone();
    m_background = ScreenParts::background(QStringLiteral("singlereport_bk.bmp"));

    // Order matters here. Controls must exist before they are filled, and loadReferencePicture
    // runs before layoutControls because the layout's scalePictures draws m_reference.
    buildControls();
    showMemberHeader();
    m_resultBox->setPlainText(m_resultText);
    m_suggestionBox->setPlainText(m_suggestionText);
    loadReferencePicture();
    layoutControls();

    // The animation starts at once and ticks every geo::kTickMs until finishAnimation stops it.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CSingleReportDlg::OnTimer);
    m_timer->start(geo::kTickMs);
}

CSingleReportDlg::~CSingleReportDlg() = default;

void CSingleReportDlg::buildControls() {
    static const char* const headerKeys[] = {"IDS_MEMBER_NAME", "IDS_MEMBER_SEX", "IDS_MEMBER_AGE"};
    const auto& headerIds = SingleReportIds::kHeader;
    // There are six labels. Even indexes are captions from headerKeys[i / 2]; odd indexes hold the
    // values that showMemberHeader fills.
    for (int i = 0; i < 6; ++i) {
        m_header[i] = pageLabel(this, headerIds[i], SharedFonts::label(), true);
        if (i % 2 == 0)
            m_header[i]->setText(TextLookup::text(headerKeys[i / 2]));
    }

    m_scoreCaption = pageLabel(this, SingleReportIds::kScoreCaption, SharedFonts::label(), false);
    m_scoreCaption->setText(TextLookup::text("IDS_THIS_SCORE"));
    m_scoreNumber = pageLabel(this, SingleReportIds::kScoreNumber, SharedFonts::score(), true);
    m_scoreNumber->setAlignment(Qt::AlignCenter);
    m_scoreNumber->setText(QString::number(0));
    m_scoreSpread = pageLabel(this, SingleReportIds::kScoreSpread, SharedFonts::label(), true);
    m_scoreSpread->setAlignment(Qt::AlignCenter);

    m_scale = pageLabel(this, SingleReportIds::kScale, SharedFonts::label(), false);
    m_scale->setPixmap(resourcePixmap(424));
    m_scale->setScaledContents(true);
    m_pointer = pageLabel(this, SingleReportIds::kPointer, SharedFonts::label(), false);
    m_pointer->setPixmap(resourcePixmap(364));
    m_pointer->setScaledContents(true);

    m_resultCaption = pageLabel(this, SingleReportIds::kResultCaption, SharedFonts::label(), false);
    m_resultCaption->setText(TextLookup::text("IDS_RESULT"));
    m_resultBox = readOnlyBox(this, SingleReportIds::kResult);
    m_suggestionCaption =
        pageLabel(this, SingleReportIds::kSuggestionCaption, SharedFonts::label(), false);
    m_suggestionCaption->setText(TextLookup::text("IDS_SUGGEST"));
    m_suggestionBox = readOnlyBox(this, SingleReportIds::kSuggestion);

    // The page paints the pictures itself; the boxes mark where, and let the
    // double-click through to the page.
    const auto& pictureIds = SingleReportIds::kPictures;
    const auto& captionIds = SingleReportIds::kPictureCaptions;
    static const char* const captionKeys[] = {"IDS_REPORT_IMAGE_JCT", "IDS_REPORT_IMAGE_ZZT",
                                              "IDS_REPORT_IMAGE_NORMAL"};
    const auto& magnifierIds = SingleReportIds::kMagnifiers;
    for (int i = 0; i < 3; ++i) {
        m_pictureBoxes[i] = new QWidget(this);
        m_pictureBoxes[i]->setObjectName(ScreenParts::idName(pictureIds[i]));
        // The boxes let mouse events through, so a double-click on a picture reaches
        // mouseDoubleClickEvent on the page.
        m_pictureBoxes[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pictureCaptions[i] = pageLabel(this, captionIds[i], SharedFonts::label(), true);
        m_pictureCaptions[i]->setAlignment(Qt::AlignCenter);
        m_pictureCaptions[i]->setText(TextLookup::text(captionKeys[i]));
        m_magnifiers[i] = ScreenParts::button(this, magnifierIds[i], 425, QRect());
    }
    // The picture arrays are indexed by geo::Picture values. scalePictures and pictureAt cast the
    // loop index 0 to 2 to that type, so the three values must be 0, 1 and 2.
    connect(m_magnifiers[geo::AnalysisPicture], &QAbstractButton::clicked, this,
            &CSingleReportDlg::OnZoomAnalysis);
    connect(m_magnifiers[geo::DetectionPicture], &QAbstractButton::clicked, this,
            &CSingleReportDlg::OnZoomDetection);
    connect(m_magnifiers[geo::ReferencePicture], &QAbstractButton::clicked, this,
            &CSingleReportDlg::OnZoomReference);

    m_productsCaption =
        pageLabel(this, SingleReportIds::kProductsCaption, SharedFonts::label(), true);
    m_productsCaption->setText(TextLookup::text("IDS_PRODUCT_MANAGE"));
    m_productList = new QListWidget(this);
    m_productList->setObjectName(ScreenParts::idName(SingleReportIds::kProducts));
    m_productList->setViewMode(QListView::IconMode);
    m_productList->setMovement(QListView::Static);
    m_productList->setResizeMode(QListView::Adjust);
    m_productList->setWrapping(true);
    m_productList->setIconSize(QSize(kThumbnail, kThumbnail));
    m_productList->setGridSize(QSize(kIconSpacing, kIconSpacing));
    m_productList->setFrameShape(QFrame::NoFrame);
    // The tiles are 100 x 100 around an 80 x 80 thumbnail: the name gets one
    // short line below it.
    QFont tileFont = SharedFonts::label();
    tileFont.setPixelSize(13);
    m_productList->setFont(tileFont);
    m_productList->setTextElideMode(Qt::ElideRight);
    m_productList->setSpacing(0);
    QPalette listPalette = m_productList->palette();
    listPalette.setColor(QPalette::Base, kListBackground);
    listPalette.setColor(QPalette::Text, kLabelInk);
    m_productList->setPalette(listPalette);

    m_add = ScreenParts::button(this, SingleReportIds::kAddProduct, 366, QRect());
    m_remove = ScreenParts::button(this, SingleReportIds::kRemoveProduct, 367, QRect());
    connect(m_add, &QAbstractButton::clicked, this, &CSingleReportDlg::OnAddProduct);
    connect(m_remove, &QAbstractButton::clicked, this, &CSingleReportDlg::OnRemoveProduct);
}

void CSingleReportDlg::showMemberHeader() {
    const MemberRecord& member = CurrentMember::get();
    // Only selected == 1 shows the member; any other value gives the placeholders "Customer" and
    // "-".
    const bool chosen = member.selected == 1;
    m_header[1]->setText(chosen ? member.name : QStringLiteral("Customer"));
    m_header[3]->setText(chosen ? member.sex : QStringLiteral("-"));
    m_header[5]->setText(chosen ? member.age : QStringLiteral("-"));
    // Each value also becomes its tooltip, since the value labels are only 170, 90 and 70 pixels
    // wide.
    for (int i = 1; i < 6; i += 2)
        m_header[i]->setToolTip(m_header[i]->text());
}

void CSingleReportDlg::loadReferencePicture() {
    const QString file = geo::referencePictureFile(m_result.item);
    if (!file.isEmpty()) {
        // m_programFolder is joined without a separator, so it has to end with one.
        const QString path = theApp().m_programFolder + QStringLiteral("PreSetting/image/") + file;
        // Size-checked before decoding; a damaged file reads as missing.
        PictureCodec::readFile(QFile::encodeName(path).toStdString(), m_reference);
    }
    // A missing reference picture leaves its box empty and its zoom inactive.
    m_magnifiers[geo::ReferencePicture]->setEnabled(!m_reference.empty());
    // The detection and analysis zooms are enabled only when their matrices are non-empty.
    m_magnifiers[geo::DetectionPicture]->setEnabled(!m_result.detectionImage.empty());
    m_magnifiers[geo::AnalysisPicture]->setEnabled(!m_result.analysisImage.empty());
}

void CSingleReportDlg::layoutControls() {
    // The page is laid out as at least 900 x 620. On a smaller widget the children past its edge
    // are clipped rather than squeezed.
    const int w = std::max(width(), 900);
    const int h = std::max(height(), 620);

    // Member header across the top.
    static const int headerWidths[] = {70, 170, 60, 90, 60, 70};
    // The x positions run 30, 100, 290, 350, 460, 520, with a 20-pixel gap after each value label.
    int x = kMargin;
    for (int i = 0; i < 6; ++i) {
        m_header[i]->setGeometry(x, 12, headerWidths[i], kCaptionHeight);
        x += headerWidths[i] + (i % 2 ? 20 : 0);
    }

    // Left column: score ring, scale, products.
    m_scoreCaption->setGeometry(kMargin, 52, kLeftColumn, kCaptionHeight);
    m_scoreNumber->setGeometry(kMargin + (kLeftColumn - kScoreBox) / 2, 100, kScoreBox, kScoreBox);
    // The score with its ± between the ring's lower edge and the scale's
    // pointer, which stands above the scale.
    m_scoreSpread->setGeometry(kMargin, 250, kLeftColumn, 26);
    m_scale->setGeometry(kMargin, 300, kLeftColumn, 26);
    // While the animation runs the pointer follows m_value; once finished it follows the score.
    m_pointer->setGeometry(
        geo::pointerRect(m_scale->geometry(), m_finished ? m_result.score : m_value));
    const int buttonsTop = h - kMargin - kButton;
    m_productsCaption->setGeometry(kMargin, 330, kLeftColumn, kCaptionHeight);
    // With h = 620, buttonsTop is 550 and the list is max(104, 178) = 178 high. It is never
    // shorter than one 100-pixel tile row plus 4.
    m_productList->setGeometry(kMargin, 362, kLeftColumn,
                               std::max(kIconSpacing + 4, buttonsTop - 10 - 362));
    m_add->setGeometry(kMargin, buttonsTop, kButton, kButton);
    m_remove->setGeometry(kMargin + kButton + 12, buttonsTop, kButton, kButton);

    // Right area: the three pictures in a row at the bottom, texts above them.
    const int left = kMargin + kLeftColumn + 30;
    // With w = 900, left is 380, areaWidth is 490, pictureWidth is (490 - 40) / 3 = 150,
    // pictureHeight is 112 (4:3) and pictureTop is 620 - 30 - 28 - 112 = 450.
    const int areaWidth = w - left - kMargin;
    const int pictureWidth = (areaWidth - 40) / 3;
    const int pictureHeight = pictureWidth * 3 / 4;
    const int pictureTop = h - kMargin - kCaptionHeight - pictureHeight;
    // Left to right: reference, detection, analysis.
    const geo::Picture order[] = {geo::ReferencePicture, geo::DetectionPicture,
                                  geo::AnalysisPicture};
    for (int i = 0; i < 3; ++i) {
        // Boxes are 20 pixels apart; each caption sits 2 pixels under its box.
        const QRect box(left + i * (pictureWidth + 20), pictureTop, pictureWidth, pictureHeight);
        m_pictureBoxes[order[i]]->setGeometry(box);
        m_pictureCaptions[order[i]]->setGeometry(box.x(), box.y() + box.height() + 2, box.width(),
                                                 kCaptionHeight - 2);
        m_magnifiers[order[i]]->setGeometry(geo::magnifierRect(box));
        // raise keeps each magnifier above the sibling picture boxes.
        m_magnifiers[order[i]]->raise();
    }
    const int textBottom = pictureTop - 20;
    // With pictureTop 450, textBottom is 430 and each box gets (430 - 52 - 56 - 12) / 2 = 155. The
    // floor of 60 keeps both boxes usable on a short page.
    const int boxHeight = std::max(60, (textBottom - 52 - 2 * kCaptionHeight - 12) / 2);
    m_resultCaption->setGeometry(left, 52, 160, kCaptionHeight);
    m_resultBox->setGeometry(left, 52 + kCaptionHeight, areaWidth, boxHeight);
    const int suggestionTop = 52 + kCaptionHeight + boxHeight + 12;
    m_suggestionCaption->setGeometry(left, suggestionTop, 160, kCaptionHeight);
    m_suggestionBox->setGeometry(left, suggestionTop + kCaptionHeight, areaWidth, boxHeight);

    scalePictures();
}

void CSingleReportDlg::scalePictures() {
    for (int i = 0; i < 3; ++i) {
        const cv::Mat& source = picture(static_cast<geo::Picture>(i));
        const QSize size = m_pictureBoxes[i]->size();
        // Each cached image is cleared first, so an empty picture or an empty box leaves nothing
        // stale to paint.
        m_scaled[i] = QImage();
        if (source.empty() || size.isEmpty())
            continue;
        m_scaled[i] = QImage(size, QImage::Format_RGB32);
        m_scaled[i].fill(Qt::white);
        QPainter p(&m_scaled[i]);
        CvvImage holder;
        // The matrix is drawn over the whole box on a white image; white remains wherever
        // drawToRect leaves pixels untouched.
        holder.copyOf(source, 1);
        holder.drawToRect(p, QRect(QPoint(0, 0), size));
    }
}

const cv::Mat& CSingleReportDlg::picture(geo::Picture which) const {
    // The static empty Mat lets values outside the three still return a reference, which outlives
    // the call.
    static const cv::Mat none;
    switch (which) {
    case geo::AnalysisPicture:
        return m_result.analysisImage;
    case geo::DetectionPicture:
        return m_result.detectionImage;
    case geo::ReferencePicture:
        return m_reference;
    default:
        return none;
    }
}

QRect CSingleReportDlg::ringRect() const {
    return geo::ringSquare(m_scoreNumber->geometry());
}

void CSingleReportDlg::resizeEvent(QResizeEvent*) {
    layoutControls();
}

void CSingleReportDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background bitmap is stretched over the whole widget.
    if (!m_background.isNull())
        p.drawImage(rect(), m_background);

    // The reference picture does not depend on the capture, so it is drawn
    // even for a stored visit whose detection picture is missing.
    for (int i = 0; i < 3; ++i)
        if (!m_scaled[i].isNull())
            p.drawImage(m_pictureBoxes[i]->geometry().topLeft(), m_scaled[i]);

    p.setRenderHint(QPainter::Antialiasing);
    const QRect ring = ringRect();
    // The pen is centred on the ring's square, half of it inside.
    const QRectF path = QRectF(ring).adjusted(geo::kRingPen / 2.0, geo::kRingPen / 2.0,
                                              -geo::kRingPen / 2.0, -geo::kRingPen / 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(geo::ringBackgroundColour(), geo::kRingPen));
    p.drawEllipse(path);
    // After the finish, the ring uses ringValue of the score, the same target the timer steps
    // toward.
    const int shown = m_finished ? geo::ringValue(m_result.score) : m_value;
    // A shown value of 0 draws only the background ring.
    if (shown > 0) {
        p.setPen(QPen(geo::scoreColour(shown), geo::kRingPen, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(path, geo::arcStartSixteenths(), geo::arcSpanSixteenths(shown));
    }
    // The inner disc fills the number label's square. The label is a child widget painted after
    // this, so its text stays on top.
    p.setPen(geo::innerDiscColour());
    p.setBrush(geo::innerDiscColour());
    p.drawEllipse(m_scoreNumber->geometry());
}

void CSingleReportDlg::OnTimer() {
    const geo::AnimationStep step = geo::nextAnimationStep(m_value, geo::ringValue(m_result.score));
    if (step.finished) {
        finishAnimation();
        return;
    }
    m_value = step.value;
    m_pointer->setGeometry(geo::pointerRect(m_scale->geometry(), m_value));
    m_scoreNumber->setText(QString::number(m_value));
    // Only the ring's square is repainted on each tick.
    update(ringRect());
}

void CSingleReportDlg::finishAnimation() {
    m_timer->stop();
    m_finished = true;
    // The steps of two stop one short of an odd score; the pointer ends on
    // the score itself, like the ring.
    m_pointer->setGeometry(geo::pointerRect(m_scale->geometry(), m_result.score));
    m_scoreNumber->setText(QString::number(m_result.score));
    m_scoreSpread->setText(spreadText());
    for (CGdipButton* b : m_magnifiers)
        b->update();
    update(ringRect());
}

// Before the animation ends the spread is only stored; finishAnimation shows it.
void CSingleReportDlg::setSpread(int spread) {
    m_result.spread = spread;
    if (m_finished)
        m_scoreSpread->setText(spreadText());
}

QString CSingleReportDlg::spreadText() const {
    // kNoSpread shows as "72 ± –"; a measured spread of 5 gives "72 ± 5".
    const QString spread =
        m_result.spread == kNoSpread ? QStringLiteral("\u2013") : QString::number(m_result.spread);
    return QStringLiteral("%1 \u00b1 %2").arg(m_result.score).arg(spread);
}

void CSingleReportDlg::appendRecommendedProduct(const ProductRecord& product) {
    // The list widget is not touched here; rebuildProductList must run before the product appears.
    m_products.push_back(product);
}

void CSingleReportDlg::rebuildProductList() {
    m_productList->clear();
    for (const ProductRecord& product : m_products) {
        // completeBaseName drops only the last suffix: "cream.v2.png" gives "cream.v2".
        QString text = QFileInfo(product.picturePath).completeBaseName();
        // A product stored without a picture would otherwise be an empty tile.
        if (text.isEmpty())
            text = product.name;
        // Every rebuild decodes each product's picture again; a null icon leaves the tile with
        // text only.
        auto* entry = new QListWidgetItem(productThumbnail(product.picturePath), text);
        entry->setToolTip(product.name);
        m_productList->addItem(entry);
    }
}

void CSingleReportDlg::OnAddProduct() {
    CProductListDlg picker(*this, this);
    // The list is rebuilt only on Accepted; a cancelled picker leaves the tiles as they are.
    if (picker.exec() == QDialog::Accepted)
        rebuildProductList();
}

void CSingleReportDlg::OnRemoveProduct() {
    const QList<QListWidgetItem*> selected = m_productList->selectedItems();
    // The lowest selected row is taken, so one product is removed per click even with several
    // selected.
    int row = -1;
    for (QListWidgetItem* entry : selected) {
        const int r = m_productList->row(entry);
        if (row < 0 || r < row)
            row = r;
    }
    // No selection, or a row beyond m_products, shows the select-product tip and removes nothing.
    if (row < 0 || row >= static_cast<int>(m_products.size())) {
        DataTips::info("IDS_SELECT_PRODUCT");
        return;
    }
    m_products.erase(m_products.begin() + row);
    rebuildProductList();
}

void CSingleReportDlg::zoom(const cv::Mat& picture) {
    if (picture.empty())
        return;
    // The viewer is modal; zoom returns once it is closed.
    CImageViewDlg viewer(picture, this);
    viewer.exec();
}

void CSingleReportDlg::OnZoomReference() {
    zoom(m_reference);
}

void CSingleReportDlg::OnZoomDetection() {
    zoom(m_result.detectionImage);
}

void CSingleReportDlg::OnZoomAnalysis() {
    zoom(m_result.analysisImage);
}

geo::Picture CSingleReportDlg::pictureAt(const QPoint& point) const {
    // Each spot pairs a box's geometry with whether its picture has content.
    std::array<geo::PictureSpot, 3> spots;
    for (int i = 0; i < 3; ++i)
        spots[i] = {m_pictureBoxes[i]->geometry(), !picture(static_cast<geo::Picture>(i)).empty()};
    return geo::pictureAt(point, spots);
}

void CSingleReportDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // A value outside the three gives the empty Mat, and zoom ignores an empty picture.
    zoom(picture(pictureAt(event->position().toPoint())));
}
