// Member and product screens, offscreen, on real database files in a
// temporary program folder. Tips and confirmations go through the application
// state, where the tests catch and answer them.
#include "CCautiousMessageBoxDlg.h"
#include "CMyListCtrl.h"
#include "CProductDlg.h"
#include "CProductListDlg.h"
#include "CProduct_DetailsDlg.h"
#include "CTessalyApp.h"
#include "CUserDataDlg.h"
#include "CUserData_DetailsDlg.h"
#include "DataPaths.h"
#include "LimitedTextEdit.h"
#include "MemberDetailsIds.h"
#include "MemberListIds.h"
#include "MemberTable.h"
#include "MessageBoxIds.h"
#include "PictureBox.h"
#include "ProductDetailsIds.h"
#include "ProductListIds.h"
#include "ProductPickerIds.h"
#include "ProductPickerOwner.h"
#include "ProductTable.h"
#include "RawDatabase.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace {

// A tip as the recorder keeps it: "<kind>:<text>".
QString tip(const char* key, int kind) {
    // Kinds used in these tests: 0 with success texts, 1 with input errors and caught failures, 2
    // with selection and search hints.
    return QString::number(kind) + ':' + TextLookup::text(key);
}

class ScreensTest : public ::testing::Test {
protected:
    // The constructor first creates the temporary folder, then an application rooted there. A
    // language file is chosen so that TextLookup::text returns the same strings the screens show.
    // All tips are recorded into `tips`.
    ScreensTest() : folder({"Language"}), app(folder.path()) {
        TextLookup::chooseLanguageFile(2);
        TipRecorder::install(app, tips);
        // Every confirmation is answered without a window. The message and both button texts are
        // stored in `questions`, and `answer` is returned. In the delete test, 1 picks the first
        // button (OK) and 2 picks the second (Cancel).
        app.setConfirmHandler(
            [this](const QString& message, const QString& first, const QString& second) {
                questions << QStringList{message, first, second};
                return answer;
            });
    }

    // Controls are found by their object name, which is the decimal form of the id. A missing
    // control fails the test, with the id in the message.
    template <class T = QAbstractButton> static T* control(QWidget* screen, int id) {
        T* c = screen->findChild<T*>(QString::number(id));
        EXPECT_NE(c, nullptr) << id;
        return c;
    }

    // ASSERT inside a helper only leaves the helper. The calling test goes on after a failed add,
    // with the failure already recorded.
    void addMembers(const QList<MemberRecord>& members) {
        MemberTable table(app);
        ASSERT_TRUE(table.open());
        for (MemberRecord m : members) {
            ASSERT_EQ(table.add(m), DataResult::Ok);
        }
    }

    void addProducts(const QList<ProductRecord>& products) {
        ProductTable table(app);
        ASSERT_TRUE(table.open());
        for (ProductRecord p : products) {
            ASSERT_EQ(table.add(p), DataResult::Ok);
        }
    }

    void writeJpeg(const QString& relative, int width, int height) {
        cv::Mat image(height, width, CV_8UC3, cv::Scalar(40, 120, 200));
        ASSERT_TRUE(cv::imwrite(QFile::encodeName(folder.file(relative)).toStdString(), image));
    }

    TempProgramFolder folder;
    CTessalyApp app;
    QStringList tips;
    QList<QStringList> questions;
    // The default of 2 declines any confirmation that a test does not answer on purpose.
    int answer = 2;
};

// In stored sex codes, "1" is shown as IDS_MEMBER_SEX_WOMEN and "0" as IDS_MEMBER_SEX_MEN, as the
// start and history tests check.
MemberRecord member(const QString& number, const QString& name, const QString& sex = "1") {
    MemberRecord m;
    m.number = number;
    m.name = name;
    m.sex = sex;
    m.age = "33";
    m.birthday = "1991/02/03";
    m.phone = "555";
    return m;
}

// Runs `act` on the next modal window of type T as soon as it shows (the test
// answers a box that the screen runs with exec()).
template <class T> void onNextModal(std::function<void(T*)> act) {
    // exec() blocks the test until the box closes, so the answer has to come from a timer that
    // runs in the box's own event loop. The timer has no parent and checks every 5 ms until a
    // modal window of type T is active.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer is stopped before `act` runs. Otherwise a modal that `act` opens, such as
            // the confirmation opened by a details dialog's OK button, would let the timer fire
            // again while that modal's loop runs.
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start();
}

// The question of a cautious box, and the box answered by a key or its first button.
QString boxText(QWidget* box) {
    return box->findChild<QLabel*>(QString::number(MessageBoxIds::kText))->text();
}

