#include "StoreStartup.h"

#include "CTessalyApp.h"
#include "DataConnection.h"
#include "DataPaths.h"
#include "DataStore.h"
#include "LanguageSetting.h"
#include "TextLookup.h"

#include <algorithm>
#include <cstdio>

bool StoreStartup::waitUntilReachable(CTessalyApp& app) {
    const DataStore store = DataStore::of(app);
    if (!store.isServer())
        return true;
    // The start page has not chosen the language yet; the tip speaks the
    // remembered one all the same.
    if (app.m_languageFile.isEmpty())
        TextLookup::chooseLanguageFile(std::max(0, LanguageSetting::read(app)));
    for (;;) {
        DataConnection db;
        // Connecting also creates or upgrades the server's tables, so a
        // schema the program cannot use is reported here too.
        if (db.Connect(store, DataConnection::Kind::Members, DataPaths::memberDatabase(app)))
            return true;
        // The whole message for whoever started us from a shell; the tip names
        // the service itself and keeps the first line of the reason.
        const QString why = db.lastError();
        std::fprintf(stderr, "velatrix: %s\n", why.toLocal8Bit().constData());
        const QString prefix = QStringLiteral("service %1: ").arg(store.service());
        QString reason = why.startsWith(prefix) ? why.mid(prefix.size()) : why;
        reason = reason.section(QLatin1Char('\n'), 0, 0).trimmed();
        const QString message = TextLookup::text("IDS_SERVER_AWAY").arg(store.service(), reason);
        if (app.Confirm(message, TextLookup::text("IDS_RETRY"), TextLookup::text("IDS_CLOSE")) != 1)
            return false;
    }
}
