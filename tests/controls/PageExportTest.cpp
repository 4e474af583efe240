// The page export shared by the comparison screen and the summary report:
// what each way out tells the operator, what reaches the paper and the PDF,
// and the print dialog without the options a salon cannot use.
#include "PageExport.h"
#include "CAboutDlg.h"
#include "CTessalyApp.h"
#include "PdfText.h"
#include "PicturePrinter.h"
#include "QtTranslations.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"
#include "VelatrixVersion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A landscape page with a name on it, a picture drawn much smaller than its
// own resolution, and a button that is not printed.
class SamplePage : public QWidget {
public:
    // A 600 x 400 landscape page; its 800 x 600 picture is drawn into 160 x 120, so a PDF that
    // keeps 800 x 600 stored it at its own resolution.
    SamplePage() {
        resize(600, 400);
        auto* name = new QLabel(QStringLiteral("Anna Lindqvist"), this);
        name->setGeometry(20, 20, 300, 30);
        button = new QPushButton(QStringLiteral("Print"), this);
        button->setGeometry(480, 340, 100, 40);
        picture = QImage(800, 600, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
    }
    QPushButton* button = nullptr;
    QImage picture;

protected:
    // The page paints white, so any spot left uncovered reads page white.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage(QRect(20, 80, 160, 120), picture);
    }
};

class PageExportTest : public ::testing::Test {
protected:
    // TipRecorder stores each tip in tips as its level, a colon and its text: 0 for success, 1 for
    // an error.
    PageExportTest() {
        TextLookup::chooseLanguageFile(2);
        TipRecorder::install(app, tips);
    }
    // Clearing the seams makes later tests use the real dialogs again.
    ~PageExportTest() override { PageExport::setSeamsForTesting({}); }

    // The page's callback hides the button while printing is true and shows it again on false.
    PageExport::Page page() {
        return {&sample, QStringLiteral("Report 2024-03-03 09:05"),
                [this](bool printing) { sample.button->setVisible(!printing); }};
    }

    TempProgramFolder dir{"Language"};
    CTessalyApp app{dir.path()};
    QStringList tips;
    SamplePage sample;
};

TEST_F(PageExportTest, PrintWithoutAnyPrinterSaysSoAndShowsNoDialog) {
    bool dialogShown = false;
    // The seams in order: the file chooser, the print dialog, the printer list.
    PageExport::setSeamsForTesting({{},
                                    [&](QPrinter&) {
                                        dialogShown = true;
                                        return true;
                                    },
                                    [] { return QList<PageExport::PrinterEntry>{}; }});
    // An empty printer list ends printing before the dialog is shown.
    EXPECT_FALSE(PageExport::print(page()));
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(tips, QStringList{"1:" + TextLookup::text("IDS_NO_PRINTER")});
    EXPECT_TRUE(TextLookup::text("IDS_NO_PRINTER").contains(QStringLiteral("PDF")));
}

TEST_F(PageExportTest, PrintSendsThePageWithoutItsButtonsUnderTheReportsName) {
    const QString out = dir.file("printed.pdf");
    bool buttonShownInDialog = true;
    QString jobTitle;
    QPageLayout::Orientation offered = QPageLayout::Portrait;
    PageExport::setSeamsForTesting(
        {{},
         [&](QPrinter& printer) {
             // Records what the page looks like while the dialog is open.
             buttonShownInDialog = sample.button->isVisibleTo(&sample);
             jobTitle = printer.docName();
             offered = printer.pageLayout().orientation();
             // Redirects the printer into a PDF file, so the printed output can be checked on
             // disk.
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(out);
             return true;
         },
         [] {
             return QList<PageExport::PrinterEntry>{{QStringLiteral("Front desk"), QPrinter::Idle}};
         }});
    sample.show();
    EXPECT_TRUE(PageExport::print(page()));
    EXPECT_EQ(jobTitle, QStringLiteral("Report 2024-03-03 09:05"));
    EXPECT_EQ(offered, QPageLayout::Landscape) << "a landscape page is offered landscape";
    EXPECT_TRUE(sample.button->isVisible()) << "the button is back after printing";
    EXPECT_TRUE(buttonShownInDialog) << "the picture was taken before the dialog";
    EXPECT_TRUE(QFile(out).size() > 0);
    EXPECT_TRUE(tips.isEmpty());

    // The printed picture itself has no button: its corner is page white.
    const QImage printed = PageExport::printPicture(page());
    // (530, 360) lies inside the button's rectangle, 480 to 579 by 340 to 379, so white there
    // means the button was hidden for the picture.
    EXPECT_EQ(QColor(printed.pixel(530, 360)), QColor(Qt::white));
    EXPECT_TRUE(sample.button->isVisible());

    PageExport::setSeamsForTesting(
        {{},
         [](QPrinter&) { return false; },
         [] {
             return QList<PageExport::PrinterEntry>{{QStringLiteral("Front desk"), QPrinter::Idle}};
         }});
    EXPECT_FALSE(PageExport::print(page())) << "cancel";
    EXPECT_TRUE(tips.isEmpty()) << "cancel says nothing";
}