// The model is "M" followed by the number, which the search-by-model test depends on. Every
// product gets the type "Cream".
ProductRecord product(const QString& number, const QString& name, const QString& picture = {}) {
    ProductRecord p;
    p.number = number;
    p.type = "Cream";
    p.name = name;
    p.model = "M" + number;
    p.price = "120";
    p.picturePath = picture;
    return p;
}

// ---- member management --------------------------------------------------

TEST_F(ScreensTest, MemberScreenOnAMissingDatabaseShowsAnEmptyListAndNoTip) {
    // There is no UserData.mdb before the screen opens. The screen creates the file, raises no tip
    // and shows the standard picture.
    folder.copy("standard");
    MemberRecord current;
    CUserDataDlg screen(current);
    EXPECT_EQ(screen.list()->GetItemCount(), 0);
    EXPECT_TRUE(tips.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder.file("UserData.mdb")));
    EXPECT_TRUE(control<PictureBox>(&screen, MemberListIds::kPicture)->hasPicture())
        << "the standard picture";
}

TEST_F(ScreensTest, StartDetectionHandsTheSelectedMemberOver) {
    addMembers({member("1", "Ann", "1"), member("2", "Bob", "0")});
    MemberRecord current;
    CUserDataDlg screen(current);
    ASSERT_EQ(screen.list()->GetItemCount(), 2);
    // Column 2 of the list holds the sex word for display, not the stored code "0".
    EXPECT_EQ(screen.list()->GetItemText(1, 2), TextLookup::text("IDS_MEMBER_SEX_MEN"));

    screen.list()->SetSelectedRow(1);
    EXPECT_EQ(control<QLabel>(&screen, MemberListIds::kName)->text(), "Bob");
    control(&screen, MemberListIds::kStart)->click();
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    // The handed-over record has its selected flag set and the sex replaced by the display word,
    // as the next lines check.
    EXPECT_EQ(current.selected, 1);
    EXPECT_EQ(current.number, "2");
    EXPECT_EQ(current.name, "Bob");
    EXPECT_EQ(current.sex, TextLookup::text("IDS_MEMBER_SEX_MEN")) << "the display word";
    // 0 means the member was chosen directly, and the hand-over text is then the member's name.
    EXPECT_EQ(screen.visitOpenedFromHistory(), 0);
    EXPECT_EQ(screen.handOverText(), "Bob");
}

TEST_F(ScreensTest, StartDetectionWithoutSelectionStaysAndClearsTheFlag) {
    addMembers({member("1", "Ann")});
    MemberRecord current = member("9", "Earlier");
    // A selected flag left from an earlier choice has to be cleared when no member is picked.
    current.selected = 1;
    CUserDataDlg screen(current);
    control(&screen, MemberListIds::kStart)->click();
    // Without a selected row, start raises a kind-2 tip, leaves the dialog open and keeps the
    // earlier name in `current`.
    EXPECT_EQ(tips, QStringList{tip("IDS_SELECT_USER", 2)});
    EXPECT_EQ(current.selected, 0);
    EXPECT_EQ(screen.result(), QDialog::Rejected);
    EXPECT_EQ(current.name, "Earlier");
}

TEST_F(ScreensTest, ClosingTheWindowClearsTheFlagAndCancels) {
    addMembers({member("1", "Ann")});
    MemberRecord current = member("9", "Earlier");
    current.selected = 1;
    CUserDataDlg screen(current);
    screen.show();
    // Closing the window counts as cancelling, and it clears the flag just as an empty start does.
    screen.close();
    EXPECT_EQ(current.selected, 0);
    EXPECT_EQ(screen.result(), QDialog::Rejected);
}

TEST_F(ScreensTest, HistoryHandsOverTheChosenVisit) {
    addMembers({member("1", "Ann")});
    MemberRecord current;
    CUserDataDlg screen(current);
    screen.list()->SetSelectedRow(0);

    // No history opener is set yet, so the click changes nothing.
    control(&screen, MemberListIds::kHistory)->click(); // no history list wired: nothing happens
    EXPECT_EQ(screen.result(), QDialog::Rejected);

    QString askedFor;
    bool chooses = false;
    // The opener gets the selected member's name. It writes the chosen visit stamp through the
    // reference and returns whether a visit was chosen.
    screen.setHistoryOpener([&](QWidget*, const QString& name, QString& stamp) {
        askedFor = name;
        stamp = "202403051230";
        return chooses;
    });
    control(&screen, MemberListIds::kHistory)->click();
    EXPECT_EQ(askedFor, "Ann");
    // When the opener returns false, the dialog stays open even though a stamp was written, and no
    // member is handed over.
    EXPECT_EQ(screen.result(), QDialog::Rejected) << "left without a visit";
    EXPECT_EQ(current.selected, 0);

    // When a visit is chosen, the dialog accepts, and the visit stamp replaces the name as the
    // hand-over text.
    chooses = true;
    control(&screen, MemberListIds::kHistory)->click();
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_EQ(screen.visitOpenedFromHistory(), 1);
    EXPECT_EQ(screen.handOverText(), "202403051230");
    EXPECT_EQ(current.name, "Ann");
    EXPECT_EQ(current.selected, 1);
    EXPECT_EQ(current.sex, TextLookup::text("IDS_MEMBER_SEX_WOMEN"));
}

