/*
 * Keeps the steady-capture choice as the [setup] SteadyCapture integer of the app's settings file:
 * a missing key reads as 0, so off, and write() stores "1" or "0".
 */
#include "SteadyCaptureSetting.h"

#include "CTessalyApp.h"
#include "IniFile.h"

namespace {

const QString kSection = QStringLiteral("setup");
const QString kKey = QStringLiteral("SteadyCapture");

} // namespace

bool SteadyCaptureSetting::read(const CTessalyApp& app) {
    return IniFile::readInt(app.settingsFile(), kSection, kKey, 0) != 0;
}

bool SteadyCaptureSetting::write(const CTessalyApp& app, bool on, QString* error) {
    return IniFile::write(app.settingsFile(), kSection, kKey,
                          on ? QStringLiteral("1") : QStringLiteral("0"), error);
}