TEST_F(PageExportTest, APrinterThatCannotTakeThePageGivesAnErrorTip) {
    PageExport::setSeamsForTesting(
        {{},
         [](QPrinter& printer) {
             // A file nobody can write stands for a refusing printer.
             printer.setOutputFormat(QPrinter::PdfFormat);
             // A path in a folder that does not exist, so writing the page fails.
             printer.setOutputFileName(QStringLiteral("/nonexistent-folder/out.pdf"));
             return true;
         },
         [] {
             return QList<PageExport::PrinterEntry>{{QStringLiteral("Front desk"), QPrinter::Idle}};
         }});
    EXPECT_FALSE(PageExport::print(page()));
    ASSERT_EQ(tips.size(), 1);
    // Only the start is compared, since the tip carries more after the message.
    EXPECT_TRUE(tips[0].startsWith("1:" + TextLookup::text("IDS_PRINT_FAILED")));
}

TEST(PageExportPrinter, PausedOrStoppedPrintersAreNamed) {
    TempProgramFolder dir{"Language"};
    CTessalyApp app{dir.path()};
    TextLookup::chooseLanguageFile(2);
    const struct {
        QPrinter::PrinterState state;
        bool named;
    } cases[] = {{QPrinter::Idle, false},
                 {QPrinter::Active, false},
                 {QPrinter::Error, true},
                 {QPrinter::Aborted, true}};
    for (const auto& c : cases) {
        // Idle and Active printers give a tip without the name; Error and Aborted name the printer
        // after the paused message.
        const QString tip = PageExport::printerTrouble(QStringLiteral("Front desk"), c.state);
        EXPECT_EQ(tip.contains(QStringLiteral("Front desk")), c.named) << int(c.state);
        if (c.named) {
            EXPECT_TRUE(tip.startsWith(TextLookup::text("IDS_PRINTER_PAUSED")));
        }
    }
}

TEST(PicturePrinterPlacement, KeepsThePicturesProportionsInTheChosenOrientation) {
    const struct {
        const char* name;
        QSize picture;
        QRect page;
        QRect expected;
    } cases[] = {
        {"landscape page", {1100, 700}, {0, 0, 2200, 1400}, {0, 0, 2200, 1400}},
        {"portrait page keeps it upright", {1000, 500}, {0, 0, 1000, 2000}, {0, 750, 1000, 500}},
        {"wider page centres it", {400, 300}, {0, 0, 1000, 300}, {300, 0, 400, 300}},
        {"empty picture", {0, 0}, {0, 0, 100, 100}, {}},
    };
    // Worked values: 1000 x 500 on a 1000 x 2000 page keeps its size and is centred at y = (2000 −
    // 500) / 2 = 750; 400 x 300 on 1000 x 300 gets x = (1000 − 400) / 2 = 300; 1100 x 700 doubles
    // to fill 2200 x 1400; an empty picture gives an empty rect.
    for (const auto& c : cases)
        EXPECT_EQ(PicturePrinter::fitOnPage(c.picture, c.page), c.expected) << c.name;
}

TEST_F(PageExportTest, PdfHoldsThePagesTextAndItsPictureAtItsOwnResolution) {
    const QString pdf = dir.file("Reports/report.pdf");
    QString proposedSeen;
    // The chooser returns the path without .pdf, yet the success tip and the file read below both
    // use report.pdf, so the extension is added and the Reports folder is created.
    PageExport::setSeamsForTesting({[&](QWidget*, const QString& proposed) {
                                        proposedSeen = proposed;
                                        return dir.file("Reports/report");
                                    },
                                    {},
                                    {}});
    ASSERT_TRUE(PageExport::exportPdf(page(), pdf));
    EXPECT_EQ(proposedSeen, pdf);
    EXPECT_EQ(tips, QStringList{"0:" + TextLookup::text("IDS_SAVE_SUCCESS") + " (" + pdf + ")"});

    const QString text = PdfText::text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Anna Lindqvist"))) << text.toStdString();
    // The button's caption is absent, so it was hidden while the document was drawn.
    EXPECT_FALSE(text.contains(QStringLiteral("Print"))) << "no button in the document";
    const QSizeF size = PdfText::pageSize(pdf);
    EXPECT_GT(size.width(), size.height()) << "landscape page, landscape document";
    // The picture is embedded at 800 x 600, not at the 160 x 120 it is drawn at.
    EXPECT_TRUE(PdfText::pictureSizes(pdf).contains(QSize(800, 600)));
    EXPECT_TRUE(sample.button->isVisibleTo(&sample));

    tips.clear();
    // An empty path from the chooser is a cancel, which says nothing.
    PageExport::setSeamsForTesting({[](QWidget*, const QString&) { return QString(); }, {}, {}});
    EXPECT_FALSE(PageExport::exportPdf(page(), pdf)) << "cancel";
    EXPECT_TRUE(tips.isEmpty());
}