TEST_F(ScreensTest, SearchWithoutResultKeepsTheList) {
    addMembers({member("1", "Ann"), member("2", "Bob"), member("3", "O'Neil")});
    MemberRecord current;
    CUserDataDlg screen(current);
    auto* search = control<QLineEdit>(&screen, MemberListIds::kSearch);

    // The search is case-sensitive here: "ann" does not find "Ann". A failed search raises a
    // kind-2 tip and keeps all three rows.
    search->setText("ann");
    control(&screen, MemberListIds::kSearchButton)->click();
    EXPECT_EQ(tips, QStringList{tip("IDS_SEARCH_FAIL", 2)});
    EXPECT_EQ(screen.list()->GetItemCount(), 3);

    // A name containing a single quote must still match exactly one row.
    search->setText("O'Neil");
    control(&screen, MemberListIds::kSearchButton)->click();
    ASSERT_EQ(screen.list()->GetItemCount(), 1);
    EXPECT_EQ(screen.list()->GetItemText(0, 1), "O'Neil");

    // The All button brings back the complete list after a narrowed search.
    control(&screen, MemberListIds::kAll)->click();
    EXPECT_EQ(screen.list()->GetItemCount(), 3);
}

TEST_F(ScreensTest, DeleteAsksFirstAndRemovesOnlyTheSelectedMember) {
    // Two members share the name Ann, so the delete must work by the selected row's number, not by
    // the name.
    addMembers({member("1", "Ann"), member("2", "Ann"), member("3", "Bob")});
    MemberRecord current;
    CUserDataDlg screen(current);

    control(&screen, MemberListIds::kDelete)->click();
    EXPECT_EQ(tips, QStringList{tip("IDS_SELECT_USER", 2)});
    EXPECT_TRUE(questions.isEmpty());

    // Row 1 is member number 2, the second Ann. Declining the question keeps all three rows.
    screen.list()->SetSelectedRow(1);
    answer = 2;
    control(&screen, MemberListIds::kDelete)->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              (QStringList{TextLookup::text("IDS_DELETE_MAKESURE"), TextLookup::text("IDS_OK"),
                           TextLookup::text("IDS_CANCEL")}));
    EXPECT_EQ(screen.list()->GetItemCount(), 3) << "declined";

    // Once confirmed, only number 2 is removed; the other Ann and Bob stay. The name label is
    // emptied because no row is selected any more.
    answer = 1;
    control(&screen, MemberListIds::kDelete)->click();
    EXPECT_EQ(screen.list()->GetItemCount(), 2);
    EXPECT_EQ(control<QLabel>(&screen, MemberListIds::kName)->text(), "");
    RawDatabase raw(folder.file("UserData.mdb"));
    EXPECT_EQ(raw.rows("select Number from info order by Number"),
              (QList<QVariantList>{{"1"}, {"3"}}));
}

TEST_F(ScreensTest, DamagedMemberFileGivesTheErrorTipAndStaysAsItWas) {
    // 8192 bytes of 'x' that the database engine cannot open.
    folder.write("UserData.mdb", QByteArray(8192, 'x'));
    MemberRecord current;
    CUserDataDlg screen(current);
    EXPECT_EQ(screen.list()->GetItemCount(), 0);
    ASSERT_FALSE(tips.isEmpty());
    const QString caught = tip("IDS_WARN_CATCH", 1);
    EXPECT_TRUE(tips.last().startsWith(caught)) << tips.last().toStdString();
    // The tip is the caught-error text followed by the engine's own message, so it is longer than
    // the bare text.
    EXPECT_GT(tips.last().size(), caught.size()) << "the engine's message follows";
    control(&screen, MemberListIds::kAll)->click();
    // Neither the failed open nor the reload from the All button may write to the damaged file.
    EXPECT_EQ(folder.read("UserData.mdb"), QByteArray(8192, 'x'));
}

