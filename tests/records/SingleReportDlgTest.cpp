// The single-item report page, offscreen, in a temporary program folder with
// the shipped texts, skin pictures and reference pictures. Tips go through the
// application state, where the tests catch them.
#include "CImageViewDlg.h"
#include "CMyListCtrl.h"
#include "CProductListDlg.h"
#include "CSingleReportDlg.h"
#include "CTessalyApp.h"
#include "CurrentMember.h"
#include "MemberRecord.h"
#include "ProductTable.h"
#include "SingleReportGeometry.h"
#include "SingleReportIds.h"
#include "SyntheticSkin.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace geo = SingleReportGeometry;

namespace {

// OpenCV scalars are in blue, green, red order, and fromBgr turns them into Qt colours for
// comparing grabbed pixels. The three colours differ strongly, so each picture box can be told
// apart by its centre pixel.
const cv::Scalar kDetectionBgr(200, 60, 20); // a blue picture
const cv::Scalar kAnalysisBgr(30, 40, 220);  // a red picture
const cv::Scalar kReferenceBgr(40, 190, 60); // a green picture

// A 640 x 480 picture of 8-bit, three-channel pixels, all one colour.
cv::Mat solid(const cv::Scalar& bgr) {
    return cv::Mat(480, 640, CV_8UC3, bgr);
}

// True when red, green and blue each differ by at most tolerance; alpha is not compared.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Reverses the channel order: the Scalar's element 2 is red and element 0 is blue.
QColor fromBgr(const cv::Scalar& bgr) {
    return QColor(int(bgr[2]), int(bgr[1]), int(bgr[0]));
}

// Formats a colour for failure messages, for example rgb(30,40,220).
std::string describe(const QColor& c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

// Each test runs in a fresh program folder with its own application, which uses the chosen
// language file and records every tip into tips.
class SingleReportDlgTest : public ::testing::Test {
protected:
    // folder is declared before app, so it is built first and its path exists when app receives
    // it. Swapping the two member declarations would hand app a folder that is not yet built.
    SingleReportDlgTest() : folder({"Language", "icons", "PreSetting"}), app(folder.path()) {
        TextLookup::chooseLanguageFile(2);
        TipRecorder::install(app, tips);
    }
    // Tests point CurrentMember at a local MemberRecord. Clearing it here keeps the next test from
    // seeing a pointer to a destroyed record.
    ~SingleReportDlgTest() override { CurrentMember::set(nullptr); }

    // Overwrites one reference picture under PreSetting/image with a solid colour. encodeName
    // turns the path into the file system's byte form for OpenCV.
    void writeReference(const QString& file, const cv::Scalar& bgr) {
        const QString path = folder.file("PreSetting/image/" + file);
        ASSERT_TRUE(cv::imwrite(QFile::encodeName(path).toStdString(), solid(bgr)));
    }

    // Builds the page with fixed result and suggestion texts and no parent. It is sized 1100 x 720
    // and shown, so its controls have their laid-out geometry. The caller owns the page.
    std::unique_ptr<CSingleReportDlg> page(int item, int score, const cv::Mat& detection,
                                           const cv::Mat& analysis) {
        auto p = std::make_unique<CSingleReportDlg>(
            item, score, detection, analysis, QStringLiteral("Fine lines around the eyes."),
            QStringLiteral("Use a rich night cream."), nullptr);
        p->resize(1100, 720);
        p->show();
        return p;
    }

    // Processes events until the count-up animation reports that it is done, and fails after 5 s.
    static void finish(CSingleReportDlg& p) {
        QTRY_VERIFY_WITH_TIMEOUT(p.animationFinished(), 5000);
    }

    // Controls are found by object name, which is their id written as a decimal number. A missing
    // control fails the test and yields nullptr.
    template <class T = QWidget> static T* control(QWidget* page, int id) {
        T* c = page->findChild<T*>(QString::number(id));
        EXPECT_NE(c, nullptr) << id;
        return c;
    }

    static QColor pixelAt(const QImage& image, const QPoint& point) {
        return image.pixelColor(point);
    }

    // A point on the middle of the ring's pen, `degrees` clockwise from twelve.
    static QPoint ringPoint(CSingleReportDlg& p, double degrees) {
        const QRect square = geo::ringSquare(control(&p, 1264)->geometry());
        // The radius is half the ring square's width less half the pen, which puts the point on
        // the pen's centre line. With degrees 90, sin is 1 and cos is 0, so the point lies radius
        // to the right of the centre, at three o'clock. Screen y grows downward, hence the minus
        // that puts zero degrees at twelve.
        const double radius = square.width() / 2.0 - geo::kRingPen / 2.0;
        const double a = degrees * std::numbers::pi / 180.0;
        const QPointF centre = QRectF(square).center();
        return QPointF(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a))
            .toPoint();
    }

    // Runs a modal dialog's handling as soon as the next one opens.
    static void whenModalOpens(std::function<void(QWidget*)> handle) {
        // A zero-delay timer fires on the next pass of an event loop. Opening a modal dialog runs
        // that dialog's own loop, so the timer fires while the dialog is active. If no modal is
        // open by then, handle is never called.
        QTimer::singleShot(0, [handle] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal)
                handle(modal);
        });
    }

    TempProgramFolder folder;
    CTessalyApp app;
    QStringList tips;
};

