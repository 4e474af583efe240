#include "CStartPageDlg.h"

#include "BackupReminder.h"
#include "CGdiPlusBitmapResource.h"
#include "CGdipButton.h"
#include "CHistoryRecordDlg.h"
#include "CMainDlg.h"
#include "CProductDlg.h"
#include "CSetupDlg.h"
#include "CTessalyApp.h"
#include "CUserDataDlg.h"
#include "CurrentMember.h"
#include "DataStore.h"
#include "LanguageSetting.h"
#include "ScreenChrome.h"
#include "SharedFonts.h"
#include "StartPageIds.h"
#include "TextLookup.h"
#include "VelatrixVersion.h"
#include "VisitSender.h"
#include "VisitSync.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include <utility>

namespace {

CGdipButton* makeButton(QWidget* parent, int id, int picture, const QRect& geometry) {
    auto* b = new CGdipButton(parent);
    b->setObjectName(QString::number(id));
    // The page stays open behind every other screen all day; its big
    // buttons draw their looks for each paint rather than hold them.
    b->setKeepLooks(false);
    b->LoadStdImage(picture);
    b->setGeometry(geometry);
    return b;
}

// A label's text colour through its palette: a style sheet would bring Qt's
// whole style-sheet machinery into the page for three coloured lines. A label
// paints no background of its own, so the page's picture shows around the text.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

CStartPageDlg::~CStartPageDlg() {
    CurrentMember::set(nullptr);
}

CStartPageDlg::CStartPageDlg(QWidget* parent, ScreenServices services)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_services(std::move(services)) {
    setObjectName(QStringLiteral("CStartPageDlg"));
    CurrentMember::set(&m_currentMember);
    // The page has a fixed size and sits in the middle of the background window.
    // Its picture is read again for each paint rather than held decoded while
    // the program runs: the page stays open behind every other screen.
    m_background =
        StreamedBitmap(CGdiPlusBitmapResource::resourcePath(439, QStringLiteral("BITMAP")));
    resize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        move((s.width() - kWidth) / 2, (s.height() - kHeight) / 2);
    }
    m_member = makeButton(this, StartPageIds::kMembers, 405, {120, 166, 251, 344});
    m_guest = makeButton(this, StartPageIds::kGuest, 408, {411, 166, 251, 344});
    m_product = makeButton(this, StartPageIds::kProducts, 406, {702, 166, 251, 344});
    m_settings = makeButton(this, StartPageIds::kSettings, 407, {993, 166, 251, 344});
    m_close = makeButton(this, StartPageIds::kClose, 242, {10, 700, 50, 50});
    m_language = new QComboBox(this);
    m_language->setObjectName(QString::number(StartPageIds::kLanguage));
    m_language->setGeometry(1200, 10, 150, 30);
    m_version = new QLabel(this);
    m_version->setObjectName(QString::number(StartPageIds::kVersion));
    m_version->setGeometry(1220, 720, 130, 30);
    setTextColour(m_version, QColor(80, 80, 80));
    m_backupReminder = new QLabel(this);
    m_backupReminder->setObjectName(QStringLiteral("backupReminder"));
    m_backupReminder->setGeometry(80, 714, 1100, 36);
    setTextColour(m_backupReminder, QColor(200, 40, 40));
    m_backupReminder->hide();
    m_visitsWaiting = new QLabel(this);
    m_visitsWaiting->setObjectName(QStringLiteral("visitsWaiting"));
    m_visitsWaiting->setGeometry(80, 678, 1100, 36);
    setTextColour(m_visitsWaiting, QColor(80, 80, 80));
    m_visitsWaiting->hide();

    // Simplified Chinese until a choice has been saved in the settings file.
    m_language->addItems(
        {QStringLiteral("简体中文"), QStringLiteral("繁體中文"), QStringLiteral("English")});
    m_language->setCurrentIndex(0);
    CTessalyApp& app = theApp();
    if (QFileInfo::exists(app.settingsFile()))
        m_language->setCurrentIndex(LanguageSetting::read(app));
    m_languageSelection = m_language->currentIndex();
    app.m_languageIndex = m_languageSelection;

    // Fonts first: the captions below are laid out in the language's fonts.
    SharedFonts::rebuild(m_languageSelection);
    useLanguageFile(m_languageSelection);

    // The version comes from the build, so the page always shows the running one.
    setWindowTitle(TextLookup::text("IDS_APP_NAME"));
    setButtonCaptions();
    m_language->setFont(SharedFonts::label());
    m_version->setText(QStringLiteral("Version : ") + QStringLiteral(VELATRIX_VERSION));
    showBackupReminder();
    showVisitsWaiting();
    // Visits saved while the server was away go now, in the background: a
    // server still away must not hold up the page. The count follows.
    auto* sender = new VisitSender(DataStore::of(app), app.m_userDataFolder, this);
    connect(sender, &VisitSender::sent, this, &CStartPageDlg::showVisitsWaiting);
    sender->sendWaiting();

    connect(m_language, &QComboBox::currentIndexChanged, this, &CStartPageDlg::OnLanguageChanged);
    connect(m_member, &QAbstractButton::clicked, this, &CStartPageDlg::OnMemberManage);
    connect(m_guest, &QAbstractButton::clicked, this, &CStartPageDlg::OnGuestStart);
    connect(m_product, &QAbstractButton::clicked, this, &CStartPageDlg::OnProductManage);
    connect(m_settings, &QAbstractButton::clicked, this, &CStartPageDlg::OnSettings);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
}

void CStartPageDlg::useLanguageFile(int index) {
    m_languageProblem = TextLookup::chooseLanguageFile(index);
    if (isVisible() && !m_languageProblem.isEmpty())
        theApp().ShowTip(std::exchange(m_languageProblem, QString()), CTessalyApp::TipError);
}

void CStartPageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_languageProblem.isEmpty())
        theApp().ShowTip(std::exchange(m_languageProblem, QString()), CTessalyApp::TipError);
}

void CStartPageDlg::setButtonCaptions() {
    const QColor grey(80, 80, 80);
    const std::pair<CGdipButton*, const char*> captions[] = {
        {m_member, "IDS_MEMBER_MANAGE"},
        {m_guest, "IDS_STARTDETECT"},
        {m_product, "IDS_PRODUCT_MANAGE"},
        {m_settings, "IDS_SETTINGS"},
    };
    for (auto [button, key] : captions)
        button->SetText(TextLookup::text(key), m_languageSelection, 0, 20, 40, AlignCentre, grey,
                        0.6);
}

void CStartPageDlg::showBackupReminder() {
    const BackupReminder::Status status =
        BackupReminder::check(theApp(), QDateTime::currentDateTimeUtc());
    QString text;
    if (status.state == BackupReminder::State::Never)
        text = TextLookup::text("IDS_BACKUP_NEVER");
    else if (status.state == BackupReminder::State::Overdue)
        text = TextLookup::text("IDS_BACKUP_OVERDUE").arg(status.days);
    m_backupReminder->setFont(SharedFonts::label());
    m_backupReminder->setText(text);
    m_backupReminder->setVisible(!text.isEmpty());
}

void CStartPageDlg::showVisitsWaiting() {
    // Only a station on the salon's server has an outbox; the count is of the
    // entries left after the last send (at start, or with the last save).
    const CTessalyApp& app = theApp();
    const DataStore store = DataStore::of(app);
    const int waiting =
        store.isServer() ? int(VisitSync(store, app.m_userDataFolder).waiting().size()) : 0;
    QString text;
    if (waiting == 1)
        text = TextLookup::text("IDS_VISITS_WAITING_ONE");
    else if (waiting > 1)
        text = TextLookup::text("IDS_VISITS_WAITING_MANY").arg(waiting);
    m_visitsWaiting->setFont(SharedFonts::label());
    m_visitsWaiting->setText(text);
    m_visitsWaiting->setVisible(!text.isEmpty());
}

void CStartPageDlg::OnLanguageChanged(int index) {
    CTessalyApp& app = theApp();
    // Every screen opened from now on reads the language from the application state.
    m_languageSelection = index;
    app.m_languageIndex = index;
    SharedFonts::rebuild(index);
    m_language->setFont(SharedFonts::label());
    // The next start opens in the same language; when it cannot be remembered,
    // the choice still holds for this run.
    QString error;
    if (!LanguageSetting::write(app, index, &error))
        app.ShowTip(TextLookup::text("IDS_LANGUAGE_NOT_SAVED") + " (" + error + ')',
                    CTessalyApp::TipError);
    useLanguageFile(index);
    // Only the big captions and buttons change at once; the title and version
    // keep their language until the page opens again.
    setButtonCaptions();
    showBackupReminder();
    showVisitsWaiting();
    for (CGdipButton* b : {m_member, m_guest, m_product, m_settings, m_close})
        b->update();
}

void CStartPageDlg::OnMemberManage() {
    CUserDataDlg members(m_currentMember, this);
    members.setHistoryOpener(&CStartPageDlg::openHistory);
    if (members.exec() == QDialog::Accepted)
        runMainWindow(members.visitOpenedFromHistory(), members.handOverText());
    m_currentMember.selected = 0;
    showVisitsWaiting();
}

bool CStartPageDlg::openHistory(QWidget* parent, const QString& memberName, QString& visitStamp) {
    CHistoryRecordDlg history(memberName, parent);
    if (history.exec() != QDialog::Accepted)
        return false;
    visitStamp = history.visitStamp();
    return true;
}

void CStartPageDlg::fillGuest(MemberRecord& record) {
    const auto cut = [](const QString& text, int capacity) {
        return text.left(MemberRecord::maxChars(capacity));
    };
    // Nothing of a member handed over earlier stays with the guest.
    record = MemberRecord{};
    record.name = cut(TextLookup::text("IDS_MEMBER_DEFAULT_CUSTOMER"), MemberRecord::kNameCapacity);
    record.age = cut(QStringLiteral("25"), MemberRecord::kAgeCapacity);
    record.sex = cut(TextLookup::text("IDS_MEMBER_SEX_WOMEN"), MemberRecord::kSexCapacity);
    record.selected = 0;
}

void CStartPageDlg::OnGuestStart() {
    fillGuest(m_currentMember);
    runMainWindow(0, QString());
    m_currentMember.selected = 0;
}

void CStartPageDlg::runMainWindow(int fromHistory, const QString& visitFolder) {
    CMainDlg main(fromHistory, visitFolder, m_services, this);
    main.exec();
    showVisitsWaiting();
}

void CStartPageDlg::OnProductManage() {
    CProductDlg products(this);
    products.exec();
}

void CStartPageDlg::OnSettings() {
    CSetupDlg settings(this);
    settings.exec();
}

void CStartPageDlg::keyPressEvent(QKeyEvent* event) {
    if (!ScreenChrome::swallowEnterEscape(event))
        QDialog::keyPressEvent(event);
}

void CStartPageDlg::paintEvent(QPaintEvent* event) {
    if (m_background.isNull())
        return;
    // Tiled over the page, as a smaller picture would be; only the part that
    // needs painting is read.
    QPainter p(this);
    const QRect area = event->rect();
    const QSize tile = m_background.size();
    for (int y = 0; y < height(); y += tile.height()) {
        for (int x = 0; x < width(); x += tile.width())
            m_background.paint(p, QPoint(x, y), area);
    }
}
