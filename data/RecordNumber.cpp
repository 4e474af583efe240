/*
 * Issues creation-time numbers that only rise within the process. format prints a stamp's
 * wall-clock fields, and nextStamp picks a stamp later than the last one issued. next and
 * skipAhead share that last stamp behind one mutex.
 */
#include "RecordNumber.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

QString RecordNumber::format(const QDateTime& stamp) {
    const QDate d = stamp.date();
    const QTime t = stamp.time();
    // Milliseconds are printed as 42 for 42 and 123 for 123, which is why numbers have 16 or 17
    // digits.
    return QString::asprintf("%2d%02d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second(), t.msec());
}

namespace {

// The wall-clock fields alone, so that an hour repeated when daylight saving
// ends counts as earlier, as it reads in the number.
QDateTime wallClock(const QDateTime& t) {
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

} // namespace

QDateTime RecordNumber::nextStamp(const QDateTime& now, const QDateTime& last) {
    const QDateTime wallNow = wallClock(now);
    if (last.isValid()) {
        const QDateTime wallLast = wallClock(last);
        // A clock at or behind the last stamp continues one millisecond after it: last
        // 10:00:00.500 and now 10:00:00.400 give 10:00:00.501.
        if (wallNow <= wallLast)
            return wallLast.addMSecs(1);
    }
    return wallNow;
}

namespace {

QMutex& issueMutex() {
    static QMutex mutex;
    return mutex;
}

QDateTime& lastIssued() {
    static QDateTime last;
    return last;
}

} // namespace

QString RecordNumber::next() {
    QMutexLocker lock(&issueMutex());
    QDateTime& last = lastIssued();
    last = nextStamp(QDateTime::currentDateTime(), last);
    return format(last);
}

QString RecordNumber::skipAhead(int ms) {
    QMutexLocker lock(&issueMutex());
    QDateTime& last = lastIssued();
    const QDateTime now = QDateTime::currentDateTime();
    // The last stamp is moved ms-1 ahead before nextStamp adds its one, so the result is at least
    // ms after it; ms below 1 counts as 1.
    last = nextStamp(now, last.isValid() ? last.addMSecs(std::max(ms, 1) - 1) : last);
    return format(last);
}
