#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// A member's stored visits as the progress page charts them, read from each
// visit folder's "info.ini" alone (never a picture), oldest first.
//
// Per visit: the eight item scores and the average (section "8"), each score's
// measured ± ("spread"
// in the same section; absent or not a whole number >= 0 means no measured ±),
// the capture kind (section "capture": "mode" steady or single, "camera" usb or
// wifi, "frames"; absent keys mean a single frame from an unknown camera) and
// the products recorded.
//
// A visit is left out, and named with the reason, when its "info.ini" is not a
// regular readable file of visit-file size or is not a whole visit file (one of
// the sections "0".."8" lacks a score in 0..100; the visit file's own rule, so
// the history marks the same visits damaged): a chart never shows a point at
// zero for a visit it could not read.
//
// Threading: stateless; reads files only, so it may run on any thread.
class VisitSeries {
public:
    // No measured ±.
    static constexpr int kNoSpread = -1;

    enum class Camera { Unknown, Usb, WiFi };

    struct Visit {
        QString stamp;                // the folder name, "yyyyMMddHHmm"
        QDateTime when;               // local time of the stamp
        std::array<int, 9> scores{};  // items 0..7, then the average
        std::array<int, 9> spreads{}; // kNoSpread where none was measured
        bool steady = false;
        Camera camera = Camera::Unknown;
        int frames = 0; // 0 when not stored
        QStringList products;
    };

    struct LeftOut {
        QString stamp;
        QString reason;
    };

    struct Series {
        std::vector<Visit> visits;    // oldest first
        std::vector<LeftOut> leftOut; // in folder-name order
    };

    // Every subfolder of the member's report folder whose name is a 12-digit
    // visit stamp.
    static Series read(const QString& memberReportFolder);

    // One visit folder; false with a reason when it is left out.
    static bool readVisit(const QString& visitFolder, Visit* visit, QString* reason);

    // The visit from the bytes of its "info.ini" (the stamp sets its date).
    static bool parseVisit(const QString& stamp, const QByteArray& infoBytes, Visit* visit,
                           QString* reason);
};