// ---- score ring, number and pointer -----------------------------------------

TEST_F(SingleReportDlgTest, FinishedRingShowsTheExactScoreInItsColour) {
    // Score 0 draws no arc, 87 draws a partial arc and 100 draws a full circle.
    for (const int score : {0, 87, 100}) {
        SCOPED_TRACE(score);
        auto p = page(2, score, solid(kDetectionBgr), solid(kAnalysisBgr));
        finish(*p);
        EXPECT_EQ(control<QLabel>(p.get(), 1264)->text(), QString::number(score));
        const QRect scale = control(p.get(), 1265)->geometry();
        // The pointer's place on the scale bar must be exactly what geo::pointerRect gives for the
        // score.
        EXPECT_EQ(control(p.get(), 1273)->geometry(), geo::pointerRect(scale, score));

        const QImage shot = p->grab().toImage();
        const QColor arc = geo::scoreColour(score);
        if (score == 0) {
            // No arc at all: the top of the ring is the light background ring.
            EXPECT_FALSE(near(pixelAt(shot, ringPoint(*p, 3)), geo::scoreColour(0), 60));
            continue;
        }
        // Three degrees in lies just after the arc's start, so it falls inside any nonzero arc.
        EXPECT_TRUE(near(pixelAt(shot, ringPoint(*p, 3)), arc, 4))
            << describe(pixelAt(shot, ringPoint(*p, 3)));
        // The arc runs clockwise from twelve at 3.6 degrees per point. For 87 it ends at 313.2, so
        // 309.2 must be in the score colour and 319.2 must not.
        const double end = score * 3.6;
        EXPECT_TRUE(near(pixelAt(shot, ringPoint(*p, end - 4)), arc, 4));
        if (score < 100) { // past the arc's end the ring is not the score colour
            EXPECT_FALSE(near(pixelAt(shot, ringPoint(*p, end + 6)), arc, 30));
        }
        // The inner disc covers the middle.
        EXPECT_TRUE(near(pixelAt(shot, control(p.get(), 1264)->geometry().center() + QPoint(0, 40)),
                         geo::innerDiscColour(), 2));
    }
    // Score 100 closes the circle in the green of the top of the scale, and the
    // pointer stands at the bar's right end.
    auto full = page(0, 100, solid(kDetectionBgr), solid(kAnalysisBgr));
    finish(*full);
    const QImage shot = full->grab().toImage();
    // 357 degrees lies 3 degrees before twelve, a point reached only when the arc closes the whole
    // circle.
    EXPECT_TRUE(near(pixelAt(shot, ringPoint(*full, 357)), QColor(0, 206, 60), 4));
    const QRect scale = control(full.get(), 1265)->geometry();
    // The pointer's left edge sits at x + width of the scale, one pixel past the bar's last
    // column.
    EXPECT_EQ(control(full.get(), 1273)->x(), scale.x() + scale.width());
}

