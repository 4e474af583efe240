/*
 * Builds the frameless settings dialog, centred on the primary screen, with an item picker, the
 * organisation name, the data-folder and data-store lines, eight suggestion editors and the
 * network camera fields. The picker and the editors share one rule: exactly the editor whose index
 * matches the picker is visible, which OnItemChanged keeps and shownEditor reads back. OnSave
 * validates the camera address and writes both camera keys first. Only when that succeeds does it
 * gather every editor's entries plus the organisation name into one presetting write. It reports
 * the outcome with a tip.
 */
#include "CSetupDlg.h"

#include "CGdipButton.h"
#include "CNetCameraCapture.h"
#include "CSuggestionDlg.h"
#include "CTessalyApp.h"
#include "DataStore.h"
#include "IniFile.h"
#include "Presetting.h"
#include "ScreenChrome.h"
#include "SetupIds.h"
#include "SharedFonts.h"
#include "SkinItem.h"
#include "TextLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

// Shared by the combo box, where it is wrapped in a QComboBox selector, and by both line edits.
const QString kFieldStyle = QStringLiteral("color: rgb(80,80,80); background: rgb(187,211,238);"
                                           " border: none; padding: 0 6px;");

const QString kSetupSection = QStringLiteral("setup");
// Used as the address when the settings file has no "netcamera" key.
const QString kDefaultNetCamera = QString::fromLatin1(CNetCameraCapture::defaultAddress);

// Four numbers 0-255 separated by dots: the only form the camera address takes.
bool isCameraAddress(const QString& text) {
    const QStringList parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || n < 0 || n > 255 || part.startsWith('+'))
            return false;
    }
    return true;
}

QLabel* makeLabel(QWidget* parent, int id, const QString& text, const QFont& font,
                  const QColor& colour) {
    auto* label = new QLabel(text, parent);
    // The numeric id becomes the object name, so the widget can be found by that id with
    // findChild.
    label->setObjectName(QString::number(id));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
    return label;
}

} // namespace

