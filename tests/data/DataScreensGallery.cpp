// Not a test: opens one member or product screen on sample data so that it can
// be looked at (under Xvfb, with a screenshot), then closes after a while.
//   data_screens_gallery members|member-details|member-erase|products|product-details|picker [ms]
// (a "-zh" suffix shows it in Simplified Chinese).
#include "CMyListCtrl.h"
#include "CProductDlg.h"
#include "CProductListDlg.h"
#include "CProduct_DetailsDlg.h"
#include "CTessalyApp.h"
#include "CTipDlg.h"
#include "CUserDataDlg.h"
#include "CUserData_DetailsDlg.h"
#include "MemberListIds.h"
#include "MemberTable.h"
#include "ProductPickerOwner.h"
#include "ProductTable.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Makes a solid-colour three-channel image with a light filled circle in its centre. The radius is
// a third of the shorter side, so 300×360 gives a radius of 100. It writes the image to path in
// the format OpenCV picks from the extension, and the result of imwrite is not checked.
void makePicture(const QString& path, int width, int height, const cv::Scalar& colour) {
    cv::Mat image(height, width, CV_8UC3, colour);
    cv::circle(image, {width / 2, height / 2}, std::min(width, height) / 3,
               cv::Scalar(245, 245, 250), cv::FILLED, cv::LINE_AA);
    cv::imwrite(QFile::encodeName(path).toStdString(), image);
}

// Picker owner whose only override is empty, so the picker screen can be shown with nothing
// receiving the product chosen in it.
class Owner : public ProductPickerOwner {
public:
    void appendRecommendedProduct(const ProductRecord&) override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The screen name defaults to "members" and the delay to 4000 ms. atoi turns non-numeric text
    // into 0, and then the close timer fires as soon as the screen's event loop runs.
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("members");
    const int ms = argc > 2 ? std::atoi(argv[2]) : 4000;

