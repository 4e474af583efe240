#include "ProgramStartup.h"

#include "CBKDlg.h"
#include "CMessageBoxDLg.h"
#include "CTessalyApp.h"
#include "CTipDlg.h"
#include "DataConnection.h"
#include "DataFolder.h"
#include "DataPaths.h"
#include "LanguageSetting.h"
#include "NetCameraSource.h"
#include "QtTranslations.h"
#include "ReportStore.h"
#include "ScreenServices.h"
#include "SingleInstance.h"
#include "StoreStartup.h"
#include "TextLookup.h"
#include "V4l2CameraSystem.h"
#include "VelatrixResources.h"
#include "Workspace.h"

#include <QFont>

#include <algorithm>
#include <cstdio>

void ProgramStartup::registerFontSubstitutes() {
    // In order of preference; a face the machine lacks is skipped when a font
    // is matched. Not asking the font database which faces exist keeps its
    // loading out of the time before the first window.
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                                QStringLiteral("WenQuanYi Micro Hei"),
                                QStringLiteral("Droid Sans Fallback")});
}

void ProgramStartup::prepareWorkspace(CTessalyApp& app) {
    QString missing;
    if (Workspace::prepare(app, &missing))
        return;
    // The start page chooses the file again and names any problem with it.
    if (app.m_languageFile.isEmpty())
        TextLookup::chooseLanguageFile(LanguageSetting::read(app));
    QString text = TextLookup::text("IDS_ICONS_MISSING");
    // A language file that does not answer is named by the start page, which
    // asks for a new installation too.
    if (text == QLatin1String("Not found"))
        text = QStringLiteral("The folder %1 is missing; please reinstall the program.");
    app.ShowTip(text.arg(missing), CTessalyApp::TipError);
}

std::string ProgramStartup::instanceName() {
    return SingleInstance::programInstanceName();
}

int ProgramStartup::run(const QString& programFolder) {
    registerFontSubstitutes();
    velatrixInitResources();
    CTessalyApp app(programFolder, DataFolder::choose(programFolder));
    app.setTipHandler([](const QString& text, int kind) { CTipDlg::Show(text, kind); });
    app.setConfirmHandler(&CMessageBoxDLg::Ask);

    // Held until the process ends, however it ends.
    SingleInstance instance(instanceName());
    if (!instance.acquire()) {
        // The tip is for the operator; the line and the status are for whoever
        // started us from a shell or a script.
        std::fputs("velatrix: another copy is already running; this one ends.\n", stderr);
        CTipDlg::ShowModal(QStringLiteral("The program is already running."),
                           CTessalyApp::TipError);
        return 1;
    }

    if (app.m_userDataFolder != app.m_programFolder) {
        // An installed program: the user's data folder gets the shipped
        // defaults on first start and the empty databases, so that it holds
        // the station's whole state from the start (a backup finds it there).
        QString failed;
        DataFolder::seed(app.m_programFolder, app.m_userDataFolder, &failed);
        DataConnection::EnsureFile(DataPaths::memberDatabase(app), DataConnection::Kind::Members,
                                   failed.isEmpty() ? &failed : nullptr);
        DataConnection::EnsureFile(DataPaths::productDatabase(app), DataConnection::Kind::Products,
                                   failed.isEmpty() ? &failed : nullptr);
        if (!failed.isEmpty())
            app.ShowTip(failed, CTessalyApp::TipError);
    }
    prepareWorkspace(app);
    // Qt's own dialogs (print, file) speak the remembered language from the start.
    QtTranslations::apply(std::max(0, LanguageSetting::read(app)));
    // Only one copy runs, so a visit staging folder found now is from a save
    // that never finished.
    if (const int unfinished =
            ReportStore::removeStaleStaging(app.m_userDataFolder + QStringLiteral("Reports")))
        std::fprintf(stderr, "velatrix: %d unfinished visit save(s) cleared from Reports\n",
                     unfinished);
    // A station on the salon's server waits here, with Retry, until it answers.
    if (!StoreStartup::waitUntilReachable(app))
        return 1;
    // Visits saved while the server was away go from the start page, in the
    // background.
    V4l2CameraSystem cameras;
    ScreenServices services;
    services.cameraSystem = &cameras;
    services.networkCamera = NetCameraSource::factory();

    {
        CBKDlg background(nullptr, services);
        background.exec();
    }
    CTipDlg::destroyCurrent();
    return 0;
}