TEST_F(PageExportTest, BitmapAndPdfThatCannotBeWrittenGiveAnErrorTipNamingTheFile) {
    // A file named Blocked stands where a folder is needed, so nothing can be written beneath it.
    dir.write("Blocked", "a file where a folder belongs");
    EXPECT_TRUE(
        PageExport::saveBitmap(sample.grab().toImage(), dir.file("Blocked/page.bmp")).isEmpty());
    PageExport::setSeamsForTesting(
        {[&](QWidget*, const QString& proposed) { return proposed; }, {}, {}});
    EXPECT_FALSE(PageExport::exportPdf(page(), dir.file("Blocked/page.pdf")));
    // Two error tips: the bitmap one names the Blocked folder, the PDF one names the file.
    ASSERT_EQ(tips.size(), 2);
    EXPECT_TRUE(tips[0].startsWith("1:") && tips[0].contains(dir.file("Blocked")));
    EXPECT_TRUE(tips[1].startsWith("1:") && tips[1].contains(dir.file("Blocked/page.pdf")));

    tips.clear();
    // The missing folder a is created, so the save succeeds.
    const QString saved = PageExport::saveBitmap(sample.grab().toImage(), dir.file("a/page.bmp"));
    EXPECT_EQ(saved, dir.file("a/page.bmp"));
    EXPECT_EQ(tips, QStringList{"0:" + TextLookup::text("IDS_SAVE_SUCCESS") + " (" + saved + ")"});
}

// The properties dialog Qt builds for a CUPS printer, in miniature: the page
// tab stays, job options and driver settings go, also when the dialog is
// built anew after the dialog was opened.
TEST(PrintDialogTrim, KeepsPaperAndOrientationOnly) {
    QDialog printDialog;
    // The trim is installed before any properties dialog exists, so dialogs added later are
    // trimmed too.
    PageExport::trimPrintDialog(&printDialog);
    auto addProperties = [&] {
        auto* properties = new QDialog(&printDialog);
        auto* tabs = new QTabWidget(properties);
        tabs->setObjectName(QStringLiteral("tabs"));
        for (const char* name : {"tabPage", "QCupsJobWidget", "cupsPropertiesPage"}) {
            auto* page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            tabs->addTab(page, QString::fromLatin1(name));
        }
        return tabs;
    };
    QTabWidget* tabs = addProperties();
    // Showing the properties dialog is what triggers the trim, leaving only the page tab.
    tabs->parentWidget()->show();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("tabPage"));
    tabs->parentWidget()->hide();
}

TEST(QtTranslations, QtsOwnDialogTextsFollowTheLanguage) {
    const QString english = QStringLiteral("&Print");
    // Languages 0 and 1 load Qt's own translations, which need that package installed.
    ASSERT_TRUE(QtTranslations::apply(0)) << "qt6-translations-l10n is needed";
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "&Print"), english);
    ASSERT_TRUE(QtTranslations::apply(1));
    const QString traditional = QCoreApplication::translate("QPrintDialog", "&Print");
    EXPECT_NE(traditional, english);
    // Language 2 puts back the untranslated English texts for later tests.
    QtTranslations::apply(2);
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "&Print"), english);
}

TEST(AboutBox, NamesTheProgramItsBuiltVersionAndTheLibraryLicences) {
    TempProgramFolder dir{"Language"};
    CTessalyApp app{dir.path()};
    TextLookup::chooseLanguageFile(2);
    // An empty version would make the endsWith check below pass trivially.
    ASSERT_FALSE(QString::fromLatin1(VELATRIX_VERSION).isEmpty());
    CAboutDlg box;
    EXPECT_EQ(box.findChild<QLabel*>("aboutName")->text(), TextLookup::text("IDS_APP_NAME"));
    EXPECT_TRUE(box.findChild<QLabel*>("aboutVersion")->text().endsWith(VELATRIX_VERSION));
    const QString licences = box.findChild<QLabel*>("aboutLicences")->text();
    for (const char* expected :
         {"Qt", "LGPL", "OpenCV", "Apache License 2.0", "libjpeg-turbo", "SQLite", "public domain"})
        EXPECT_TRUE(licences.contains(QString::fromLatin1(expected))) << expected;

    // Saves a picture of the box to the artifacts folder.
    box.grab().save(TempProgramFolder::artifactsFolder() + "about_box.png");
    // Escape ends the box's modal loop once exec has started it.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    box.exec();
    EXPECT_FALSE(box.isVisible());
}

} // namespace