// Under the ring, once it reaches the score: the score with its ±, or a dash
// for a single-frame capture; the text sits between the ring and the scale's
// pointer.
TEST_F(SingleReportDlgTest, SpreadShowsUnderTheRingOnceTheScoreIsReached) {
    // A measured spread of 4, and kNoSpread, which shows as a dash.
    for (const auto& [spread, shown] :
         {std::pair{4, "52 \u00b1 4"}, {kNoSpread, "52 \u00b1 \u2013"}}) {
        auto p = page(0, 52, solid(kDetectionBgr), solid(kAnalysisBgr));
        p->setSpread(spread);
        QLabel* label = control<QLabel>(p.get(), SingleReportIds::kScoreSpread);
        // The label stays blank until the animation ends.
        EXPECT_TRUE(label->text().isEmpty());
        finish(*p);
        EXPECT_EQ(label->text(), QString::fromUtf8(shown));
        // The label must start at least kRingMargin below the ring and end above the pointer.
        EXPECT_GE(label->y(), control(p.get(), 1264)->geometry().bottom() + geo::kRingMargin);
        EXPECT_LT(label->geometry().bottom(), control(p.get(), 1273)->y())
            << "clear of the pointer";
    }
}

TEST_F(SingleReportDlgTest, AnimationCountsUpToTheScoreAndNeverPastIt) {
    auto p = page(3, 41, solid(kDetectionBgr), solid(kAnalysisBgr));
    // Right after construction, the count-up has not finished.
    EXPECT_FALSE(p->animationFinished());
    QList<int> seen;
    QLabel* number = control<QLabel>(p.get(), 1264);
    // The comma expression records the number shown at each poll and then checks for the end.
    // QTRY_VERIFY_WITH_TIMEOUT keeps polling, with events processed between tries, for up to 5 s.
    QTRY_VERIFY_WITH_TIMEOUT((seen << number->text().toInt(), p->animationFinished()), 5000);
    for (int shown : std::as_const(seen))
        EXPECT_LE(shown, 41);
    // More than three samples means the animation lasted across several polls instead of showing
    // 41 at once.
    EXPECT_GT(seen.size(), 3) << "the ring counts up rather than jumping to the score";
    EXPECT_EQ(number->text(), "41");
}

// 180 lies beyond the 0-100 scale. The number shows it unchanged, while the pointer stops at the
// bar's right end, the same place as for 100.
TEST_F(SingleReportDlgTest, StoredScoreOutsideTheScaleKeepsTheRingAndPointerOnIt) {
    auto p = page(1, 180, solid(kDetectionBgr), solid(kAnalysisBgr));
    finish(*p);
    EXPECT_EQ(control<QLabel>(p.get(), 1264)->text(), "180");
    const QRect scale = control(p.get(), 1265)->geometry();
    EXPECT_EQ(control(p.get(), 1273)->x(), scale.x() + scale.width());
}

// ---- header, texts, pictures ---------------------------------------------------

TEST_F(SingleReportDlgTest, MemberHeaderShowsTheCurrentMemberOrTheGuestWords) {
    {
        // Kept in its own block, so the guest page is destroyed before a member is chosen.
        auto guest = page(0, 50, solid(kDetectionBgr), solid(kAnalysisBgr));
        // With no member chosen, the name shows Customer and sex and age each show a dash.
        EXPECT_EQ(control<QLabel>(guest.get(), 1106)->text(), "Customer");
        EXPECT_EQ(control<QLabel>(guest.get(), 1108)->text(), "-");
        EXPECT_EQ(control<QLabel>(guest.get(), 1110)->text(), "-");
        EXPECT_EQ(control<QLabel>(guest.get(), 1101)->text(), TextLookup::text("IDS_MEMBER_NAME"));
    }
    // member is declared before chosen, so the page is destroyed first at the end of the test. The
    // fixture's destructor then clears the pointer.
    MemberRecord member;
    member.selected = 1;
    member.name = QStringLiteral("Lin Mei");
    member.sex = QStringLiteral("Female");
    member.age = QStringLiteral("34");
    CurrentMember::set(&member);
    auto chosen = page(0, 50, solid(kDetectionBgr), solid(kAnalysisBgr));
    EXPECT_EQ(control<QLabel>(chosen.get(), 1106)->text(), "Lin Mei");
    EXPECT_EQ(control<QLabel>(chosen.get(), 1108)->text(), "Female");
    EXPECT_EQ(control<QLabel>(chosen.get(), 1110)->text(), "34");
}

