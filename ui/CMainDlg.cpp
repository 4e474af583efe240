#include "CMainDlg.h"

#include "CAboutDlg.h"
#include "CGdipButton.h"
#include "CLoadingDlg.h"
#include "CMessageBoxDLg.h"
#include "CPreviewDlg.h"
#include "CProgressDlg.h"
#include "CSingleReportDlg.h"
#include "CSummaryReport.h"
#include "CTessalyApp.h"
#include "CTessalyPicDlg.h"
#include "CurrentMember.h"
#include "DeviceMonitor.h"
#include "GradedTexts.h"
#include "MainMenuGeometry.h"
#include "MemberRecord.h"
#include "ReportPaths.h"
#include "ReportStore.h"
#include "ScreenChrome.h"
#include "SharedFonts.h"
#include "TextLookup.h"
#include "VisitSeries.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <utility>

namespace {

struct MenuEntry {
    int id;
    int normalPicture;
    int selectedPicture;
    const char* caption;
    int item; // skin item of a report button, -1 otherwise
};

// The pictures of each skin item's report button (normal, selected), in item order.
constexpr std::array<std::pair<int, int>, kSkinItemCount> kItemButtonPictures{{
    {383, 396},
    {385, 398},
    {384, 397},
    {382, 395},
    {378, 390},
    {379, 391},
    {400, 401},
    {380, 392},
}};

// The menu from top to bottom: capture, comparison, summary, then the skin
// items' reports in item order, each with its caption and button id from the
// skin-item table.
constexpr std::array<MenuEntry, MainWindowIds::kMenuSize> buildMenu() {
    std::array<MenuEntry, MainWindowIds::kMenuSize> menu{{
        {MainWindowIds::kCaptureMenu, 399, 393, "IDS_PREVIEW", -1},
        {MainWindowIds::kComparisonMenu, 377, 389, "IDS_COMPARE", -1},
        {MainWindowIds::kSummaryMenu, 381, 394, "IDS_REPORT", -1},
    }};
    for (int item = 0; item < kSkinItemCount; ++item) {
        const SkinItem& skin = kSkinItems[std::size_t(item)];
        const auto [normal, selected] = kItemButtonPictures[std::size_t(item)];
        menu[std::size_t(3 + item)] = {skin.buttonId, normal, selected, skin.textKey, item};
    }
    return menu;
}

constexpr std::array<MenuEntry, MainWindowIds::kMenuSize> kMenu = buildMenu();

// The progress entry's pictures (a spare menu tile) and its place in the
// column: below comparison, above the reports of the visit on show.
constexpr int kProgressPicture = 386;
constexpr std::size_t kProgressSlot = 2;
constexpr int kBackDelayMs = 500;

// The report store's reader: the stamp names a visit of the current member. A
// visit that cannot be read is reported and leaves the results untouched.
bool loadStoredVisit(const QString& stamp, ItemResults& items) {
    QString error;
    const QString folder = ReportPaths::visitFolder(theApp(), CurrentMember::get(), stamp);
    if (!ReportStore::loadVisit(folder, items, &error)) {
        theApp().ShowTip(TextLookup::text("IDS_WARN_FILE") + error, CTessalyApp::TipError);
        return false;
    }
    // The visit is shown; a picture that is there but damaged or too large
    // shows its placeholder, and the tip says which ones.
    const QStringList unusable = ReportStore::unusablePictures(folder, items);
    if (!unusable.isEmpty())
        theApp().ShowTip(TextLookup::text("IDS_VISIT_PICTURES_UNUSABLE").arg(unusable.join(", ")),
                         CTessalyApp::TipInfo);
    return true;
}

// Enter and Return answer the discard question with No: only a click on
// Discard drops results.
class EnterDeclines : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QDialog*>(watched)->reject();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

CGdipButton* makeButton(QWidget* parent, int id, int picture) {
    auto* b = new CGdipButton(parent);
    b->setObjectName(QString::number(id));
    b->LoadStdImage(picture);
    return b;
}

} // namespace

