#pragma once

#include "CTessalyApp.h"

#include <QStringList>

// Records the tips the program shows instead of putting up tip boxes: each
// tip lands in the test's list as "<kind>:<text>" (kind 0 success, 1 error,
// 2 information), in the order shown.
class TipRecorder {
public:
    // The list must outlive the application object's use of the recorder.
    static void install(CTessalyApp& app, QStringList& tips) {
        app.setTipHandler(
            [&tips](const QString& text, int kind) { tips << QString::number(kind) + ':' + text; });
    }
};
