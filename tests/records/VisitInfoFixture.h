#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The bytes of a visit's "info.ini" as steady capture stores it: scores, the
// ± of each score (-1 leaves the key out) and the capture section (empty
// values leave their keys out).
inline QByteArray visitInfo(const std::array<int, 8>& scores, const std::array<int, 9>& spreads,
                            const QString& mode = {}, const QString& camera = {},
                            const QString& products = {}) {
    QByteArray out;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const int score = i < 8 ? scores[i] : sum / 8;
        if (i < 8)
            sum += scores[i];
        out += "[" + QByteArray::number(i) + "]\r\nscore=" + QByteArray::number(score) + "\r\n";
        if (spreads[i] >= 0)
            out += "spread=" + QByteArray::number(spreads[i]) + "\r\n";
    }
    if (!mode.isEmpty() || !camera.isEmpty()) {
        out += "[capture]\r\n";
        if (!mode.isEmpty())
            out += "mode=" + mode.toUtf8() + "\r\n";
        if (!camera.isEmpty())
            out += "camera=" + camera.toUtf8() + "\r\nframes=64\r\n";
    }
    out += "[products]\r\nproducts=" + products.toUtf8() + "\r\n";
    return out;
}