CMainDlg::CMainDlg(int fromHistory, const QString& visitFolder, ScreenServices services,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_fromHistory(fromHistory),
      m_visitFolder(visitFolder), m_services(std::move(services)), m_items(makeItemResults()) {
    if (!m_services.visitLoader)
        m_services.visitLoader = loadStoredVisit;
    if (!m_services.exitProcess)
        m_services.exitProcess = [](int code) { std::_Exit(code); };
    setObjectName(QStringLiteral("CMainDlg"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    m_loading = new CLoadingDlg(this);

    // Each menu button has a normal and a selected picture; the selected one
    // marks the panel on show.
    const int language = theApp().m_languageIndex;
    m_title = new QLabel(TextLookup::text("IDS_APP_NAME"), this);
    m_title->setObjectName(QString::number(MainWindowIds::kTitle));
    m_title->setFont(SharedFonts::mainTitle());
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_back = makeButton(this, MainWindowIds::kBack, 350);
    m_exit = makeButton(this, MainWindowIds::kExit, 351);
    m_hidden = makeButton(this, MainWindowIds::kHidden, 352);
    m_hidden->hide();
    for (std::size_t i = 0; i < kMenu.size(); ++i) {
        const MenuEntry& e = kMenu[i];
        CGdipButton* b = makeButton(this, e.id, e.normalPicture);
        b->LoadAltImage(e.selectedPicture);
        b->SetText(TextLookup::text(e.caption), language, 0.33, 10, 20, AlignLeft, Qt::white, 0);
        m_menu[i] = b;
        connect(b, &QAbstractButton::clicked, this, [this, id = e.id] { OnMenu(id); });
    }
    // The progress window is no panel, so its entry has no selected look.
    m_progress = makeButton(this, MainWindowIds::kProgressMenu, kProgressPicture);
    m_progress->SetText(TextLookup::text("IDS_PROGRESS"), language, 0.33, 10, 20, AlignLeft,
                        Qt::white, 0);
    m_progress->hide();
    connect(m_progress, &QAbstractButton::clicked, this, &CMainDlg::OnProgress);
    connect(m_back, &QAbstractButton::clicked, this, &CMainDlg::OnBack);
    connect(m_exit, &QAbstractButton::clicked, this, &CMainDlg::OnExit);
    layoutControls();
    m_menu[0]->SetToggle(true);

    // The capture panel exists for the whole life of the window: the camera
    // stays open while the operator looks at reports.
    CPreviewDlg::Cameras cameras{&m_frameSinks, m_services.cameraSystem, m_services.networkCamera};
    CPreviewDlg::MainWindowCalls calls;
    calls.itemResults = [this]() -> ItemResults& { return m_items; };
    calls.startRun = [this] { startRun(); };
    calls.discardResults = [this] { discardResults(); };
    // The comparison screen's light buttons follow the light the capture sets.
    calls.comparisonLight = [this](int choice) {
        if (m_compare) {
            m_compare->setLightChoice(choice);
            m_compare->refreshControls();
        }
    };
    calls.showAbout = [this] { CAboutDlg::Show(this); };
    m_preview = new CPreviewDlg(this, std::move(cameras), std::move(calls));
    // Plug-in and removal of cameras, for the program's real camera system.
    if (m_services.cameraSystem) {
        auto* monitor = new DeviceMonitor(this);
        connect(monitor, &DeviceMonitor::deviceChanged, this, [this] { OnDeviceChange(); });
    }
    // The comparison screen learns of every change of the capture panel's camera.
    CameraConnection& connection = m_preview->connection();
    connect(&connection, &CameraConnection::streamingChanged, this,
            &CMainDlg::sendCameraStateToComparison);
    connect(&connection, &CameraConnection::networkCameraChanged, this,
            &CMainDlg::sendCameraStateToComparison);
    m_preview->setGeometry(m_content);
    m_preview->show();

    // Report buttons would open empty reports before any results exist.
    setItemButtonsVisible(theApp().m_resultsAvailable == 1);
    updateProgressEntry();

    // The worker only posts; the results are taken over on this thread.
    m_run = std::make_unique<AnalysisRun>(
        [this](std::uint64_t token, ItemResults results) {
            QMetaObject::invokeMethod(
                this,
                [this, token, results = std::move(results)]() mutable {
                    takeRunResults(token, std::move(results));
                },
                Qt::QueuedConnection);
        },
        m_services.analysisWait);
}

CMainDlg::~CMainDlg() {
    // Cancels and joins a run still under way before any member goes; the worker
    // never waits for this window, so the join cannot deadlock, and events it
    // posted meanwhile are discarded with the window.
    m_run.reset();
    // The panels go before the frame sinks they are registered with.
    delete m_compare;
    m_compare = nullptr;
    delete m_preview;
    m_preview = nullptr;
}

void CMainDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A stored visit is shown once the window is on screen, without an analysis
    // run: its results were scored when it was captured.
    if (!m_opened) {
        m_opened = true;
        if (m_fromHistory == 1)
            openStoredVisit();
    }
}

void CMainDlg::openStoredVisit() {
    // A visit that could not be loaded is never shown as a summary of zeros.
    if (m_services.visitLoader(m_visitFolder, m_items))
        sendCompletion();
}

void CMainDlg::layoutControls() {
    const int w = width();
    m_title->setGeometry(MainMenuGeometry::kLeft + 10, 0, std::max(200, w - 200), 50);
    m_back->setGeometry(w - 82, 4, 38, 38);
    m_exit->setGeometry(w - 40, 4, 38, 38);
    m_hidden->setGeometry(w - 124, 4, 38, 38);
    layoutMenu();
    // Panels fill what the menu and title leave, 30 pixels clear of the menu.
    const int left = m_menu[0]->geometry().right() + 1 + 30;
    m_content = QRect(QPoint(left, 50), QPoint(w - 1, height() - 1));
}

void CMainDlg::layoutMenu() {
    const QSize size = MainMenuGeometry::buttonSize(height(), MainWindowIds::kMenuEntryCount);
    int slot = 0;
    const auto place = [&](CGdipButton* button) {
        button->setGeometry(MainMenuGeometry::slotRect(slot, size));
        if (!button->isHidden())
            ++slot;
    };
    for (std::size_t i = 0; i < m_menu.size(); ++i) {
        if (i == kProgressSlot)
            place(m_progress);
        place(m_menu[i]);
    }
}

void CMainDlg::setItemButtonsVisible(bool visible) {
    for (std::size_t i = 2; i < m_menu.size(); ++i)
        m_menu[i]->setVisible(visible);
    layoutMenu();
}

void CMainDlg::updateProgressEntry() {
    // A guest's visits are every walk-in's; only a member has a progress.
    const MemberRecord& member = CurrentMember::get();
    bool enough = false;
    if (member.selected) {
        const VisitSeries::Series series =
            VisitSeries::read(ReportPaths::memberReportFolder(theApp(), member));
        enough = int(series.visits.size()) >= CProgressDlg::kMinimumVisits;
    }
    m_progress->setVisible(enough);
    layoutMenu();
}

void CMainDlg::OnProgress() {
    const MemberRecord& member = CurrentMember::get();
    VisitSeries::Series series =
        VisitSeries::read(ReportPaths::memberReportFolder(theApp(), member));
    if (!member.selected || int(series.visits.size()) < CProgressDlg::kMinimumVisits) {
        // The visits went while the window was open: nothing to chart any more.
        updateProgressEntry();
        return;
    }
    CProgressDlg progress(std::move(series), ReportPaths::memberFolderName(member), this);
    if (progress.exec() == QDialog::Accepted)
        openVisitFromProgress(progress.visitStamp());
}

void CMainDlg::openVisitFromProgress(const QString& stamp) {
    if (stamp.isEmpty() || !mayDiscardResults())
        return;
    // Loaded the way a visit chosen in the history is; one that cannot be read
    // leaves what was on show as it was.
    ItemResults loaded = makeItemResults();
    if (!m_services.visitLoader(stamp, loaded))
        return;
    m_items = std::move(loaded);
    m_fromHistory = 1;
    m_visitFolder = stamp;
    m_awaitedRun = 0;
    sendCompletion();
}

QWidget* CMainDlg::currentPanel() const {
    const QList<QWidget*> panels{m_preview, m_compare, m_summary};
    for (QWidget* p : panels) {
        if (p && p->isVisibleTo(this))
            return p;
    }
    for (QWidget* p : m_single) {
        if (p && p->isVisibleTo(this))
            return p;
    }
    return nullptr;
}

int CMainDlg::selectedMenuId() const {
    for (std::size_t i = 0; i < m_menu.size(); ++i) {
        if (m_menu[i]->isToggled())
            return kMenu[i].id;
    }
    return 0;
}

void CMainDlg::showPanel(int menuId, QWidget* panel) {
    QList<QWidget*> panels{m_preview, m_compare, m_summary};
    for (QWidget* p : m_single)
        panels << p;
    for (QWidget* p : panels) {
        if (p && p != panel)
            p->hide();
    }
    for (std::size_t i = 0; i < m_menu.size(); ++i) {
        m_menu[i]->SetToggle(kMenu[i].id == menuId);
        m_menu[i]->update();
    }
    panel->setGeometry(m_content);
    panel->show();
}

void CMainDlg::OnMenu(int id) {
    const bool results = theApp().m_resultsAvailable == 1;
    if (id == MainWindowIds::kCaptureMenu) {
        showPanel(id, m_preview);
        m_preview->applyNextLight();
        return;
    }
    if (id == MainWindowIds::kComparisonMenu) {
        if (!m_compare) {
            m_compare = new CTessalyPicDlg(this);
            m_compare->setFrameSinks(&m_frameSinks);
            m_compare->setCameraDevice([this]() -> CameraDevice* {
                return m_preview ? m_preview->cameraDevice() : nullptr;
            });
            sendCameraStateToComparison();
        }
        showPanel(id, m_compare);
        return;
    }
    if (!results)
        return;
    if (id == MainWindowIds::kSummaryMenu) {
        if (m_summary)
            showPanel(id, m_summary);
        return;
    }
    for (const MenuEntry& e : kMenu) {
        if (e.id != id || e.item < 0)
            continue;
        CSingleReportDlg*& page = m_single[e.item];
        if (!page) {
            const ItemResult& r = m_items[e.item];
            page = new CSingleReportDlg(e.item, r.score, r.detectionImage, r.analysisImage,
                                        QString::fromStdString(r.resultText),
                                        QString::fromStdString(r.suggestionText), this);
            page->setSpread(r.spread);
        }
        showPanel(id, page);
    }
}

void CMainDlg::discardResults() {
    for (CSingleReportDlg*& page : m_single) {
        delete page;
        page = nullptr;
    }
    delete m_summary;
    m_summary = nullptr;
    m_unsavedResults = false;
    theApp().m_resultsAvailable = 0;
    setItemButtonsVisible(false);
}

CaptureKind CMainDlg::currentCaptureKind() const {
    // Every capture of the visit is one frame, or a steady burst, from the
    // camera that streamed last; the visit keeps which, since the camera kinds
    // score differently.
    CaptureKind kind;
    kind.frames = 1;
    if (m_preview && m_preview->sequence().steady()) {
        kind.mode = CaptureKind::Mode::Steady;
        kind.frames = m_preview->sequence().fewestBurstFrames();
    }
    if (m_preview) {
        switch (m_preview->connection().lastKind()) {
        case CameraConnection::Kind::Usb:
            kind.camera = CaptureKind::Camera::Usb;
            break;
        case CameraConnection::Kind::WiFi:
            kind.camera = CaptureKind::Camera::WiFi;
            break;
        case CameraConnection::Kind::None:
            break;
        }
    }
    return kind;
}

int CMainDlg::startRun() {
    // A visit whose six captures are all steady bursts is scored on them.
    std::optional<SlotBursts> bursts;
    if (m_preview && m_preview->sequence().steady())
        bursts = m_preview->sequence().bursts();
    switch (m_run->start(m_items, GradedTexts::read(theApp()), std::move(bursts))) {
    case AnalysisRun::Start::Started:
        m_fromHistory = 0; // a run always produces a new, unsaved visit
        m_captureKind = currentCaptureKind();
        m_awaitedRun = m_run->token();
        m_loading->exec();
        break;
    case AnalysisRun::Start::StillRunning:
        theApp().ShowTip(TextLookup::text("IDS_ANALYSISING"), CTessalyApp::TipInfo);
        break;
    case AnalysisRun::Start::CaptureUnusable:
        theApp().ShowTip(TextLookup::text("IDS_NOT_FINISH"), CTessalyApp::TipError);
        break;
    }
    return 1;
}

void CMainDlg::takeRunResults(std::uint64_t token, ItemResults results) {
    if (token == 0 || token != m_awaitedRun)
        return; // a run nobody waits for any more
    m_awaitedRun = 0;
    m_items = std::move(results);
    sendCompletion();
    // The capture panel starts over at its first slot once the results are shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_preview)
                m_preview->returnToCaptureLayout();
        },
        Qt::QueuedConnection);
}

