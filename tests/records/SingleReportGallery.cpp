// Not a test: shows the single-item report page on sample pictures, with a
// member and three recommended products picked through the real picker, so
// that it can be looked at (under Xvfb, with a screenshot); closes after a while.
//   single_report_gallery [item] [score] [en|zh] [ms]
//   single_report_gallery main [menu id] [en|zh] [ms]   (the page inside the main window)
#include "CGdipButton.h"
#include "CMainDlg.h"
#include "CMyListCtrl.h"
#include "CProductListDlg.h"
#include "CSingleReportDlg.h"
#include "CTessalyApp.h"
#include "CTipDlg.h"
#include "CurrentMember.h"
#include "MemberRecord.h"
#include "ProductPickerIds.h"
#include "ProductTable.h"
#include "SharedFonts.h"
#include "SyntheticSkin.h"
#include "TextLookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

void makePicture(const QString& path, const cv::Scalar& colour) {
    cv::Mat image(600, 800, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(image, {300, 120}, {500, 520}, colour, cv::FILLED);
    cv::circle(image, {400, 110}, 60, colour * 0.8, cv::FILLED, cv::LINE_AA);
    cv::imwrite(QFile::encodeName(path).toStdString(), image);
}

// The analysis picture: the capture with a few marks as an analysis draws them.
cv::Mat marked(const cv::Mat& capture) {
    cv::Mat result = capture.clone();
    for (int i = 0; i < 12; ++i)
        cv::circle(result, {60 + 47 * i, 90 + (i * 131) % 300}, 14, cv::Scalar(0, 0, 255), 2,
                   cv::LINE_AA);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // std::atoi gives 0 for text that is not a number, so a first argument of "main" leaves item
    // at 0; that path returns before item or score is used. Without arguments the page shows item
    // 2 with score 87 for 4000 ms.
    const int item = argc > 1 ? std::atoi(argv[1]) : 2;
    const int score = argc > 2 ? std::atoi(argv[2]) : 87;
    // Any language word other than "zh", or none, gives the English index.
    const bool chinese = argc > 3 && QByteArray(argv[3]) == "zh";
    const int ms = argc > 4 ? std::atoi(argv[4]) : 4000;

    // QTemporaryDir deletes its folder when main returns, so the copied resources and the
    // generated product pictures last only for this run.
    QTemporaryDir folder;
    const QString built = QStringLiteral(VELATRIX_GALLERY_PROGRAM_DIR);
    // QProcess::execute waits for cp to finish, so the Language, icons and PreSetting folders are
    // in the temporary folder before the app below is rooted there.
    QProcess::execute(QStringLiteral("cp"),
                      {QStringLiteral("-r"), built + "/Language", built + "/icons",
                       built + "/PreSetting", folder.path()});
    // Maps the font family the interface asks for to fonts that may be installed on the test
    // machine, so CJK text still renders.
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), {QStringLiteral("Noto Sans CJK SC"),
                                                            QStringLiteral("WenQuanYi Micro Hei")});
    CTessalyApp app(folder.path());
    app.setTipHandler([](const QString& text, int kind) { CTipDlg::Show(text, kind); });
    // The language index is set first because the language file and the shared fonts below are
    // both chosen from it.
    app.m_languageIndex = chinese ? 0 : 2;
    TextLookup::chooseLanguageFile(app.m_languageIndex);
    SharedFonts::rebuild(app.m_languageIndex);

    {
        // The enclosing scope destroys the table before any page is built; the three records stay
        // in the program folder's database.
        ProductTable products(app);
        products.open();
        const QStringList names{"Hydrating Serum", "Calming Toner", "Night Cream"};
        for (int i = 0; i < names.size(); ++i) {
            ProductRecord p;
            p.type = "Skin care";
            p.name = names[i];
            p.model = QString("VX-%1").arg(100 + i);
            p.price = QString::number(180 + 40 * i);
            // The picture is named after the product with spaces removed, e.g.
            // "HydratingSerum.jpg"; the extension makes OpenCV write a JPEG.
            const QString pic = folder.filePath(QString("%1.jpg").arg(names[i]).remove(' '));
            // Colours step per product: i=0 gives (200,120,230), i=2 gives (80,200,170); prices
            // run 180, 220, 260 and models VX-100 to VX-102.
            makePicture(pic, cv::Scalar(200 - 60 * i, 120 + 40 * i, 230 - 30 * i));
            p.picturePath = pic;
            products.add(p);
        }
    }

    MemberRecord member;
    member.selected = 1;
    member.name = chinese ? QStringLiteral("王芳") : QStringLiteral("Anna Smith");
    member.sex = MemberRecord::sexWord("1");
    member.age = "34";
    // CurrentMember keeps a pointer to this local, so each return path below sets it back to
    // nullptr before member goes out of scope.
    CurrentMember::set(&member);

    const cv::Mat capture = syntheticSkin();
    // With no arguments argv[1] would not exist, so argv[0] is compared instead, and "main" can
    // only match a first argument.
    if (QByteArray(argv[1 < argc ? 1 : 0]) == "main") {
        ScreenServices services;
        services.analysisWait = std::chrono::milliseconds(0);
        CMainDlg main(0, QString(), services);
        main.resize(1366, 768);
        main.show();
        // Scores run 48 to 97 in steps of 7; items 2 and 5 get kNoSpread, the others 1+i; each
        // picture gets its own seed 7+i.
        for (int i = 0; i < 8; ++i) {
            ItemResult& r = main.itemResults()[i];
            r.score = 48 + 7 * i;
            // A few items without a measured ± show how a single frame reads.
            r.spread = i % 3 == 2 ? kNoSpread : 1 + i;
            r.detectionImage = syntheticSkin(640, 480, 7 + i);
            r.analysisImage = marked(r.detectionImage);
            r.resultText = TextLookup::text("IDS_RESULT").toStdString();
            r.suggestionText = TextLookup::text("IDS_SUGGEST").toStdString();
        }
        main.sendCompletion();
        // In this mode argv[2] is a menu button id, found by its object name; argv[4] still sets
        // the run time.
        const QString menu = QString::number(argc > 2 ? std::atoi(argv[2]) : 1210);
        // The 300 ms delay lets the window show before the click; if no button carries that name
        // nothing is clicked.
        QTimer::singleShot(300, &main, [&main, menu] {
            if (auto* b = main.findChild<CGdipButton*>(menu))
                b->click();
        });
        QTimer::singleShot(ms, &qapp, [] { QApplication::quit(); });
        const int rc = qapp.exec();
        CurrentMember::set(nullptr);
        return rc;
    }
    // The page gets the plain capture and a marked copy, so the two pictures differ on screen.
    CSingleReportDlg page(item, score, capture, marked(capture), TextLookup::text("IDS_RESULT"),
                          TextLookup::text("IDS_SUGGEST"), nullptr);
    page.setSpread(4);
    page.resize(1106, 718);
    page.show();

    // Picks products 0, 2 and 0 again through the picker, as an operator would.
    int picks = 0;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, &page, [&] {
        // Stops after three picks, and skips a tick while any modal dialog is still open so a
        // second picker is not stacked on the first.
        if (picks == 3 || QApplication::activeModalWidget())
            return;
        // Picks 0, 1 and 2 map to rows 0, 2 and 0.
        const int row = picks == 1 ? 2 : 0;
        ++picks;
        // The 50 ms shot is queued before OnAddProduct; if the picker runs its own modal loop, the
        // shot fires inside it and finds the dialog as the active modal widget.
        QTimer::singleShot(50, [row] {
            if (auto* dlg = qobject_cast<CProductListDlg*>(QApplication::activeModalWidget())) {
                dlg->list()->SetSelectedRow(row);
                // The OK button is found by the object name formed from ProductPickerIds::kOk.
                if (auto* ok =
                        dlg->findChild<QAbstractButton*>(QString::number(ProductPickerIds::kOk)))
                    ok->click();
            }
        });
        page.OnAddProduct();
    });
    picker.start(100);

    QTimer::singleShot(ms, &qapp, [] { QApplication::quit(); });
    const int rc = qapp.exec();
    CurrentMember::set(nullptr);
    return rc;
}
