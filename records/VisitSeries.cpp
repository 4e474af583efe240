#include "VisitSeries.h"

#include "IniFile.h"
#include "RegularFile.h"
#include "ReportStore.h"
#include "VisitFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isStamp(const QString& name) {
    if (name.size() != 12)
        return false;
    for (const QChar c : name) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return true;
}

// A ± is a whole number of points; anything else counts as not measured.
int spreadValue(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= 100 ? v : VisitSeries::kNoSpread;
}

} // namespace

bool VisitSeries::parseVisit(const QString& stamp, const QByteArray& infoBytes, Visit* visit,
                             QString* reason) {
    Visit v;
    v.stamp = stamp;
    v.when = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmm"));
    if (!v.when.isValid()) {
        *reason = QStringLiteral("the folder name is not a date");
        return false;
    }
    // A visit is readable exactly when the history and the summary can read
    // it: the same parser decides.
    VisitFile::Content content;
    if (!VisitFile::parse(infoBytes, &content, reason))
        return false;
    v.scores = content.scores;
    v.products = ReportStore::productNames(content.products);

    // The keys steady capture adds; older visits lack them.
    const IniFile::Document doc = IniFile::parse(infoBytes);
    bool found = false;
    for (int i = 0; i < 9; ++i) {
        const QString spread =
            IniFile::find(doc, QString::number(i), QStringLiteral("spread"), &found);
        v.spreads[i] = found ? spreadValue(spread) : kNoSpread;
    }
    const QString capture = QStringLiteral("capture");
    v.steady = IniFile::find(doc, capture, QStringLiteral("mode"), &found)
                   .trimmed()
                   .compare(QLatin1String("steady"), Qt::CaseInsensitive) == 0;
    const QString camera = IniFile::find(doc, capture, QStringLiteral("camera"), &found).trimmed();
    if (camera.compare(QLatin1String("usb"), Qt::CaseInsensitive) == 0)
        v.camera = Camera::Usb;
    else if (camera.compare(QLatin1String("wifi"), Qt::CaseInsensitive) == 0)
        v.camera = Camera::WiFi;
    v.frames = std::max(0, IniFile::find(doc, capture, QStringLiteral("frames"), &found).toInt());
    *visit = std::move(v);
    return true;
}

bool VisitSeries::readVisit(const QString& visitFolder, Visit* visit, QString* reason) {
    // Only a regular file of visit-file size is read: a folder, device or pipe
    // in its place is refused without blocking.
    QByteArray bytes;
    if (!RegularFile::read(visitFolder + QStringLiteral("/info.ini"), VisitFile::kMaxFileBytes,
                           &bytes, reason))
        return false;
    return parseVisit(QFileInfo(visitFolder).fileName(), bytes, visit, reason);
}

VisitSeries::Series VisitSeries::read(const QString& memberReportFolder) {
    Series series;
    QStringList names =
        QDir(memberReportFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (!isStamp(name))
            continue;
        Visit visit;
        QString reason;
        if (readVisit(memberReportFolder + '/' + name, &visit, &reason))
            series.visits.push_back(std::move(visit));
        else
            series.leftOut.push_back({name, reason});
    }
    // Folder names sort as their dates do; the stable sort keeps that for equal times.
    std::stable_sort(series.visits.begin(), series.visits.end(),
                     [](const Visit& a, const Visit& b) { return a.when < b.when; });
    return series;
}
