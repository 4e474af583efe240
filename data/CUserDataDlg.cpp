/*
 * Runs the member management screen: lists members from the member table, searches them by name,
 * adds and changes them through the details dialog, deletes or erases them, exports what is kept
 * about one, and hands the chosen member to the caller's record. m_members mirrors the list rows
 * in order, so every action turns the selected row into a record by index. m_listingAll records
 * whether the list is the full one, which decides whether another station's change, reported by
 * the ChangeWatch made in the constructor, reloads it. Hand-over writes m_current, closes the
 * table and accepts; closing the window instead clears the member-selected flag.
 */
#include "CUserDataDlg.h"

#include "CCautiousMessageBoxDlg.h"
#include "CGdipButton.h"
#include "CMyListCtrl.h"
#include "CTessalyApp.h"
#include "CUserData_DetailsDlg.h"
#include "DataPaths.h"
#include "DataTips.h"
#include "MemberErase.h"
#include "MemberExport.h"
#include "MemberListIds.h"
#include "PictureBox.h"
#include "ScreenChrome.h"
#include "ScreenParts.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {

// The picture box leaves room below the eight values for the export and erase buttons.
constexpr int kPictureHeight = 220;

// Same order as the values showMember passes; setTexts appends a colon to each.
constexpr std::array<const char*, 8> kCaptionKeys{
    "IDS_MEMBER_NAME",  "IDS_MEMBER_SEX",   "IDS_MEMBER_AGE",     "IDS_MEMBER_BIRTHDAY",
    "IDS_MEMBER_PHONE", "IDS_MEMBER_EMAIL", "IDS_MEMBER_ADDRESS", "IDS_MEMBER_OPERATE"};

} // namespace

CUserDataDlg::CUserDataDlg(MemberRecord& currentMember, QWidget* parent)
    : CRecordManageDlg(QStringLiteral("CUserDataDlg"), QStringLiteral("member_bk.bmp"), parent),
      m_current(currentMember), m_table(theApp()) {
    // The standard picture fills the picture box until a member is chosen.
    buildControls();
    // setTexts writes into the controls buildControls just made, so it must come after it.
    setTexts();
    m_picture->setPicture(DataPaths::standardMemberPicture(theApp()));

    // The database is created when missing but never replaced when damaged:
    // a damaged file may still hold members worth rescuing.
    if (m_table.open())
        listAllMembers();
    else
        DataTips::databaseError(m_table.lastError());
    // The watch is made even when the table failed to open; each change it reports goes to
    // followStoreChange.
    m_watch = new ChangeWatch(DataStore::of(theApp()), DataConnection::Kind::Members, this);
    connect(m_watch, &ChangeWatch::changed, this, [this] { followStoreChange(); });
}

void CUserDataDlg::followStoreChange() {
    // A search result stays what was searched for.
    if (!m_listingAll)
        return;
    // The selected member is remembered by number, not row, because the new list may hold her on
    // another row: if another station deleted someone above her, row 3 becomes row 2 and is
    // selected there.
    const int row = m_list->GetSelectedRow();
    const QString number =
        row >= 0 && row < m_members.size() ? m_members.at(row).number : QString();
    // A list that cannot be read now stays as it is, without a tip the
    // operator did not ask for; the next change or opening reads it again.
    QList<MemberRecord> members;
    // Reads into a local list so a failed read leaves m_members matching the rows still shown.
    if (m_table.listAll(members) != DataResult::Ok)
        return;
    m_members = std::move(members);
    fillList();
    // Nothing was selected before, so nothing is selected now.
    if (number.isEmpty())
        return;
    for (int i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).number == number) {
            m_list->SetSelectedRow(i);
            return;
        }
    }
    // She is no longer stored, so her details and picture are cleared.
    clearMember();
}

CUserDataDlg::~CUserDataDlg() = default;