TEST_F(SingleReportDlgTest, GradedTextsFillTheReadOnlyBoxes) {
    auto p = page(4, 72, solid(kDetectionBgr), solid(kAnalysisBgr));
    auto* result = control<QPlainTextEdit>(p.get(), 1262);
    auto* suggestion = control<QPlainTextEdit>(p.get(), 1268);
    EXPECT_EQ(result->toPlainText(), "Fine lines around the eyes.");
    EXPECT_EQ(suggestion->toPlainText(), "Use a rich night cream.");
    EXPECT_TRUE(result->isReadOnly());
    EXPECT_TRUE(suggestion->isReadOnly());

    // The page's colour table: light grey boxes with near-black text, the
    // product list a shade darker, the score caption on white.
    const QImage shot = p->grab().toImage();
    // A point 6 px inside a control's bottom-right corner, where no text is drawn, taken in the
    // page's coordinates.
    const auto blankCorner = [](QWidget* w) { return w->geometry().bottomRight() - QPoint(6, 6); };
    EXPECT_EQ(pixelAt(shot, blankCorner(result)), QColor(245, 245, 245));
    EXPECT_EQ(pixelAt(shot, blankCorner(suggestion)), QColor(245, 245, 245));
    EXPECT_EQ(result->palette().color(QPalette::Text), QColor(20, 20, 20));
    EXPECT_EQ(pixelAt(shot, blankCorner(control(p.get(), 1102))), QColor(244, 244, 244));
    EXPECT_EQ(pixelAt(shot, blankCorner(control(p.get(), 1259))), QColor(Qt::white));
    EXPECT_EQ(control<QLabel>(p.get(), 1264)->palette().color(QPalette::WindowText),
              QColor(80, 80, 80));
}

// Item 5 must read hxs.jpg. yz.jpg is written black, so a page that picked it would show black in
// the reference box.
TEST_F(SingleReportDlgTest, PicturesAreTheItemsOwnCopiesAndItem5UsesItsOwnReferenceFile) {
    writeReference("hxs.jpg", kReferenceBgr);
    writeReference("yz.jpg", cv::Scalar(0, 0, 0)); // the visit stem must not be used
    cv::Mat detection = solid(kDetectionBgr);
    cv::Mat analysis = solid(kAnalysisBgr);
    auto p = page(5, 64, detection, analysis);
    // The main window's pictures change after the page was made.
    detection.setTo(cv::Scalar::all(0));
    analysis.setTo(cv::Scalar::all(255));
    p->resize(1000, 700); // the pictures are scaled again, from the page's copies

    const QImage shot = p->grab().toImage();
    const QPoint detectionCentre = control(p.get(), 1270)->geometry().center();
    const QPoint analysisCentre = control(p.get(), 1261)->geometry().center();
    const QPoint referenceCentre = control(p.get(), 1260)->geometry().center();
    EXPECT_TRUE(near(pixelAt(shot, detectionCentre), fromBgr(kDetectionBgr), 6))
        << describe(pixelAt(shot, detectionCentre));
    EXPECT_TRUE(near(pixelAt(shot, analysisCentre), fromBgr(kAnalysisBgr), 6));
    // The reference picture passed through a JPEG file, which is lossy, so it is compared with a
    // wider tolerance.
    EXPECT_TRUE(near(pixelAt(shot, referenceCentre), fromBgr(kReferenceBgr), 10))
        << describe(pixelAt(shot, referenceCentre));
    EXPECT_TRUE(p->hasReferencePicture());
}

// Deletes the background bitmap and every reference picture after the first paint, then repaints.
// An identical grab means painting draws only from what was loaded earlier.
TEST_F(SingleReportDlgTest, PaintingReadsNoFile) {
    auto p = page(0, 90, solid(kDetectionBgr), solid(kAnalysisBgr));
    finish(*p);
    const QImage before = p->grab().toImage();
    ASSERT_TRUE(QFile::remove(folder.file("icons/singlereport_bk.bmp")));
    ASSERT_TRUE(QDir(folder.file("PreSetting/image")).removeRecursively());
    p->update();
    EXPECT_EQ(p->grab().toImage(), before) << "the background and pictures were read when shown";
}