TEST_F(ScreensTest, SelectingAMemberWritesAndShowsHerPicture) {
    writeJpeg("face.jpg", 64, 48);
    MemberRecord ann = member("1", "Ann");
    ann.picturePath = folder.file("face.jpg");
    addMembers({ann});
    MemberRecord current;
    CUserDataDlg screen(current);
    // Member pictures are written in the background, so the test waits for them before removing
    // one.
    ASSERT_TRUE(screen.table().waitForPictures());
    // Removing the written file proves that selecting the row writes it again, instead of finding
    // it left over from the load.
    QFile::remove(DataPaths::memberPictureFile(app, "Ann"));
    screen.list()->SetSelectedRow(0);
    EXPECT_TRUE(control<PictureBox>(&screen, MemberListIds::kPicture)->hasPicture());
    // The file under the member's name gets the stored photo bytes unchanged, here JPEG bytes
    // despite the .bmp name.
    EXPECT_EQ(folder.read("PreSetting/member_image/Ann.bmp"), folder.read("face.jpg"));
}

// Erasing names what goes and how many files; Enter and Escape keep everything.
TEST_F(ScreensTest, EraseAsksWithCountsAndNoIsTheDefault) {
    addMembers({member("1", "Ann"), member("2", "Bob")});
    // Ann has one visit folder and one compare folder, three files in all. Bob's visit is there to
    // check that it is not counted and not erased.
    folder.write("Reports/Ann/202401011200/info.ini", "visit");
    folder.write("Reports/Ann/202401011200/fs.jpg", "visit");
    folder.write("Guests-Image/Ann/compare.bmp", "compare");
    folder.write("Reports/Bob/202401011200/info.ini", "his visit");
    MemberRecord current;
    CUserDataDlg screen(current);

    control(&screen, MemberListIds::kErase)->click();
    EXPECT_EQ(tips, QStringList{tip("IDS_SELECT_USER", 2)});

    screen.list()->SetSelectedRow(0);
    // Return and Escape both leave every file and both members in place, so neither key triggers
    // the confirm button.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QString asked;
        onNextModal<CCautiousMessageBoxDlg>([&asked, key](CCautiousMessageBoxDlg* box) {
            asked = boxText(box);
            QTest::keyClick(box, Qt::Key(key));
        });
        control(&screen, MemberListIds::kErase)->click();
        // The question names the member and the counts for her files only: the 3 matches Ann's
        // three files, and Bob's file is not counted.
        EXPECT_EQ(asked, TextLookup::text("IDS_ERASE_ASK")
                             .arg(QString("Ann"), QString("1"), QString("1"), QString("3")));
        EXPECT_EQ(screen.list()->GetItemCount(), 2);
        EXPECT_TRUE(QFileInfo::exists(folder.file("Reports/Ann/202401011200/fs.jpg")));
    }

    // Only an explicit click on the confirm button erases Ann's row and all her folders, and a
    // kind-0 success tip follows.
    onNextModal<CCautiousMessageBoxDlg>(
        [](CCautiousMessageBoxDlg* box) { control(box, MessageBoxIds::kConfirm)->click(); });
    control(&screen, MemberListIds::kErase)->click();
    EXPECT_EQ(tips.last(), tip("IDS_ERASE_SUCCESS", 0));
    ASSERT_EQ(screen.list()->GetItemCount(), 1);
    EXPECT_EQ(screen.members().at(0).name, "Bob");
    EXPECT_FALSE(QFileInfo::exists(folder.file("Reports/Ann")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("Guests-Image/Ann")));
    EXPECT_EQ(folder.read("Reports/Bob/202401011200/info.ini"), "his visit");
}

TEST_F(ScreensTest, ExportGoesIntoTheChosenFolder) {
    addMembers({member("1", "Ann")});
    folder.write("Reports/Ann/202401011200/info.ini", "visit");
    MemberRecord current;
    CUserDataDlg screen(current);
    QString chosen;
    // The chooser returns `chosen`. An empty string stands for a cancelled folder choice and makes
    // export do nothing.
    screen.setExportFolderChooser([&chosen](QWidget*) { return chosen; });
    screen.list()->SetSelectedRow(0);

    control(&screen, MemberListIds::kExport)->click();
    EXPECT_TRUE(tips.isEmpty()) << "no folder chosen: nothing happens";

    QDir().mkpath(folder.file("usb"));
    chosen = folder.file("usb");
    control(&screen, MemberListIds::kExport)->click();
    ASSERT_EQ(tips.size(), 1);
    // The export folder is named after the member's name and number joined by an underscore, here
    // Ann_1.
    EXPECT_EQ(tips[0], "0:" + TextLookup::text("IDS_EXPORT_SUCCESS").arg(QString("Ann_1")));
    EXPECT_EQ(folder.read("usb/Ann_1/visits/202401011200/info.ini"), "visit");
    EXPECT_TRUE(QFileInfo::exists(folder.file("usb/Ann_1/README.txt")));
}

// ---- member details -----------------------------------------------------