CSetupDlg::CSetupDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("CSetupDlg"));
    resize(kSize);
    // With no primary screen, the dialog keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a 1920x1040 work area the centre is (960,520), so the top-left lands at (310,140).
        move(area.center() - QPoint(kSize.width() / 2, kSize.height() / 2));
    }
    const CTessalyApp& app = theApp();
    const int language = app.m_languageIndex;
    const QColor grey(80, 80, 80);

    // Captions take the fonts of the current language, which the start page chose.
    m_title = makeLabel(this, SetupIds::kTitle, TextLookup::text("IDS_SETTINGS"),
                        SharedFonts::title(), Qt::white);
    m_title->setGeometry(30, 8, 600, 44);
    QLabel* itemLabel = makeLabel(this, SetupIds::kItemCaption, TextLookup::text("IDS_DETECT_ITEM"),
                                  SharedFonts::label(), grey);
    itemLabel->setGeometry(40, 64, 140, 36);
    m_items = new QComboBox(this);
    m_items->setObjectName(QString::number(SetupIds::kItems));
    m_items->setFont(SharedFonts::label());
    m_items->setStyleSheet(QStringLiteral("QComboBox { ") + kFieldStyle + QStringLiteral(" }"));
    // Combo index i selects m_editors[i], so the combo's entries must keep the same order as the
    // editors.
    for (const SkinItem& item : kSkinItems)
        m_items->addItem(TextLookup::text(item.textKey));
    m_items->setGeometry(180, 64, 220, 36);
    QLabel* orgLabel = makeLabel(this, SetupIds::kOrgNameCaption, TextLookup::text("IDS_JG_NAME"),
                                 SharedFonts::label(), grey);
    orgLabel->setGeometry(440, 64, 140, 36);
    m_orgName = new QLineEdit(this);
    m_orgName->setObjectName(QString::number(SetupIds::kOrgName));
    m_orgName->setFont(SharedFonts::label());
    m_orgName->setStyleSheet(kFieldStyle);
    m_orgName->setGeometry(580, 64, 380, 36);
    m_orgName->setText(Presetting::orgName(app));
    // The name is stored like a graded text: only what comes back whole.
    connect(m_orgName, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The limit is measured in stored length, not in characters. Over-long text is replaced by
        // the longest part that fits.
        if (Presetting::storedLength(text) > Presetting::kMaxStoredChars)
            m_orgName->setText(Presetting::fitToLimit(text));
    });

    m_save = new CGdipButton(this);
    m_save->setObjectName(QString::number(SetupIds::kSave));
    m_save->LoadStdImage(413);
    m_save->SetText(TextLookup::text("IDS_SAVE"), language, 0, 6, 18, AlignCentre, Qt::white, 0);
    // With a width of 1300, Save sits at x 1100, and the close button at x 1252 in the top-right
    // corner.
    m_save->setGeometry(kSize.width() - 200, 60, 140, 44);
    m_close = new CGdipButton(this);
    m_close->setObjectName(QString::number(SetupIds::kClose));
    m_close->LoadStdImage(351);
    m_close->setGeometry(kSize.width() - 48, 8, 38, 38);

    // Where the station's databases, pictures and visits are: the folder a
    // backup or a move to a new computer starts from.
    m_dataFolder = new QLabel(this);
    m_dataFolder->setObjectName(QStringLiteral("dataFolder"));
    m_dataFolder->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
    m_dataFolder->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label spans x 640 to 1240, which is 600 px wide.
    m_dataFolder->setGeometry(640, 12, kSize.width() - 700, 36);
    const QString where = QDir::toNativeSeparators(app.m_userDataFolder);
    // Only two-thirds of the label width (400 px) goes to the path, elided in the middle so both
    // its start and its last folder stay readable. The full path is in the tooltip.
    m_dataFolder->setText(TextLookup::text("IDS_DATA_FOLDER") + ' ' +
                          m_dataFolder->fontMetrics().elidedText(where, Qt::ElideMiddle,
                                                                 m_dataFolder->width() * 2 / 3));
    m_dataFolder->setToolTip(where);
    m_dataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Which store the members and products are in: this station's files or
    // the salon's server, whose service name (never a password) is shown.
    const DataStore store = DataStore::of(app);
    m_dataStore = new QLabel(this);
    m_dataStore->setObjectName(QStringLiteral("dataStore"));
    m_dataStore->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
    m_dataStore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned under the data folder line, clear of the Save button below it.
    m_dataStore->setGeometry(640, 40, kSize.width() - 700, 20);
    // The service name is put in place of %1 in the server text.
    const QString storeText = store.isServer()
                                  ? TextLookup::text("IDS_DATA_STORE_SERVER").arg(store.service())
                                  : TextLookup::text("IDS_DATA_STORE_LOCAL");
    m_dataStore->setText(
        m_dataStore->fontMetrics().elidedText(storeText, Qt::ElideMiddle, m_dataStore->width()));
    // When the store reports a problem, the tooltip shows that problem instead of the unelided
    // store text.
    m_dataStore->setToolTip(store.problem().isEmpty() ? storeText : store.problem());

    // rect() follows the resize above, so each editor gets x 40, y 110 and a size of 1220x610.
    const QRect client = rect();
    for (int i = 0; i < 8; ++i) {
        m_editors[i] = new CSuggestionDlg(i, this);
        m_editors[i]->setGeometry(client.left() + 40, client.top() + 110, client.width() - 80,
                                  client.height() - 150);
        // Only editor 0 starts visible, matching the combo's index 0.
        m_editors[i]->setVisible(i == 0);
    }
    m_items->setCurrentIndex(0);

    const QString settings = app.settingsFile();
    QLabel* cameraLabel =
        makeLabel(this, SetupIds::kNetCameraCaption, TextLookup::text("IDS_NETCAMERA_ADDRESS"),
                  SharedFonts::label(), grey);
    cameraLabel->setGeometry(40, kSize.height() - 38, 220, 32);
    m_netCamera = new QLineEdit(this);
    m_netCamera->setObjectName(QString::number(SetupIds::kNetCamera));
    m_netCamera->setFont(SharedFonts::label());
    m_netCamera->setStyleSheet(kFieldStyle);
    m_netCamera->setMaxLength(15);
    m_netCamera->setGeometry(270, kSize.height() - 38, 220, 32);
    m_netCamera->setText(
        IniFile::read(settings, kSetupSection, QStringLiteral("netcamera"), kDefaultNetCamera, 16));
    m_netCameraAuto = new QCheckBox(TextLookup::text("IDS_NETCAMERA_AUTO"), this);
    m_netCameraAuto->setObjectName(QString::number(SetupIds::kNetCameraAuto));
    m_netCameraAuto->setFont(SharedFonts::label());
    m_netCameraAuto->setStyleSheet(
        QStringLiteral("color: rgb(80,80,80); background: transparent;"));
    m_netCameraAuto->setGeometry(520, kSize.height() - 38, 600, 32);
    // Only a stored value of exactly 1 ticks the box; a missing key reads as 0.
    m_netCameraAuto->setChecked(
        IniFile::readInt(settings, kSetupSection, QStringLiteral("netcamera_auto"), 0) == 1);

    // Connected after the editors and the first index are set, so building the screen triggers no
    // switch.
    connect(m_items, &QComboBox::currentIndexChanged, this, &CSetupDlg::OnItemChanged);

    // A damaged presetting file is named once, as the screen opens; it is shown
    // with the shipped texts and never overwritten.
    const QString damage = Presetting::damageReport(app);
    // Shown while the constructor runs, so the tip comes before the dialog is opened.
    if (!damage.isEmpty())
        app.ShowTip(damage, CTessalyApp::TipError);
    connect(m_save, &QAbstractButton::clicked, this, &CSetupDlg::OnSave);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
}

