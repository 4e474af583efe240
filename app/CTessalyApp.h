#pragma once

#include <QString>

#include <functional>

// The one process-wide state holder. Constructed once by main() (or by a test
// with a temporary program folder) before any screen exists; every screen and
// core class reads it through theApp().
//
// Threading: GUI thread only; no other thread may read it. The analysis worker
// gets its pictures and texts by value, and the camera threads hand frames to
// the frame sinks without looking here.
class CTessalyApp {
public:
    // Tip kinds of the tip routine: 0 success, 1 error, anything else information.
    enum TipKind { TipSuccess = 0, TipError = 1, TipInfo = 2 };

    using TipHandler = std::function<void(const QString& text, int kind)>;
    using ConfirmHandler =
        std::function<int(const QString& message, const QString& first, const QString& second)>;

    // programFolder is the folder that holds the executable and the read-only
    // resources; dataFolder holds the changeable files (DataFolder decides it),
    // the program folder itself when empty. A trailing "/" is added to both.
    explicit CTessalyApp(const QString& programFolder, const QString& dataFolder = {});
    ~CTessalyApp();
    CTessalyApp(const CTessalyApp&) = delete;
    CTessalyApp& operator=(const CTessalyApp&) = delete;

    // Application state, in the order the program declares it.
    int m_languageIndex = 0;        // 0, 1, 2; -1 when no language is selected
    QString m_imageFolder;          // picture root folder in the data folder, no trailing separator
    QString m_programFolder;        // program folder, ends with "/"
    QString m_languageFile;         // full path of the current language file
    QString m_memberImageFolder;    // picture folder of the current member
    QString m_skinFolder;           // "icons/" inside the program folder, ends with "/"
    QString m_userDataFolder;       // data folder, ends with "/"; the program folder when portable
    int m_resultsAvailable = 0;     // 1 while the main window holds results
    int m_panelCameraStreaming = 0; // 1 while the capture panel's camera streams
    int m_netCameraMode = 0;        // 1 while the Wi-Fi camera is in use

    QString settingsFile() const { return m_userDataFolder + "Setup.ini"; }
    QString presettingFile() const { return m_userDataFolder + "PreSetting/presetting.ini"; }

    // Tip routine (text, kind) and confirmation routine (message, first, second)
    // -> 1 confirm, 2 otherwise. The screens layer installs the real boxes; until
    // then a tip goes nowhere and a confirmation answers 2.
    void ShowTip(const QString& text, int kind) const;
    int Confirm(const QString& message, const QString& first, const QString& second) const;
    void setTipHandler(TipHandler handler) { m_tipHandler = std::move(handler); }
    void setConfirmHandler(ConfirmHandler handler) { m_confirmHandler = std::move(handler); }

    static CTessalyApp* instance() { return s_instance; }

private:
    TipHandler m_tipHandler;
    ConfirmHandler m_confirmHandler;
    static CTessalyApp* s_instance;
};

// Global accessor to the application state.
inline CTessalyApp& theApp() {
    return *CTessalyApp::instance();
}