// Adding or renaming to a name another member (or the guests) has asks first;
// Enter and Escape answer No and leave the dialog open with the name typed.
TEST_F(ScreensTest, SharedNameIsConfirmedAndNoIsTheDefault) {
    addMembers({member("1", "Ann"), member("2", "Bob")});
    MemberRecord current;
    CUserDataDlg screen(current);

    struct Step {
        int button; // add or change
        int row;    // selected first
        const char* name;
        int answer;  // a key, or 0 for the confirming button; -1: no question
        int members; // stored afterwards
    };
    // The steps run in order against the same screen, so each one depends on the member count left
    // by the step before. Step 3 stores a second Ann. Step 4 keeps Bob's own name and is not asked
    // about. Steps 5 and 6 rename Bob to "Guest", a name shared with the guests although no member
    // carries it; the answer key from step 5 declines, and the confirm button in step 6 renames
    // him.
    for (const Step& step :
         {Step{MemberListIds::kAdd, 0, "Ann", Qt::Key_Return, 2},
          Step{MemberListIds::kAdd, 0, "Ann", Qt::Key_Escape, 2},
          Step{MemberListIds::kAdd, 0, "Ann", 0, 3}, Step{MemberListIds::kChange, 1, "Bob", -1, 3},
          Step{MemberListIds::kChange, 1, "Guest", Qt::Key_Return, 3},
          Step{MemberListIds::kChange, 1, "Guest", 0, 3}}) {
        SCOPED_TRACE(std::to_string(step.button) + " " + step.name + " " +
                     std::to_string(step.answer));
        screen.list()->SetSelectedRow(step.row);
        QString asked;
        bool stayedOpen = false;
        // The details dialog also runs with exec(), so its actions are queued before the add or
        // change button is clicked.
        onNextModal<CUserData_DetailsDlg>([&](CUserData_DetailsDlg* details) {
            control<QLineEdit>(details, MemberDetailsIds::kName)->setText(step.name);
            if (step.answer >= 0) {
                // The confirmation opens when OK is clicked inside `act`, so its answer has to be
                // armed before that click.
                onNextModal<CCautiousMessageBoxDlg>([&](CCautiousMessageBoxDlg* box) {
                    asked = boxText(box);
                    if (step.answer == 0)
                        control(box, MessageBoxIds::kConfirm)->click();
                    else
                        QTest::keyClick(box, Qt::Key(step.answer));
                });
            }
            control(details, MemberDetailsIds::kOk)->click();
            // A declined confirmation leaves the details dialog open with no result. The dialog is
            // then rejected so that the outer click can return.
            stayedOpen = details->isVisible() && details->result() == 0;
            if (stayedOpen)
                details->reject();
        });
        control(&screen, step.button)->click();
        if (step.answer >= 0)
            EXPECT_EQ(asked, TextLookup::text("IDS_NAME_SHARED_ASK").arg(QString(step.name)));
        else
            EXPECT_TRUE(asked.isEmpty());
        // Only key answers (values above 0) keep the dialog open; confirming (0) and getting no
        // question (-1) both close it.
        EXPECT_EQ(stayedOpen, step.answer > 0);
        EXPECT_EQ(RawDatabase(folder.file("UserData.mdb")).rows("select Number from info").size(),
                  step.members);
    }
    // After the last step, member number 2 is the one renamed to Guest.
    EXPECT_EQ(
        RawDatabase(folder.file("UserData.mdb")).rows("select Name from info where Number='2'"),
        (QList<QVariantList>{{"Guest"}}));
}

TEST_F(ScreensTest, MemberDetailsRefuseAnEmptyName) {
    int stored = 0;
    CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeAdd, {}, [&](MemberRecord&) {
        ++stored;
        return true;
    });
    // A name of only spaces and tabs counts as empty. Each attempt gives its own kind-1 tip, and
    // the store callback is never called.
    for (const char* name : {"", "   \t "}) {
        control<QLineEdit>(&details, MemberDetailsIds::kName)->setText(name);
        control(&details, MemberDetailsIds::kOk)->click();
    }
    EXPECT_EQ(tips, (QStringList{tip("IDS_INPUT_NAMEERROR", 1), tip("IDS_INPUT_NAMEERROR", 1)}));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(details.result(), 0) << "the dialog stays open";
}

