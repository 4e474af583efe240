#pragma once

#include "CTessalyApp.h"

#include <QStringList>

#include <functional>
#include <ostream>
#include <utility>

// Records the tips the program shows instead of putting up tip boxes: each
// tip lands in the test's list as "<kind>:<text>" (kind 0 success, 1 error,
// 2 information), in the order shown, and is handed to `echo` as well when
// one is given (a driver's log).
class TipRecorder {
public:
    using Echo = std::function<void(const QString& tip)>;

    // The list must outlive the application object's use of the recorder.
    static void install(CTessalyApp& app, QStringList& tips, Echo echo = {}) {
        app.setTipHandler([&tips, echo = std::move(echo)](const QString& text, int kind) {
            tips << QString::number(kind) + ':' + text;
            if (echo)
                echo(tips.last());
        });
    }
};

// A failed comparison of tips (or of any texts) prints them as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