void CUserDataDlg::buildControls() {
    // The unnamed first column gets no share of the width; the other five share eight parts,
    // 2+1+1+2+2, matching the 8 passed.
    buildSharedControls(MemberListIds::kList,
                        {{nullptr, 0},
                         {"IDS_MEMBER_NAME", 2},
                         {"IDS_MEMBER_SEX", 1},
                         {"IDS_MEMBER_AGE", 1},
                         {"IDS_MEMBER_BIRTHDAY", 2},
                         {"IDS_MEMBER_PHONE", 2}},
                        8, kPictureHeight);

    // The search box takes no more characters than a stored member name can hold.
    m_search = ScreenParts::lineEdit(
        this, MemberListIds::kSearch, QRect(kListLeft, kTopRow + 2, 300, 44),
        ScreenParts::kSearchBackground, MemberRecord::maxChars(MemberRecord::kNameCapacity));
    m_search->setFont(SharedFonts::faceFont(18));
    // Each control starts 10 pixels after the previous one ends: 300+10, 48+10, then 120+10.
    int x = kListLeft + 310;
    m_searchButton =
        ScreenParts::button(this, MemberListIds::kSearchButton, 411, QRect(x, kTopRow, 48, 48));
    x += 58;
    m_all = ScreenParts::button(this, MemberListIds::kAll, 412, QRect(x, kTopRow + 2, 120, 44));
    x += 130;
    m_history =
        ScreenParts::button(this, MemberListIds::kHistory, 412, QRect(x, kTopRow + 2, 140, 44));
    const QFont font = SharedFonts::faceFont(17);
    // The eight caption and value rows start 12 pixels below the picture box, 30 apart; after the
    // loop y lies 240 lower, where the export and erase buttons go.
    int y = kTopRow + kPictureHeight + 12;
    for (int i = 0; i < 8; ++i, y += 30) {
        m_captions[i] = ScreenParts::label(this, 0, QRect(kMargin, y, 96, 28));
        // Captions are made with id 0 and named after their value's id with a caption prefix, so
        // each still has its own name.
        m_captions[i]->setObjectName(
            QStringLiteral("caption%1").arg(MemberListIds::kFirstValue + i));
        m_captions[i]->setFont(font);
        m_values[i] = ScreenParts::valueLabel(this, MemberListIds::kFirstValue + i,
                                              QRect(kMargin + 100, y, 176, 28), font);
    }
    // Export and erase split the column width less a 10-pixel gap between them.
    const int half = (kColumnWidth - 10) / 2;
    m_export =
        ScreenParts::button(this, MemberListIds::kExport, 412, QRect(kMargin, y + 6, half, 40));
    m_erase = ScreenParts::button(this, MemberListIds::kErase, 412,
                                  QRect(kMargin + half + 10, y + 6, half, 40));
    // The start button is centred in the column and sits one margin plus 46 pixels above the
    // bottom.
    m_start = ScreenParts::button(
        this, MemberListIds::kStart, 413,
        QRect(kMargin + (kColumnWidth - 180) / 2, kSize.height() - kMargin - 46, 180, 44));

    connect(m_searchButton, &QAbstractButton::clicked, this, &CUserDataDlg::OnSearch);
    connect(m_all, &QAbstractButton::clicked, this, &CUserDataDlg::OnAll);
    connect(m_history, &QAbstractButton::clicked, this, &CUserDataDlg::OnHistory);
    connect(m_start, &QAbstractButton::clicked, this, &CUserDataDlg::OnStartDetect);
    connect(m_picture, &PictureBox::doubleClicked, this, &CUserDataDlg::OnPictureDoubleClicked);
    connect(m_export, &QAbstractButton::clicked, this, &CUserDataDlg::OnExport);
    connect(m_erase, &QAbstractButton::clicked, this, &CUserDataDlg::OnErase);
}