TEST_F(ScreensTest, NewMemberGetsNumberCodesAndTheDefaultPicture) {
    MemberRecord stored;
    CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeAdd, {}, [&](MemberRecord& r) {
        stored = r;
        return true;
    });
    // Spaces around the name are trimmed before the record is stored.
    control<QLineEdit>(&details, MemberDetailsIds::kName)->setText("  Chen Li  ");
    control<QRadioButton>(&details, MemberDetailsIds::kMale)->setChecked(true);
    control<QDateEdit>(&details, MemberDetailsIds::kBirthday)->setDate(QDate(1990, 7, 4));
    control(&details, MemberDetailsIds::kOk)->click();

    EXPECT_EQ(details.result(), QDialog::Accepted);
    EXPECT_EQ(stored.name, "Chen Li");
    EXPECT_EQ(stored.sex, "0");
    // The date is stored as four-digit year, month and day, separated by slashes.
    EXPECT_EQ(stored.birthday, "1990/07/04");
    // The generated member number is 16 or 17 characters long; the test accepts both lengths.
    EXPECT_TRUE(stored.number.size() == 16 || stored.number.size() == 17)
        << stored.number.toStdString();
    EXPECT_EQ(stored.picturePath, DataPaths::defaultMemberPicture(app));
    EXPECT_EQ(tips, QStringList{tip("IDS_ADD_SUCCESS", 0)});
}

TEST_F(ScreensTest, ChosenMemberPictureIsSavedAsBmpUnderTheName) {
    writeJpeg("face.jpg", 320, 240);
    MemberRecord stored;
    CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeAdd, {}, [&](MemberRecord& r) {
        stored = r;
        return true;
    });
    // A non-ASCII name is used as the picture's file name.
    control<QLineEdit>(&details, MemberDetailsIds::kName)->setText("王芳");
    details.choosePicture(folder.file("face.jpg"));
    control(&details, MemberDetailsIds::kOk)->click();
    EXPECT_EQ(stored.picturePath, DataPaths::memberPictureFile(app, "王芳"));
    const cv::Mat saved =
        cv::imread(QFile::encodeName(stored.picturePath).toStdString(), cv::IMREAD_UNCHANGED);
    // The member picture keeps the source width of 320 and is written with three channels.
    EXPECT_EQ(saved.cols, 320);
    EXPECT_EQ(saved.channels(), 3);
}

TEST_F(ScreensTest, ChangingAMemberKeepsItsOwnPictureBesideANamesake) {
    // The two Anns have different photo contents, so a mix-up between the two namesakes would show
    // in the Photo column.
    folder.write("ann1.bmp", "first Ann's face");
    folder.write("ann2.bmp", "second Ann's face");
    {
        MemberTable table(app);
        ASSERT_TRUE(table.open());
        MemberRecord a = member("1", "Ann");
        a.picturePath = folder.file("ann1.bmp");
        MemberRecord b = member("2", "Ann");
        b.picturePath = folder.file("ann2.bmp");
        ASSERT_EQ(table.add(a), DataResult::Ok);
        ASSERT_EQ(table.add(b), DataResult::Ok);
    }
    MemberRecord current;
    CUserDataDlg screen(current);
    screen.list()->SetSelectedRow(0);
    CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeModify, screen.members().at(0),
                                 [&](MemberRecord& r) { return screen.changeMember(r); });
    control<QLineEdit>(&details, MemberDetailsIds::kPhone)->setText("12345");
    control(&details, MemberDetailsIds::kOk)->click();
    EXPECT_EQ(tips.last(), tip("IDS_MOD_SUCCESS", 0));

    RawDatabase raw(folder.file("UserData.mdb"));
    // Only the phone of the first Ann changes. Each row keeps its own photo bytes even though both
    // members have the same name.
    EXPECT_EQ(raw.rows("select Phone, Photo from info order by Number"),
              (QList<QVariantList>{{"12345", QByteArray("first Ann's face")},
                                   {"555", QByteArray("second Ann's face")}}));
}

TEST_F(ScreensTest, MemberEditsRefuseInputBeyondTheCapacity) {
    MemberRecord longRemark = member("1", "Ann");
    // A remark longer than the editor's capacity of 255 characters, as a stored record can hold.
    longRemark.remark = QString(300, 'r'); // stored by another program
    CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeModify, longRemark, {});
    using namespace MemberDetailsIds;
    const QList<QPair<int, int>> limits{{kName, 31},  {kAge, 3},      {kPhone, 31},
                                        {kEmail, 31}, {kAddress, 63}, {kOperator, 31}};
    for (const auto& [id, limit] : limits) {
        auto* edit = control<QLineEdit>(&details, id);
        edit->clear();
        // Five characters too many are typed, and the edit keeps exactly `limit` characters of
        // them.
        QTest::keyClicks(edit, QString(limit + 5, '7'));
        EXPECT_EQ(edit->text().size(), limit) << id;
    }
    auto* age = control<QLineEdit>(&details, MemberDetailsIds::kAge);
    age->clear();
    // Characters other than digits are dropped from the age while typing, so "4a2" becomes "42".
    QTest::keyClicks(age, "4a2");
    EXPECT_EQ(age->text(), "42") << "digits only";

    auto* remark = control<LimitedTextEdit>(&details, MemberDetailsIds::kRemark);
    // The capacity only applies to typing: a stored remark of 300 characters is shown whole, not
    // cut to 255.
    EXPECT_EQ(remark->text().size(), 300) << "a stored longer text is shown whole";
    remark->setText("");
    QTest::keyClicks(remark, QString(260, 'x'));
    EXPECT_EQ(remark->text(), QString(255, 'x'));
    remark->moveCursor(QTextCursor::Start);
    // When the edit is already full, inserted text is refused as a whole instead of pushing
    // existing characters out at the end.
    remark->insertPlainText("pasted");
    EXPECT_EQ(remark->text(), QString(255, 'x')) << "nothing already written is pushed out";
}