void CMainDlg::sendCompletion() {
    QEvent message(MainWindowIds::kAnalysisComplete);
    QCoreApplication::sendEvent(this, &message);
}

bool CMainDlg::event(QEvent* event) {
    if (event->type() == MainWindowIds::kAnalysisComplete) {
        OnAnalysisComplete();
        return true;
    }
    return QDialog::event(event);
}

void CMainDlg::OnAnalysisComplete() {
    discardResults();
    if (m_fromHistory == 0)
        m_loading->PostCancel();
    theApp().m_resultsAvailable = 1;
    setItemButtonsVisible(true);
    CSummaryReport::Sources sources;
    if (m_fromHistory == 1)
        sources.visitFolder =
            ReportPaths::visitFolder(theApp(), CurrentMember::get(), m_visitFolder);
    // The products chosen on the single-item pages, in item order; a page that
    // was never opened holds none.
    sources.products = [this] {
        std::vector<ProductRecord> products;
        for (const CSingleReportDlg* page : m_single) {
            if (page)
                products.insert(products.end(), page->products().begin(), page->products().end());
        }
        return products;
    };
    m_summary = new CSummaryReport(m_fromHistory, m_items, this, std::move(sources));
    m_summary->setCaptureKind(m_captureKind);
    m_unsavedResults = m_fromHistory == 0;
    connect(m_summary, &CSummaryReport::visitSaved, this, [this] {
        m_unsavedResults = false;
        // The saved visit may be the member's second: progress becomes possible.
        updateProgressEntry();
    });
    showPanel(MainWindowIds::kSummaryMenu, m_summary);
}