// With sb.jpg gone, item 3 has no reference picture. Its magnifier 1209 is disabled while the
// detection magnifier 1210 stays enabled, and the reference box answers NoPicture.
TEST_F(SingleReportDlgTest, MissingReferencePictureLeavesItsBoxEmptyAndItsZoomInactive) {
    ASSERT_TRUE(QFile::remove(folder.file("PreSetting/image/sb.jpg")));
    auto p = page(3, 75, solid(kDetectionBgr), solid(kAnalysisBgr));
    EXPECT_FALSE(p->hasReferencePicture());
    EXPECT_FALSE(control<QAbstractButton>(p.get(), 1209)->isEnabled());
    EXPECT_TRUE(control<QAbstractButton>(p.get(), 1210)->isEnabled());
    EXPECT_EQ(p->pictureAt(control(p.get(), 1260)->geometry().center()), geo::NoPicture);

    // A stored visit with a picture missing: that box is empty too.
    auto partial = page(6, 75, cv::Mat(), solid(kAnalysisBgr));
    // An empty cv::Mat for the detection picture disables its magnifier and makes its box give
    // NoPicture, while the analysis box still answers.
    EXPECT_FALSE(control<QAbstractButton>(partial.get(), 1210)->isEnabled());
    EXPECT_EQ(partial->pictureAt(control(partial.get(), 1270)->geometry().center()),
              geo::NoPicture);
    EXPECT_EQ(partial->pictureAt(control(partial.get(), 1261)->geometry().center()),
              geo::AnalysisPicture);
}

TEST_F(SingleReportDlgTest, DoubleClickOnAPictureOpensTheViewerAndElsewhereNothing) {
    auto p = page(7, 66, solid(kDetectionBgr), solid(kAnalysisBgr));
    struct Case {
        const char* what;
        QPoint point;
        bool opens;
    };
    const std::vector<Case> cases{
        {"analysis picture", control(p.get(), 1261)->geometry().center(), true},
        {"detection picture", control(p.get(), 1270)->geometry().center(), true},
        {"reference picture", control(p.get(), 1260)->geometry().center(), true},
        {"blank page", QPoint(p->width() - 5, 5), false},
    };
    for (const Case& c : cases) {
        bool opened = false;
        // Armed before each double click. The handler closes the viewer so that the dialog's loop
        // ends and the click returns.
        whenModalOpens([&opened](QWidget* modal) {
            opened = qobject_cast<CImageViewDlg*>(modal) != nullptr;
            modal->close();
        });
        QTest::mouseDClick(p.get(), Qt::LeftButton, {}, c.point);
        // When nothing opened, the pending timer fires here and finds no modal, so it cannot spill
        // into the next case.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, c.opens) << c.what;
    }
}

TEST_F(SingleReportDlgTest, MagnifierButtonsSitOnTheirPicturesAndOpenTheViewer) {
    auto p = page(2, 66, solid(kDetectionBgr), solid(kAnalysisBgr));
    // Each pair is a magnifier id and the picture it zooms: 1209 with reference box 1260, 1210
    // with detection box 1270, and 1211 with analysis box 1261.
    const std::vector<std::pair<int, int>> pairs{{1209, 1260}, {1210, 1270}, {1211, 1261}};
    for (const auto& [button, picture] : pairs) {
        auto* b = control<QAbstractButton>(p.get(), button);
        // Each magnifier must sit exactly where geo::magnifierRect places it on its picture.
        EXPECT_EQ(b->geometry(), geo::magnifierRect(control(p.get(), picture)->geometry()));
        bool opened = false;
        whenModalOpens([&opened](QWidget* modal) {
            opened = qobject_cast<CImageViewDlg*>(modal) != nullptr;
            modal->close();
        });
        b->click();
        EXPECT_TRUE(opened) << button;
    }
}

// ---- recommended products ------------------------------------------------------