void CUserDataDlg::setTexts() {
    const int language = SharedFonts::currentLanguage();
    const auto label = [language](CGdipButton* b, const char* key, const QColor& colour) {
        b->SetText(TextLookup::text(key), language, 0, 0, ScreenParts::kButtonTextHeight,
                   AlignCentre, colour, 0);
    };
    setWindowTitle(TextLookup::text("IDS_MEMBER_MANAGE"));
    m_title->setText(TextLookup::text("IDS_MEMBER_MANAGE"));
    m_search->setPlaceholderText(TextLookup::text("IDS_USERDATA_INPUTNAME"));
    label(m_all, "IDS_ALL", ScreenParts::kInk);
    label(m_history, "IDS_HISTORY_RECORD", ScreenParts::kInk);
    label(m_start, "IDS_STARTDETECT", Qt::white);
    label(m_export, "IDS_EXPORT", ScreenParts::kInk);
    label(m_erase, "IDS_ERASE", ScreenParts::kInk);
    for (int i = 0; i < 8; ++i)
        m_captions[i]->setText(TextLookup::text(kCaptionKeys[i]) + QLatin1Char(':'));
}

void CUserDataDlg::listAllMembers() {
    const DataResult result = m_table.listAll(m_members);
    if (result != DataResult::Ok) {
        // The list keeps what it showed.
        DataTips::failure(result, m_table.lastError());
        return;
    }
    // The list counts as the full one only after a successful listing.
    m_listingAll = true;
    fillList();
}

void CUserDataDlg::fillList() {
    // A salon's ten thousand members: the two sex words are looked up once
    // (each lookup reads the language file), and the rows are made with one
    // row count change instead of ten thousand insertions.
    const QString words[2] = {MemberRecord::sexWord(QStringLiteral("0")),
                              MemberRecord::sexWord(QStringLiteral("1"))};
    // With updates off, clearing and refilling the rows paints once instead of per change.
    m_list->setUpdatesEnabled(false);
    m_list->DeleteAllItems();
    const int count = int(m_members.size());
    m_list->setRowCount(count);
    {
        // The rows exist now; their cells change no row or column, so the
        // view needs one repaint afterwards rather than a notice per cell.
        const QSignalBlocker quiet(m_list->model());
        for (int row = 0; row < count; ++row) {
            const MemberRecord& m = m_members.at(row);
            // Sex "0" shows the first word; any other value shows the second.
            const QString* cells[] = {&m.name, &words[m.sex == QLatin1String("0") ? 0 : 1], &m.age,
                                      &m.birthday, &m.phone};
            // The unnamed first column gets an empty cell; the five texts follow from column 1.
            m_list->setItem(row, 0, new QTableWidgetItem);
            for (int c = 0; c < 5; ++c)
                m_list->setItem(row, c + 1, new QTableWidgetItem(*cells[c]));
        }
    }
    m_list->setUpdatesEnabled(true);
    // The blocked model sent no cell notices, so the viewport is asked to repaint here.
    m_list->viewport()->update();
}

void CUserDataDlg::showMember(const MemberRecord& record) {
    ScreenParts::showValues(m_values, {record.name, MemberRecord::sexWord(record.sex), record.age,
                                       record.birthday, record.phone, record.email, record.address,
                                       record.operatorName});
}

void CUserDataDlg::clearMember() {
    ScreenParts::clearValues(m_values);
    m_picture->setPicture(QString());
}

void CUserDataDlg::OnSelectionChanged() {
    const int row = m_list->GetSelectedRow();
    // A selection with no record behind it leaves the shown details as they were.
    if (row < 0 || row >= m_members.size())
        return;
    const MemberRecord& record = m_members.at(row);
    showMember(record);
    showPicture(record);
}

void CUserDataDlg::showPicture(const MemberRecord& record) {
    // The listing leaves the files to the background; the selected member's
    // is written now, so what is shown is her stored picture.
    m_table.exportPicture(record);
    // When no file exists after the export, the picture box gets an empty path.
    m_picture->setPicture(QFileInfo::exists(record.picturePath) ? record.picturePath : QString());
}

void CUserDataDlg::OnSearch() {
    const QString name = m_search->text(); // as typed: the match is exact
    if (name.isEmpty())
        return;
    QList<MemberRecord> found;
    const DataResult result = m_table.search(name, found);
    // A search that fails or finds nothing, as searchFound judges, keeps the current list and
    // mode.
    if (!DataTips::searchFound(result, m_table.lastError()))
        return;
    m_members = found;
    // A search result is not replaced when another station changes members.
    m_listingAll = false;
    fillList();
}