void CMainDlg::sendCameraStateToComparison() {
    if (!m_compare || !m_preview)
        return;
    const CameraConnection& connection = m_preview->connection();
    m_compare->setCameraState(connection.isStreaming(), connection.usesNetworkCamera());
}

void CMainDlg::OnDeviceChange() {
    if (m_preview)
        m_preview->OnDeviceChange();
}

bool CMainDlg::mayDiscardResults() {
    if (!m_unsavedResults)
        return true;
    CMessageBoxDLg box(TextLookup::text("IDS_BACK_DISCARD_ASK"), TextLookup::text("IDS_DISCARD"),
                       TextLookup::text("IDS_CANCEL"), this);
    EnterDeclines enterDeclines;
    box.installEventFilter(&enterDeclines);
    return box.exec() == CMessageBoxDLg::Confirmed;
}

void CMainDlg::OnBack() {
    if (!mayDiscardResults())
        return;
    m_awaitedRun = 0; // a result still on its way belongs to no one now
    CTessalyApp& app = theApp();
    app.m_resultsAvailable = 0;
    app.m_netCameraMode = 0;
    app.m_panelCameraStreaming = 0;
    // The window goes half a second after Back, disabled meanwhile, as it always
    // has. No thread needs the pause: no camera thread reads the flags, and the
    // destructor joins the camera threads itself.
    setEnabled(false);
    QTimer::singleShot(kBackDelayMs, this, [this] { QDialog::reject(); });
}

void CMainDlg::OnExit() {
    const int answer = theApp().Confirm(TextLookup::text("IDS_EXIT_ASK"),
                                        TextLookup::text("IDS_OK"), TextLookup::text("IDS_CANCEL"));
    if (answer == 1)
        m_services.exitProcess(0);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    if (!ScreenChrome::swallowEnterEscape(event))
        QDialog::keyPressEvent(event);
}

void CMainDlg::paintEvent(QPaintEvent*) {
    ScreenChrome::paintSkin(*this, QStringLiteral("main_bk.bmp"));
}
