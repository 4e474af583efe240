/*
 * Fills in the folder paths and records the one instance that theApp() returns. Tips and
 * confirmations are passed on to whatever handlers are installed.
 */
#include "CTessalyApp.h"

CTessalyApp* CTessalyApp::s_instance = nullptr;

CTessalyApp::CTessalyApp(const QString& programFolder, const QString& dataFolder) {
    m_programFolder = programFolder;
    if (!m_programFolder.endsWith('/'))
        m_programFolder += '/';
    // An empty data folder means the program folder holds the data too.
    m_userDataFolder = dataFolder.isEmpty() ? m_programFolder : dataFolder;
    if (!m_userDataFolder.endsWith('/'))
        m_userDataFolder += '/';
    m_imageFolder = m_userDataFolder + "Guests-Image";
    m_skinFolder = m_programFolder + "icons/";
    s_instance = this;
}

CTessalyApp::~CTessalyApp() {
    // Cleared only while this object is still the recorded one, so destroying an older object
    // leaves a newer one in place.
    if (s_instance == this)
        s_instance = nullptr;
}

void CTessalyApp::ShowTip(const QString& text, int kind) const {
    if (m_tipHandler)
        m_tipHandler(text, kind);
}

int CTessalyApp::Confirm(const QString& message, const QString& first,
                         const QString& second) const {
    // Without a handler, 2 means not confirmed.
    return m_confirmHandler ? m_confirmHandler(message, first, second) : 2;
}