void CUserDataDlg::OnAll() {
    listAllMembers();
}

void CUserDataDlg::OnAdd() {
    // The details dialog stores through addMember and asks the table whether a name is already
    // used under another number.
    CUserData_DetailsDlg details(
        CUserData_DetailsDlg::ModeAdd, MemberRecord(),
        [this](MemberRecord& r) { return addMember(r); }, this);
    details.setSharedNameCheck([this](const QString& name, const QString& ownNumber) {
        return m_table.nameIsShared(name, ownNumber);
    });
    details.exec();
}

void CUserDataDlg::OnChange() {
    const int row = selectedRecordRow(int(m_members.size()), "IDS_SELECT_USER");
    if (row < 0)
        return;
    // The dialog gets the selected member's record and stores through changeMember.
    CUserData_DetailsDlg details(
        CUserData_DetailsDlg::ModeModify, m_members.at(row),
        [this](MemberRecord& r) { return changeMember(r); }, this);
    details.setSharedNameCheck([this](const QString& name, const QString& ownNumber) {
        return m_table.nameIsShared(name, ownNumber);
    });
    details.exec();
}

bool CUserDataDlg::addMember(MemberRecord& record) {
    const DataResult result = m_table.add(record);
    if (!DataTips::stored(
            result, m_table.lastError(), [this] { listAllMembers(); }, "IDS_OPEN_DATA_FAILED"))
        return false;
    // Success reloads the whole list, so a search result gives way to the full list with the new
    // member.
    listAllMembers();
    return true;
}

bool CUserDataDlg::changeMember(const MemberRecord& record) {
    // Without a selected row nothing is stored and the dialog is told it failed.
    if (m_list->GetSelectedRow() < 0)
        return false;
    // A change that cannot open its query shows the engine's message alone.
    const DataResult result = m_table.change(record);
    // After another station's change the list shows her as stored now; the
    // details beside it, read before, would contradict it.
    const auto relist = [this, result] {
        listAllMembers();
        if (result == DataResult::ChangedElsewhere)
            clearMember();
    };
    if (!DataTips::stored(result, m_table.lastError(), relist))
        return false;
    showMember(record);
    MemberRecord stored = record;
    // The picture file is named after the member, so the path is rebuilt from the saved name
    // before showPicture writes and shows it.
    stored.picturePath = DataPaths::memberPictureFile(theApp(), record.name);
    listAllMembers();
    showPicture(stored);
    return true;
}

void CUserDataDlg::OnDelete() {
    const int row = rowToDelete(int(m_members.size()), "IDS_SELECT_USER");
    if (row < 0)
        return;
    const MemberRecord record = m_members.at(row);
    const DataResult result = m_table.remove(record);
    if (result != DataResult::Ok) {
        DataTips::failure(result, m_table.lastError(), "IDS_OPEN_DATA_FAILED");
        return;
    }
    // The row is removed from both the list and m_members at the same index, keeping them aligned
    // without a reload.
    m_list->DeleteItem(row);
    m_members.removeAt(row);
    clearMember();
}

void CUserDataDlg::handOver(const MemberRecord& record, int fromHistory, const QString& text) {
    // The caller's record gets the member in hand-over form; the table is closed here, before
    // accepting.
    m_current = record.handedOver();
    m_visitOpenedFromHistory = fromHistory;
    m_handOverText = text;
    m_table.close();
    accept();
}

void CUserDataDlg::OnStartDetect() {
    const int row = m_list->GetSelectedRow();
    if (row < 0 || row >= m_members.size()) {
        DataTips::info("IDS_SELECT_USER");
        // Start detection without a selection clears the caller's member-selected flag.
        m_current.selected = 0;
        return;
    }
    const MemberRecord record = m_members.at(row);
    // Not from history, with the member's name as the hand-over text.
    handOver(record, 0, record.name);
}