    // The temporary folder is the program folder for the whole run. QTemporaryDir deletes it when
    // main returns, taking the sample database and pictures with it.
    QTemporaryDir folder;
    const QString built = QStringLiteral(VELATRIX_GALLERY_PROGRAM_DIR);
    // Copies the language, icon, preset and standard folders from the build directory with the
    // external cp, so the screens find their texts and images. execute blocks until cp ends, and
    // its exit code is ignored.
    QProcess::execute(QStringLiteral("cp"),
                      {QStringLiteral("-r"), built + "/Language", built + "/icons",
                       built + "/PreSetting", built + "/standard", folder.path()});
    // Substitutes the two listed CJK families for the family the screens ask for, so the Chinese
    // sample text still has glyphs when that family is not installed.
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), {QStringLiteral("Noto Sans CJK SC"),
                                                            QStringLiteral("WenQuanYi Micro Hei")});
    CTessalyApp app(folder.path());
    app.setTipHandler([](const QString& text, int kind) { CTipDlg::Show(text, kind); });
    // A "-zh" suffix picks language index 0 and anything else index 2. The language file and the
    // shared fonts follow that index before any screen is built.
    app.m_languageIndex = which.endsWith(QLatin1String("-zh")) ? 0 : 2;
    TextLookup::chooseLanguageFile(app.m_languageIndex);
    SharedFonts::rebuild(app.m_languageIndex);

    {
        // The sample tables exist only inside this block, so they are destroyed before any screen
        // is made.
        MemberTable members(app);
        members.open();
        const QStringList names{"Anna Smith", "王芳", "陳美玲", "O'Brien", "Lucy Chen", "李娜"};
        int i = 0;
        for (const QString& name : names) {
            MemberRecord m;
            m.name = name;
            // Every third member (i = 2 and 5) gets sex "0" and the rest "1". Ages run 24, 27, …,
            // 39.
            m.sex = i % 3 == 2 ? "0" : "1";
            m.age = QString::number(24 + 3 * i);
            // i = 0 gives "1970/01/10" and i = 5 gives "1990/06/15". The one-digit month pattern
            // holds only while i + 1 stays below 10.
            m.birthday = QString("19%1/0%2/1%3").arg(70 + 4 * i).arg(1 + i).arg(i);
            // Phones run from 13800131000 (i = 0) to 13800131185 (i = 5).
            m.phone = QString("1380013%1").arg(1000 + 37 * i);
            m.email = QString("member%1@example.com").arg(i);
            m.address = "12 Rose Street";
            m.operatorName = "Lin";
            // Each member gets a 300×360 bitmap in the temporary folder, tinted by its index so
            // the rows look different.
            const QString pic = folder.filePath(QString("m%1.bmp").arg(i));
            makePicture(pic, 300, 360, cv::Scalar(120 + 20 * i, 150, 200 - 15 * i));
            m.picturePath = pic;
            members.add(m);
            ++i;
        }
        ProductTable products(app);
        products.open();
        const QStringList pnames{"Hydrating Serum", "玫瑰精华液", "Calming Toner", "Night Cream"};
        i = 0;
        for (const QString& name : pnames) {
            ProductRecord p;
            // Odd indices take the Chinese type label and even ones "Skin care".
            p.type = i % 2 ? "精华" : "Skin care";
            p.name = name;
            p.model = QString("VX-%1").arg(100 + i);
            // Prices run 180, 220, 260, 300.
            p.price = QString::number(180 + 40 * i);
            p.function = "Soothes and hydrates dry, sensitive skin; strengthens the barrier.";
            p.course = "Morning and evening after cleansing, four weeks.";
            // The product at index 2 gets no picture, so the screens also show a product without
            // one.
            if (i != 2) {
                const QString pic = folder.filePath(QString("p%1.jpg").arg(i));
                makePicture(pic, 800, 600, cv::Scalar(200 - 30 * i, 120 + 30 * i, 230));
                p.picturePath = pic;
            }
            products.add(p);
            ++i;
        }
    }

    // After ms, closes every top-level window, which ends the exec() of the screen and of any
    // confirmation shown over it. It then asks the application to quit.
    QTimer::singleShot(ms, &qapp, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::quit();
    });
    MemberRecord current;
    Owner owner;
    // Any "member…details" argument, with or without "-zh", becomes "member-details". Otherwise a
    // "-zh" suffix is cut, so "products-zh" gives "products". Anything unmatched, "picker"
    // included, falls through to the product picker.
    const QString kind = which.section('-', 0, 0) == QLatin1String("member") &&
                                 which.contains(QLatin1String("details"))
                             ? QStringLiteral("member-details")
                             : which.section(QLatin1String("-zh"), 0, 0);
    if (kind == QLatin1String("members")) {
        CUserDataDlg screen(current);
        screen.list()->SetSelectedRow(1);
        screen.exec();
    } else if (kind == QLatin1String("member-erase")) {
        // The confirmation over the screen, as the operator sees it.
        CUserDataDlg screen(current);
        screen.list()->SetSelectedRow(1);
        // Half a second after the screen starts, looks up the child whose object name is the erase
        // id as text and clicks it, so the confirmation opens over the list. If no such child
        // exists, nothing happens. Because the timer's context is screen, it cannot fire after
        // screen is gone.
        QTimer::singleShot(500, &screen, [&screen] {
            if (auto* erase =
                    screen.findChild<QAbstractButton*>(QString::number(MemberListIds::kErase)))
                erase->click();
        });
        screen.exec();
    } else if (kind == QLatin1String("member-details")) {
        // Reads the members back through a fresh table and exports the second one's picture before
        // the details screen opens. all.value(1) gives a default record if fewer than two rows
        // were read.
        MemberTable t(app);
        t.open();
        QList<MemberRecord> all;
        t.listAll(all);
        t.exportPicture(all.value(1));
        CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeModify, all.value(1), {});
        details.exec();
    } else if (kind == QLatin1String("products")) {
        CProductDlg screen;
        screen.list()->SetSelectedRow(1);
        screen.exec();
    } else if (kind == QLatin1String("product-details")) {
        ProductTable t(app);
        t.open();
        QList<ProductRecord> all;
        t.listAll(all);
        // Like the member case, value(1) falls back to an empty product if the listing returned
        // fewer than two.
        CProduct_DetailsDlg details(CProduct_DetailsDlg::ModeModify, all.value(1), {});
        details.exec();
    } else {
        CProductListDlg picker(owner);
        // The picker marks row 0, while the other lists mark row 1.
        picker.list()->SetSelectedRow(0);
        picker.exec();
    }
    return 0;
}