class SingleReportProductsTest : public SingleReportDlgTest {
protected:
    // Stores one product, Rose serum, in the application's product table with a solid 120 x 60
    // picture, so the picker has a row to choose.
    void SetUp() override {
        const QString picture = folder.file("rose.png");
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 90));
        ASSERT_TRUE(image.save(picture));
        ProductTable table(app);
        ASSERT_TRUE(table.open());
        ProductRecord rose;
        rose.type = "Serum";
        rose.name = "Rose serum";
        rose.model = "R1";
        rose.price = "99";
        rose.picturePath = picture;
        ASSERT_EQ(table.add(rose), DataResult::Ok);
    }

    // Presses add, and picks the first product in the picker.
    static void addFirstProduct(CSingleReportDlg& p) {
        // Inside the picker, row 0 is selected and the picker's own control 1207 is pressed to
        // confirm. The handler is armed before the page's add button opens the picker.
        whenModalOpens([](QWidget* modal) {
            auto* picker = qobject_cast<CProductListDlg*>(modal);
            ASSERT_NE(picker, nullptr);
            ASSERT_FALSE(picker->products().isEmpty());
            picker->list()->SetSelectedRow(0);
            control<QAbstractButton>(picker, 1207)->click();
        });
        control<QAbstractButton>(&p, 1207)->click();
    }

    // Returns the texts of the page's product list 1102, in list order.
    static QStringList listed(CSingleReportDlg& p) {
        QStringList texts;
        auto* list = control<QListWidget>(&p, 1102);
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
};

TEST_F(SingleReportProductsTest, TheSameProductAddedTwiceIsListedTwice) {
    auto p = page(1, 70, solid(kDetectionBgr), solid(kAnalysisBgr));
    addFirstProduct(*p);
    addFirstProduct(*p);
    // Adding one product twice gives two equal records; nothing is merged.
    ASSERT_EQ(p->products().size(), 2u);
    EXPECT_EQ(p->products()[0], p->products()[1]);
    EXPECT_EQ(p->products()[0].name, "Rose serum");
    // Each row is labelled with the stem of its product's picture file, here rose, and carries an
    // icon of 80 x 80.
    const QString stem = QFileInfo(p->products()[0].picturePath).completeBaseName();
    EXPECT_EQ(listed(*p), QStringList({stem, stem}));
    auto* list = control<QListWidget>(p.get(), 1102);
    EXPECT_FALSE(list->item(0)->icon().isNull());
    EXPECT_EQ(list->item(0)->icon().availableSizes().value(0), QSize(80, 80));
}

TEST_F(SingleReportProductsTest, RemoveTakesTheSelectedProductOrTellsTheOperatorToChoose) {
    auto p = page(1, 70, solid(kDetectionBgr), solid(kAnalysisBgr));
    ProductRecord other;
    other.name = "Night cream";
    other.picturePath = folder.file("PreSetting/product_image/night.jpg"); // not there
    // Appended directly, so it becomes row 0, ahead of the product added through the picker.
    p->appendRecommendedProduct(other);
    addFirstProduct(*p);
    ASSERT_EQ(p->products().size(), 2u);
    auto* list = control<QListWidget>(p.get(), 1102);
    // A product whose picture cannot be read is listed by its text alone.
    EXPECT_EQ(list->item(0)->text(), "night");
    EXPECT_TRUE(list->item(0)->icon().isNull());

    // With nothing selected, remove only records the select-product tip with prefix 2: and keeps
    // both products.
    list->clearSelection();
    control<QAbstractButton>(p.get(), 1208)->click();
    EXPECT_EQ(tips, QStringList{"2:" + TextLookup::text("IDS_SELECT_PRODUCT")});
    EXPECT_EQ(p->products().size(), 2u);

    // Selecting row 0, Night cream, removes just that product from both the records and the list.
    list->item(0)->setSelected(true);
    control<QAbstractButton>(p.get(), 1208)->click();
    ASSERT_EQ(p->products().size(), 1u);
    EXPECT_EQ(p->products()[0].name, "Rose serum");
    EXPECT_EQ(list->count(), 1);
}

// ---- a look at the page --------------------------------------------------------

TEST_F(SingleReportDlgTest, ScreenshotsForPeopleToLookAt) {
    // Writes page images for item 2 with score 87 and item 5 with score 43 to the artifacts
    // folder, using the synthetic skin as the detection picture. The test checks only that each
    // save succeeds.
    writeReference("xw.jpg", kReferenceBgr);
    for (const int item : {2, 5}) {
        auto p = page(item, item == 2 ? 87 : 43, syntheticSkin(), solid(kAnalysisBgr));
        finish(*p);
        const QString file =
            TempProgramFolder::artifactsFolder() + QStringLiteral("single_report_%1.png").arg(item);
        QDir().mkpath(TempProgramFolder::artifactsFolder());
        EXPECT_TRUE(p->grab().save(file));
    }
}

} // namespace
