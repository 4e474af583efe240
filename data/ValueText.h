#pragma once

#include <QString>
#include <QVariant>

// The text form in which the screens show one stored value: null "", integer
// "%d" of its low 32 bits, real "%.8f", text itself, blob "[BLOB]", booleans
// "TRUE"/"FALSE", dates "%Y-%m-%d %H:%M:%S", anything else "UN_KNOW".
//
// Threading: any thread (no state).
class ValueText {
public:
    static QString of(const QVariant& value);
};