// ---- products -------------------------------------------------------------

struct ProductValidation {
    const char* label;
    const char* name;
    const char* type;
    const char* model;
    const char* key;
};

void PrintTo(const ProductValidation& c, std::ostream* os) {
    *os << c.label;
}

class ProductDetailsValidation : public ScreensTest,
                                 public ::testing::WithParamInterface<ProductValidation> {};

// Only the first failing check gives a tip, so a record that fails several checks gets exactly one
// kind-1 tip. The dialog stays open and nothing is stored.
TEST_P(ProductDetailsValidation, ChecksNameThenTypeThenModel) {
    const ProductValidation& c = GetParam();
    bool stored = false;
    CProduct_DetailsDlg details(CProduct_DetailsDlg::ModeAdd, {}, [&](ProductRecord&) {
        stored = true;
        return true;
    });
    control<QLineEdit>(&details, ProductDetailsIds::kName)->setText(c.name);
    control<QLineEdit>(&details, ProductDetailsIds::kType)->setText(c.type);
    control<QLineEdit>(&details, ProductDetailsIds::kModel)->setText(c.model);
    control(&details, ProductDetailsIds::kSave)->click();
    EXPECT_EQ(tips, QStringList{tip(c.key, 1)});
    EXPECT_FALSE(stored);
    EXPECT_EQ(details.result(), 0);
}

// "AllEmpty" fails all three checks but reports only the name. "BlankType" also has an empty model
// but reports the type, which shows the order name, type, model.
INSTANTIATE_TEST_SUITE_P(
    FirstFailingCheck, ProductDetailsValidation,
    ::testing::Values(
        ProductValidation{"AllEmpty", "", "", "", "IDS_PRODUCT_NAME_NOT_NULL"},
        ProductValidation{"BlankName", " ", "Cream", "M1", "IDS_PRODUCT_NAME_NOT_NULL"},
        ProductValidation{"BlankType", "Rose", " \t", "", "IDS_PRODUCT_TYPE_NOT_NULL"},
        ProductValidation{"BlankModel", "Rose", "Cream", "  ", "IDS_PRODUCT_MODEL_NOT_NULL"}));

TEST_F(ScreensTest, ProductPictureIsStoredAtMost500Wide) {
    writeJpeg("wide.jpg", 1000, 750);
    ProductRecord stored;
    CProduct_DetailsDlg details(CProduct_DetailsDlg::ModeAdd, {}, [&](ProductRecord& r) {
        stored = r;
        return true;
    });
    // The name is trimmed before it is stored and before it is used for the picture file name.
    control<QLineEdit>(&details, ProductDetailsIds::kName)->setText(" Rose ");
    control<QLineEdit>(&details, ProductDetailsIds::kType)->setText("Cream");
    control<QLineEdit>(&details, ProductDetailsIds::kModel)->setText("R-1");
    details.choosePicture(folder.file("wide.jpg"));
    control(&details, ProductDetailsIds::kSave)->click();
    EXPECT_EQ(details.result(), QDialog::Accepted);
    EXPECT_EQ(stored.name, "Rose");
    EXPECT_EQ(stored.picturePath, DataPaths::productPictureFile(app, "Rose"));
    const cv::Mat saved =
        cv::imread(QFile::encodeName(stored.picturePath).toStdString(), cv::IMREAD_UNCHANGED);
    // A 1000x750 source gives a picture of 500x375, the same size the size table expects.
    EXPECT_EQ(saved.size(), cv::Size(500, 375));
}