void CUserDataDlg::OnHistory() {
    const int row = selectedRecordRow(int(m_members.size()), "IDS_SELECT_USER");
    if (row < 0)
        return;
    const MemberRecord record = m_members.at(row);
    QString visitStamp;
    // Only a visit picked in the history opener hands over, flagged as from history and carrying
    // the visit stamp.
    if (m_historyOpener && m_historyOpener(this, record.name, visitStamp))
        handOver(record, 1, visitStamp);
}

void CUserDataDlg::OnPictureDoubleClicked() {
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("BMP file(*.bmp)"));
    // A cancelled file dialog returns an empty name and changes nothing; a chosen BMP shows in the
    // picture box.
    if (!file.isEmpty())
        m_picture->setPicture(file);
}

void CUserDataDlg::releaseOnClose() {
    m_table.close();
    m_current.selected = 0;
}

// Collects every other member's name, skipping only her own number, so MemberFiles::find can tell
// which files she shares by name; with stored names A, A and B and her being the first A, the
// others are A and B.
bool CUserDataDlg::filesOf(const MemberRecord& record, MemberFiles& files) {
    QList<QPair<QString, QString>> all;
    const DataResult result = m_table.readNames(all);
    if (result != DataResult::Ok) {
        DataTips::failure(result, m_table.lastError(), "IDS_OPEN_DATA_FAILED");
        return false;
    }
    QStringList others;
    for (const auto& [number, name] : std::as_const(all)) {
        if (number != record.number)
            others << name;
    }
    files = MemberFiles::find(theApp(), record.name, others);
    return true;
}

void CUserDataDlg::OnExport() {
    const int row = selectedRecordRow(int(m_members.size()), "IDS_SELECT_USER");
    if (row < 0)
        return;
    const MemberRecord record = m_members.at(row);
    // An empty answer cancels before any database read.
    const QString parent =
        m_exportFolderChooser
            ? m_exportFolderChooser(this)
            : QFileDialog::getExistingDirectory(this, TextLookup::text("IDS_EXPORT"));
    if (parent.isEmpty())
        return;
    MemberFiles files;
    if (!filesOf(record, files))
        return;
    const MemberExport::Result result =
        MemberExport::write(record, m_table.storedPicture(record.number), files, parent);
    if (!result.ok) {
        theApp().ShowTip(TextLookup::text("IDS_EXPORT_FAILED") + result.error, 1);
        return;
    }
    theApp().ShowTip(
        TextLookup::text("IDS_EXPORT_SUCCESS").arg(QFileInfo(result.folder).fileName()), 0);
}

void CUserDataDlg::OnErase() {
    const int row = selectedRecordRow(int(m_members.size()), "IDS_SELECT_USER");
    if (row < 0)
        return;
    const MemberRecord record = m_members.at(row);
    MemberFiles files;
    if (!filesOf(record, files))
        return;
    // Everything the erase deletes is counted here, on what is on disk now.
    QString question = TextLookup::text("IDS_ERASE_ASK")
                           .arg(record.name, QString::number(files.visitFolders().size()),
                                QString::number(files.savedPictureFiles().size()),
                                QString::number(files.fileCount()));
    // Files shared with other members are kept, and the question says so.
    if (files.sharesAnything())
        question += QLatin1Char(' ') + TextLookup::text("IDS_ERASE_SHARED_KEPT");
    if (!CCautiousMessageBoxDlg::Ask(question, TextLookup::text("IDS_ERASE"),
                                     TextLookup::text("IDS_CANCEL")))
        return;
    // A failed erase leaves the list and m_members unchanged.
    const MemberErase::Result erased = MemberErase::run(m_table, record, files);
    if (erased.result != DataResult::Ok) {
        DataTips::failure(erased.result, m_table.lastError(), "IDS_OPEN_DATA_FAILED");
        return;
    }
    m_list->DeleteItem(row);
    m_members.removeAt(row);
    clearMember();
    // The member is gone, but items the erase could not remove are listed in a tip in place of the
    // success tip.
    if (!erased.left.isEmpty()) {
        theApp().ShowTip(
            TextLookup::text("IDS_ERASE_LEFT") + erased.left.join(QStringLiteral(", ")), 1);
        return;
    }
    DataTips::success("IDS_ERASE_SUCCESS");
}
