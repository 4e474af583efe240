/*
 * Builds the member form on the client area of the base details dialog, fills it from the record
 * when a member is changed, and on OK turns the fields back into a MemberRecord. The constructor
 * lays out every control first, so fillFromRecord and OnSave always find the widgets set. OnSave
 * checks the name, asks sharedNameAccepted about a shared name, stores the picture through
 * pictureToStore, then passes the record to the Store callback and closes. m_record holds the
 * record given on opening and, once saved, the record as written.
 */
#include "CUserData_DetailsDlg.h"

#include "CCautiousMessageBoxDlg.h"
#include "CGdipButton.h"
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "DataTips.h"
#include "LimitedTextEdit.h"
#include "MemberDetailsIds.h"
#include "PictureFile.h"
#include "RecordNumber.h"
#include "ScreenParts.h"
#include "TextLookup.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

// One format serves both display and storage: OnSave writes the birthday with it and dateOf tries
// it first, so a birthday saved here reads back unchanged.
constexpr char kBirthdayFormat[] = "yyyy/MM/dd";

// Parses a stored birthday by trying each accepted format in turn on the trimmed text; the first
// valid date wins. A text with slashes such as "2001/03/04" matches the first format, while one
// with dashes such as "2001-03-04" fails both slash formats and is read by a dashed one. When
// nothing matches, an invalid QDate comes back, which fillFromRecord takes as "keep the date
// already shown".
QDate dateOf(const QString& text) {
    for (const char* format : {"yyyy/MM/dd", "yyyy/M/d", "yyyy-MM-dd", "yyyy-M-d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

// Controls must exist before the defaults below are set. In ModeModify, fillFromRecord then
// overwrites both radios and, when it can parse the stored birthday, the date.
CUserData_DetailsDlg::CUserData_DetailsDlg(Mode mode, const MemberRecord& record, Store store,
                                           QWidget* parent)
    : CDetailsDlg(mode, kClientSize, parent), m_record(record), m_store(std::move(store)) {
    setObjectName(QStringLiteral("CUserData_DetailsDlg"));
    buildControls();
    // Both radios have the client area as parent and radio buttons are auto-exclusive by default,
    // so checking one unchecks the other.
    m_female->setChecked(true);
    // If a changed member's stored birthday cannot be parsed, this date stays, and OnSave then
    // writes today's date as the birthday.
    m_birthday->setDate(QDate::currentDate());
    if (mode == ModeModify)
        fillFromRecord();
}

// Lays out nine captioned rows, one for each row index 0 to 8 placed through rowTop, then the
// picture column and the buttons.
void CUserData_DetailsDlg::buildControls() {
    QWidget* area = clientArea();
    // Every line edit gets the field width and the character limit that MemberRecord::maxChars
    // derives from the field's capacity, so typing cannot go past what the record holds.
    const auto fieldEdit = [this](int id, int row, int capacity) {
        return edit(id, row, kFieldWidth, MemberRecord::maxChars(capacity));
    };

    rowCaption(MemberDetailsIds::kNameCaption, "IDS_MEMBER_NAME", 0);
    m_name = fieldEdit(MemberDetailsIds::kName, 0, MemberRecord::kNameCapacity);
    rowCaption(MemberDetailsIds::kSexCaption, "IDS_MEMBER_SEX", 1);
    m_male = new QRadioButton(TextLookup::text("IDS_MEMBER_SEX_MEN"), area);
    // Object names carry the numeric control id as text.
    m_male->setObjectName(QString::number(MemberDetailsIds::kMale));
    m_male->setGeometry(kFieldX, rowTop(1), 110, kRowHeight);
    m_female = new QRadioButton(TextLookup::text("IDS_MEMBER_SEX_WOMEN"), area);
    m_female->setObjectName(QString::number(MemberDetailsIds::kFemale));
    // The male radio is 110 wide and the female one starts 115 to its right, which leaves a gap of
    // 5 pixels.
    m_female->setGeometry(kFieldX + 115, rowTop(1), 115, kRowHeight);
    ScreenParts::styleRadios({m_male, m_female}, m_font);
    rowCaption(MemberDetailsIds::kAgeCaption, "IDS_MEMBER_AGE", 2);
    m_age = fieldEdit(MemberDetailsIds::kAge, 2, MemberRecord::kAgeCapacity);
    // Accepts digits only, in any count including none, so an empty age is allowed; the length
    // limit still comes from the capacity.
    m_age->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_age));
    rowCaption(MemberDetailsIds::kBirthdayCaption, "IDS_MEMBER_BIRTHDAY", 3);
    m_birthday = new QDateEdit(area);
    m_birthday->setObjectName(QString::number(MemberDetailsIds::kBirthday));
    m_birthday->setGeometry(kFieldX, rowTop(3), kFieldWidth, kRowHeight);
    // The display format is the stored format, so the popup and the field show exactly the text
    // that will be written.
    m_birthday->setDisplayFormat(QLatin1String(kBirthdayFormat));
    m_birthday->setCalendarPopup(true);
    m_birthday->setFont(m_font);
    rowCaption(MemberDetailsIds::kPhoneCaption, "IDS_MEMBER_PHONE", 4);
    m_phone = fieldEdit(MemberDetailsIds::kPhone, 4, MemberRecord::kPhoneCapacity);
    rowCaption(MemberDetailsIds::kEmailCaption, "IDS_MEMBER_EMAIL", 5);
    m_email = fieldEdit(MemberDetailsIds::kEmail, 5, MemberRecord::kEmailCapacity);
    rowCaption(MemberDetailsIds::kAddressCaption, "IDS_MEMBER_ADDRESS", 6);
    m_address = fieldEdit(MemberDetailsIds::kAddress, 6, MemberRecord::kAddressCapacity);
    rowCaption(MemberDetailsIds::kOperatorCaption, "IDS_MEMBER_OPERATE", 7);
    m_operator = fieldEdit(MemberDetailsIds::kOperator, 7, MemberRecord::kOperatorCapacity);
    rowCaption(MemberDetailsIds::kRemarkCaption, "IDS_MEMBER_REMARK", 8);
    // The remark sits at row 8 with a height of 84 and is limited like the line edits, by maxChars
    // of its capacity.
    m_remark = textEdit(MemberDetailsIds::kRemark, rowTop(8), 84,
                        MemberRecord::maxChars(MemberRecord::kRemarkCapacity));

    buildPictureColumn(MemberDetailsIds::kPicture, 216, MemberDetailsIds::kScan, 244);
    // The button row starts 58 above the bottom of the 500-high client area, that is at 442.
    CGdipButton* ok = buildButtons(MemberDetailsIds::kOk, "IDS_OK", kClientSize.height() - 58);
    // Only OK is connected here; OnSave decides whether the dialog closes.
    connect(ok, &QAbstractButton::clicked, this, &CUserData_DetailsDlg::OnSave);
}

// Copies the record into the controls. Each text goes through setTextWithin with the same limit
// its edit was built with.
void CUserData_DetailsDlg::fillFromRecord() {
    const auto put = [](QLineEdit* e, const QString& text, int capacity) {
        ScreenParts::setTextWithin(e, text, MemberRecord::maxChars(capacity));
    };
    put(m_name, m_record.name, MemberRecord::kNameCapacity);
    put(m_age, m_record.age, MemberRecord::kAgeCapacity);
    put(m_phone, m_record.phone, MemberRecord::kPhoneCapacity);
    put(m_email, m_record.email, MemberRecord::kEmailCapacity);
    put(m_address, m_record.address, MemberRecord::kAddressCapacity);
    put(m_operator, m_record.operatorName, MemberRecord::kOperatorCapacity);
    // The remark is set as stored, with no limit passed.
    m_remark->setText(m_record.remark);
    // Sex "0" shows male; any other value, including an empty one, shows female.
    const bool male = m_record.sex == QLatin1String("0");
    m_male->setChecked(male);
    m_female->setChecked(!male);
    const QDate birthday = dateOf(m_record.birthday);
    if (birthday.isValid())
        m_birthday->setDate(birthday);
    // The stored picture path is passed on as it is.
    showStoredPicture(m_record.picturePath);
}

// Each early return leaves the dialog open with what was typed.
void CUserData_DetailsDlg::OnSave() {
    // The name identifies the member in searches and folders: blanks around it
    // are dropped and an empty one is refused.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        DataTips::error("IDS_INPUT_NAMEERROR");
        return;
    }
    if (!sharedNameAccepted(name))
        return; // the dialog stays open with what was typed
    const CTessalyApp& app = theApp();

    // A new member gets its number here; a changed one keeps the number that
    // identifies it in the table.
    MemberRecord record = m_record;
    if (m_mode == ModeAdd)
        record.number = RecordNumber::next();
    record.name = name;
    // Writes back the same coding that fillFromRecord reads: "0" for male, "1" for female.
    record.sex = m_male->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    record.age = m_age->text();
    // Always a full date in kBirthdayFormat, whatever form the record held before.
    record.birthday = m_birthday->date().toString(QLatin1String(kBirthdayFormat));
    record.phone = m_phone->text();
    record.email = m_email->text();
    record.address = m_address->text();
    record.operatorName = m_operator->text();
    record.remark = m_remark->text();

    // The picture is stored before the record, so the record never points at a
    // picture that failed to save.
    if (!pictureToStore(DataPaths::memberImageFolder(app), DataPaths::memberPictureFile(app, name),
                        DataPaths::defaultMemberPicture(app), &PictureFile::saveMemberPicture,
                        record.picturePath))
        return;

    // The dialog closes whatever the outcome: failures already showed their tips.
    m_record = record;
    // Without a Store, nothing is stored and no success tip shows, yet the dialog still accepts
    // with the new m_record.
    if (m_store && m_store(m_record))
        DataTips::success(m_mode == ModeAdd ? "IDS_ADD_SUCCESS" : "IDS_MOD_SUCCESS");
    accept();
}

// Returns true when no check is set, when a changed member keeps exactly her stored name (case
// included), or when the check reports no sharing; otherwise the operator's answer decides.
bool CUserData_DetailsDlg::sharedNameAccepted(const QString& name) const {
    // Folders and the picture file are keyed by name: a member keeping her
    // own name raises no new question.
    if (!m_sharedNameCheck || (m_mode == ModeModify && name == m_record.name))
        return true;
    // A changed member passes her own number so that her own row is not counted as sharing; a new
    // member passes an empty number.
    if (!m_sharedNameCheck(name, m_mode == ModeModify ? m_record.number : QString()))
        return true;
    return CCautiousMessageBoxDlg::Ask(TextLookup::text("IDS_NAME_SHARED_ASK").arg(name),
                                       TextLookup::text("IDS_OK"), TextLookup::text("IDS_CANCEL"));
}