TEST_F(ScreensTest, ProductDeleteRemovesTheSelectedLineOfEqualTypeAndName) {
    // All three products share the type "Cream" and the name "Rose", so only the row tells them
    // apart.
    addProducts({product("1", "Rose"), product("2", "Rose"), product("3", "Rose")});
    CProductDlg screen;
    ASSERT_EQ(screen.list()->GetItemCount(), 3);
    // Row 2 is number 3. The confirmation is answered with 1 (OK), and only that product leaves
    // the database.
    screen.list()->SetSelectedRow(2);
    answer = 1;
    control(&screen, ProductListIds::kDelete)->click();
    EXPECT_EQ(screen.list()->GetItemCount(), 2);
    RawDatabase raw(folder.file("Product.mdb"));
    EXPECT_EQ(raw.rows("select Number from info order by Number"),
              (QList<QVariantList>{{"1"}, {"2"}}));
}

TEST_F(ScreensTest, ProductSearchByModelAndWithoutResult) {
    addProducts({product("1", "Rose"), product("2", "Lily")});
    CProductDlg screen;
    control<QRadioButton>(&screen, ProductListIds::kByModel)->setChecked(true);
    // The By-model radio button makes the search match models; "M2" is Lily's model.
    control<QLineEdit>(&screen, ProductListIds::kSearch)->setText("M2");
    control(&screen, ProductListIds::kSearchButton)->click();
    ASSERT_EQ(screen.list()->GetItemCount(), 1);
    EXPECT_EQ(screen.list()->GetItemText(0, 2), "Lily");
    // A name searched as a model finds nothing. A kind-2 tip follows, and the one-row result from
    // the last search stays.
    control<QLineEdit>(&screen, ProductListIds::kSearch)
        ->setText("Lily"); // a name, searched as a model
    control(&screen, ProductListIds::kSearchButton)->click();
    EXPECT_EQ(tips, QStringList{tip("IDS_SEARCH_FAIL", 2)});
    EXPECT_EQ(screen.list()->GetItemCount(), 1);
}

TEST_F(ScreensTest, ProductEditsRefuseInputBeyondTheCapacity) {
    CProduct_DetailsDlg details(CProduct_DetailsDlg::ModeAdd, {}, {});
    // Each line edit carries a fixed maxLength, and the two longer texts use LimitedTextEdit with
    // 1023 each.
    for (const auto& [id, limit] : QList<QPair<int, int>>{{ProductDetailsIds::kType, 127},
                                                          {ProductDetailsIds::kName, 127},
                                                          {ProductDetailsIds::kModel, 63},
                                                          {ProductDetailsIds::kPrice, 31}}) {
        EXPECT_EQ(control<QLineEdit>(&details, id)->maxLength(), limit) << id;
    }
    EXPECT_EQ(control<LimitedTextEdit>(&details, ProductDetailsIds::kFunction)->maxLength(), 1023);
    EXPECT_EQ(control<LimitedTextEdit>(&details, ProductDetailsIds::kCourse)->maxLength(), 1023);
}

// ---- product picker -------------------------------------------------------

class RecommendedProducts : public ProductPickerOwner {
public:
    // Collects every product that the picker hands over, in the order received.
    void appendRecommendedProduct(const ProductRecord& p) override { products.append(p); }
    QList<ProductRecord> products;
};

TEST_F(ScreensTest, PickerAppendsTheChosenProductEachTimeItIsPicked) {
    folder.write("rose.bmp", "rose picture");
    addProducts({product("1", "Rose", folder.file("rose.bmp")), product("2", "Lily")});
    RecommendedProducts owner;
    {
        CProductListDlg picker(owner);
        ASSERT_EQ(picker.list()->GetItemCount(), 2);
        // The row shows the picture file saved under the product's name, not the source path
        // stored in the record. A product without a stored picture shows none.
        EXPECT_EQ(picker.list()->rowPicture(0), DataPaths::productPictureFile(app, "Rose"));
        EXPECT_EQ(picker.list()->rowPicture(1), "") << "no stored picture, no picture drawn";
        control(&picker, ProductPickerIds::kOk)->click();
        // OK without a selected row raises a kind-2 tip and hands nothing over.
        EXPECT_EQ(tips, QStringList{tip("IDS_SELECT_PRODUCT", 2)});
        EXPECT_TRUE(owner.products.isEmpty());
        picker.list()->SetSelectedRow(0);
        control(&picker, ProductPickerIds::kOk)->click();
        EXPECT_EQ(picker.result(), QDialog::Accepted);
    }
    {
        // A second picker for the same owner appends the same product again, so a product picked
        // twice appears twice.
        CProductListDlg picker(owner);
        picker.list()->SetSelectedRow(0);
        control(&picker, ProductPickerIds::kOk)->click();
    }
    ASSERT_EQ(owner.products.size(), 2);
    EXPECT_EQ(owner.products[0], owner.products[1]);
    EXPECT_EQ(owner.products[0].name, "Rose");
    // The handed-over product has an empty number, although the stored product has number "1".
    EXPECT_EQ(owner.products[0].number, "");
}

} // namespace