// isVisibleTo(this) judges visibility relative to the dialog, so the answer holds before the
// dialog itself is shown. It returns -1 when every editor is hidden.
int CSetupDlg::shownEditor() const {
    for (int i = 0; i < 8; ++i) {
        if (m_editors[i]->isVisibleTo(this))
            return i;
    }
    return -1;
}

// All editors are hidden first so that at most one shows. An index of -1, sent when the combo has
// no current item, leaves them all hidden.
void CSetupDlg::OnItemChanged(int index) {
    for (CSuggestionDlg* editor : m_editors)
        editor->hide();
    if (index >= 0 && index < 8) {
        m_editors[index]->show();
        m_editors[index]->update();
    }
}

void CSetupDlg::OnSave() {
    const CTessalyApp& app = theApp();
    // A mistyped camera address is refused before anything is written.
    const QString cameraAddress = m_netCamera->text().trimmed();
    if (!isCameraAddress(cameraAddress)) {
        app.ShowTip(TextLookup::text("IDS_NETCAMERA_INVALID"), CTessalyApp::TipError);
        return;
    }
    // Both camera keys in one replacement of "Setup.ini".
    const bool cameraSaved = IniFile::writeMany(
        app.settingsFile(), kSetupSection,
        {{QStringLiteral("netcamera"), cameraAddress},
         {QStringLiteral("netcamera_auto"),
          m_netCameraAuto->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
    if (!cameraSaved) {
        app.ShowTip(TextLookup::text("IDS_WARN_FILE") + QStringLiteral("Setup.ini"),
                    CTessalyApp::TipError);
        return;
    }
    // Every page and the organisation name in one replacement of the file:
    // a failure leaves the old file whole, never a mix of old and new texts.
    QList<QPair<QString, QString>> entries;
    // Entries follow editor order 0 to 7, with OrgName appended last.
    for (CSuggestionDlg* editor : m_editors)
        entries += editor->entries();
    entries.append({QStringLiteral("OrgName"), m_orgName->text()});
    QString error;
    // A file that could not be written is reported, never announced as saved.
    if (Presetting::save(app, entries, &error))
        app.ShowTip(TextLookup::text("IDS_SAVE_SUCCESS"), CTessalyApp::TipSuccess);
    else
        app.ShowTip(TextLookup::text("IDS_WARN_FILE") + QStringLiteral("PreSetting/presetting.ini"),
                    CTessalyApp::TipError);
}

void CSetupDlg::keyPressEvent(QKeyEvent* event) {
    // Keys the helper does not swallow get the dialog's default handling.
    if (!ScreenChrome::swallowEnterEscape(event))
        QDialog::keyPressEvent(event);
}

void CSetupDlg::paintEvent(QPaintEvent*) {
    // The skin is painted whole on every paint, so the paint rectangle is not needed.
    ScreenChrome::paintSkin(*this, QStringLiteral("settings_bk.bmp"));
}
