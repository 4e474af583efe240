#include "VisitSeries.h"

#include "IniFile.h"
#include "ReportStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kInfoFile = QStringLiteral("info.ini");

bool isStamp(const QString& name) {
    if (name.size() != 12)
        return false;
    for (const QChar c : name) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return true;
}

// A whole number in 0..100, or -1.
int scoreValue(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= 100 ? v : -1;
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
    const IniFile::Document doc = IniFile::parse(infoBytes);
    const auto value = [&doc](int section, const char* key, bool* found) {
        return IniFile::find(doc, QString::number(section), QLatin1String(key), found);
    };
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        bool found = false;
        const int score = scoreValue(value(i, "score", &found));
        if (!found || score < 0) {
            *reason = QStringLiteral("no score for item %1").arg(i);
            return false;
        }
        v.scores[i] = score;
        sum += score;
    }
    bool found = false;
    const int average = scoreValue(value(8, "score", &found));
    v.scores[8] = average >= 0 ? average : sum / 8;
    for (int i = 0; i < 9; ++i) {
        const QString spread = value(i, "spread", &found);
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
    const QString products =
        IniFile::find(doc, QStringLiteral("products"), QStringLiteral("products"), &found)
            .left(ReportStore::kMaxValueChars);
    v.products = ReportStore::productNames(products);
    *visit = std::move(v);
    return true;
}

bool VisitSeries::readVisit(const QString& visitFolder, Visit* visit, QString* reason) {
    const QString path = visitFolder + '/' + kInfoFile;
    // A folder, a device or a pipe named like the visit file is never opened:
    // reading one could block or swallow memory.
    const QFileInfo info(path);
    if (!info.exists()) {
        *reason = kInfoFile + QStringLiteral(" is missing");
        return false;
    }
    if (!info.isFile()) {
        *reason = kInfoFile + QStringLiteral(" is not a regular file");
        return false;
    }
    if (info.size() > kMaxInfoBytes) {
        *reason = kInfoFile + QStringLiteral(" is too large");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = kInfoFile + QStringLiteral(" cannot be read: ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.read(kMaxInfoBytes + 1);
    if (bytes.size() > kMaxInfoBytes) {
        *reason = kInfoFile + QStringLiteral(" is too large");
        return false;
    }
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
