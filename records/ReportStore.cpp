#include "ReportStore.h"

#include "PictureCodec.h"
#include "RegularFile.h"
#include "SkinItem.h"
#include "VisitFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(VisitFile::kItemCount == kSkinItemCount,
              "a stored visit holds one section per skin item");

namespace {

const QString kVisitFile = QStringLiteral("info.ini");
// A visit picture is a 640 x 480 JPEG of some 100 kB; a file far beyond that is
// not one of ours and is not read into memory.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
// How far a save looks for a free minute before it gives up.
constexpr int kMaxMinutesAhead = 24 * 60;

ReportStore::FileWriter& fileWriter() {
    static ReportStore::FileWriter writer;
    return writer;
}

std::function<void()>& saveStepHook() {
    static std::function<void()> hook;
    return hook;
}

bool& folderExchangeAvailable() {
    static bool available = true;
    return available;
}

void saveStep() {
    if (saveStepHook())
        saveStepHook()();
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// Writes bytes into a new file without waiting for the disk: the save flushes
// every file in one pass afterwards. The write-back is started at once so
// that the flush finds most of the data already on its way.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error) {
    const int fd =
        ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = RegularFile::reasonText(errno);
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = RegularFile::reasonText(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += n;
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0) {
        *error = RegularFile::reasonText(errno);
        return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (fileWriter())
        return fileWriter()(path, bytes, error);
    return writeNewFile(path, bytes, error);
}

// Waits until path (a file or a folder) is on the disk. A full disk can show
// only here, when the file system finally places the data.
// Returns 0, or the system's error number. Safe on any thread.
int flushToDisk(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int why = ::fdatasync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return why;
}

QString pictureName(int item, bool analysis) {
    return QString::fromLatin1(kSkinItems[item].fileStem) +
           (analysis ? QStringLiteral("_0.jpg") : QStringLiteral(".jpg"));
}

cv::Mat readPicture(const QString& path) {
    QByteArray bytes;
    if (!RegularFile::read(path, kMaxPictureBytes, &bytes, nullptr) || bytes.isEmpty())
        return {};
    // The program writes every visit picture at the camera's 640 x 480; up to
    // 2048 x 2048 leaves room for a finer camera, and bounds the sixteen
    // pictures of one visit at 192 MiB whatever their headers claim.
    PictureCodec::Limits limits;
    limits.maxWidth = limits.maxHeight = 2048;
    cv::Mat picture;
    PictureCodec::decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         std::size_t(bytes.size()), picture, 3, limits);
    return picture;
}

// Runs work(0) .. work(count - 1) on up to maxThreads threads (this one
// included; by default one per core, at most four) and returns when all are
// done. work must not throw.
void inParallel(int count, const std::function<void(int)>& work, int maxThreads = 0) {
    const int threads =
        maxThreads > 0 ? maxThreads : std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    std::atomic<int> next{0};
    const auto run = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(threads, count); ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread& t : helpers)
        t.join();
}

// Reads and checks a visit file. False with "<file>: <reason>" when it cannot
// be read or is not a whole visit file.
bool readVisitFile(const QString& visitFolder, VisitFile::Content* content, QString* error) {
    const QString path = visitFolder + '/' + kVisitFile;
    QByteArray bytes;
    QString why;
    if (!RegularFile::read(path, VisitFile::kMaxFileBytes, &bytes, &why)) {
        if (error)
            *error = why;
        return false;
    }
    if (!VisitFile::parse(bytes, content, nullptr)) {
        if (error)
            *error = path + QStringLiteral(": ") + RegularFile::damagedText();
        return false;
    }
    return true;
}

// rename(2) with flags; false with errno set. EINVAL or ENOSYS means the file
// system (or the kernel) does not offer the flag.
bool renameWith(const QString& from, const QString& to, unsigned flags) {
    if (flags == RENAME_EXCHANGE && !folderExchangeAvailable()) {
        errno = EINVAL;
        return false;
    }
    return ::renameat2(AT_FDCWD, nativePath(from).constData(), AT_FDCWD, nativePath(to).constData(),
                       flags) == 0;
}

bool flagUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

const QRegularExpression& stagingPattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\.(\\d{12})\\.(saving|replaced)$"));
    return pattern;
}

QString stagingFolder(const QString& memberFolder, const QString& stamp) {
    return memberFolder + QStringLiteral("/.") + stamp + QStringLiteral(".saving");
}

QString asideFolder(const QString& memberFolder, const QString& stamp) {
    return memberFolder + QStringLiteral("/.") + stamp + QStringLiteral(".replaced");
}

} // namespace

QString ReportStore::visitStamp(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QString::asprintf("%d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute());
}

QString ReportStore::dateText(const QString& folderName) {
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(folderName.mid(0, 4), folderName.mid(4, 2), folderName.mid(6, 2), folderName.mid(8, 2),
             folderName.mid(10, 2));
}

QString ReportStore::stampFromDateText(const QString& dateText) {
    QString stamp = dateText;
    stamp.remove('-').remove(':').remove(' ');
    return stamp;
}

int ReportStore::averageScore(const ItemResults& items) {
    long long sum = 0;
    for (const ItemResult& r : items)
        sum += r.score;
    return int(sum / kSkinItemCount);
}

QString ReportStore::productsValue(const QStringList& rows) {
    QString value;
    for (const QString& row : rows)
        value += row + ';';
    return value;
}

QStringList ReportStore::productNames(const QString& productsValue) {
    QStringList names = productsValue.split(';');
    names.removeLast(); // the part after the last ";" (empty for a well-formed value)
    return names;
}

QString ReportStore::productRowText(const ProductRecord& product) {
    return product.name;
}

QList<ProductRecord> ReportStore::storedProducts(const QString& productsValue,
                                                 const QList<ProductRecord>& catalogue) {
    QList<ProductRecord> found;
    for (const QString& name : productNames(productsValue)) {
        for (const ProductRecord& record : catalogue) {
            if (record.name.compare(name, Qt::CaseInsensitive) == 0)
                found << record;
        }
    }
    return found;
}

int ReportStore::averageSpread(const ItemResults& items) {
    std::array<int, 7> parts{};
    for (int i = 0; i < 7; ++i)
        parts[i] = items[i + 1].spread;
    return skinColourSpread(parts);
}

QByteArray ReportStore::visitFileBytes(const ItemResults& items, const QString& suggestion,
                                       const QString& expert, const QStringList& productRows,
                                       const CaptureKind& capture) {
    VisitFile::Content content;
    for (int i = 0; i < kSkinItemCount; ++i) {
        content.scores[i] = items[i].score;
        content.spreads[i] = items[i].spread;
        content.results[i] = QString::fromStdString(items[i].resultText);
        content.suggestions[i] = QString::fromStdString(items[i].suggestionText);
    }
    content.scores[kSkinItemCount] = averageScore(items);
    content.spreads[kSkinItemCount] = averageSpread(items);
    content.capture = capture;
    content.suggestion = suggestion;
    content.expert = expert;
    content.products = productsValue(productRows);
    return VisitFile::serialize(content);
}

bool ReportStore::writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void ReportStore::setFileWriterForTesting(FileWriter writer) {
    fileWriter() = std::move(writer);
}

void ReportStore::setSaveStepHookForTesting(std::function<void()> hook) {
    saveStepHook() = std::move(hook);
}

void ReportStore::setFolderExchangeForTesting(bool available) {
    folderExchangeAvailable() = available;
}

ReportStore::SaveResult ReportStore::saveVisit(const QString& memberReportFolder,
                                               const QDateTime& when, const ItemResults& items,
                                               const QString& suggestion, const QString& expert,
                                               const QStringList& productRows,
                                               const QString& sameVisitStamp,
                                               const CaptureKind& capture) {
    SaveResult result;
    const auto fail = [&](const QString& file, const QString& reason) {
        result.failedFile = file;
        result.error = reason;
        return result;
    };
    const auto visitFolderOf = [&](const QString& stamp) {
        return memberReportFolder + '/' + stamp;
    };

    // The visit's stamp: its own minute, unless a different visit holds it.
    QDateTime minute = when;
    result.stamp = visitStamp(minute);
    const bool replacing =
        result.stamp == sameVisitStamp && QFileInfo::exists(visitFolderOf(result.stamp));
    if (!replacing) {
        for (int ahead = 0; QFileInfo::exists(visitFolderOf(result.stamp)); ++ahead) {
            if (ahead == kMaxMinutesAhead)
                return fail(visitFolderOf(visitStamp(when)), RegularFile::reasonText(EEXIST));
            minute = minute.addSecs(60);
            result.stamp = visitStamp(minute);
            result.movedToFreeMinute = true;
        }
    }
    result.visitFolder = visitFolderOf(result.stamp);

    if (!QDir().mkpath(memberReportFolder))
        return fail(
            memberReportFolder,
            RegularFile::reasonText(QFileInfo::exists(memberReportFolder) ? ENOTDIR : EACCES));
    // A hidden staging folder: its name is not 12 characters, so the history
    // never lists it, even when a kill leaves it behind.
    const QString staging = stagingFolder(memberReportFolder, result.stamp);
    QDir(staging).removeRecursively();
    if (::mkdir(nativePath(staging).constData(), 0755) != 0)
        return fail(result.visitFolder, RegularFile::reasonText(errno));
    const auto abandon = [&](const QString& file, const QString& reason) {
        QDir(staging).removeRecursively();
        return fail(file, reason);
    };

    // The JPEG encoding is the slow part: the pictures are encoded side by
    // side, from copies of the headers of the caller's pictures (which it
    // does not touch while this call runs).
    struct Encoded {
        QString name;
        std::vector<std::uint8_t> jpeg;
        bool absent = false;
        bool ok = true;
    };
    std::array<Encoded, 16> encoded;
    std::array<cv::Mat, 16> pictures;
    for (int k = 0; k < 16; ++k) {
        pictures[k] = (k % 2) ? items[k / 2].analysisImage : items[k / 2].detectionImage;
        encoded[k].name = pictureName(k / 2, k % 2);
        encoded[k].absent = pictures[k].empty();
    }
    inParallel(16, [&](int k) {
        if (encoded[k].absent)
            return;
        encoded[k].ok = PictureCodec::encodeJpeg(pictures[k], encoded[k].jpeg);
    });

    QStringList written;
    for (const Encoded& e : encoded) {
        if (e.absent)
            continue;
        if (!e.ok)
            return abandon(result.visitFolder + '/' + e.name, RegularFile::damagedText());
        QString error;
        const QByteArray bytes(reinterpret_cast<const char*>(e.jpeg.data()),
                               qsizetype(e.jpeg.size()));
        if (!writeFile(staging + '/' + e.name, bytes, &error))
            return abandon(result.visitFolder + '/' + e.name, error);
        written << e.name;
        saveStep();
    }
    {
        QString error;
        if (!writeFile(staging + '/' + kVisitFile,
                       visitFileBytes(items, suggestion, expert, productRows, capture), &error))
            return abandon(result.visitFolder + '/' + kVisitFile, error);
        written << kVisitFile;
        saveStep();
    }
    // One flush pass: the files were already handed to the disk as they were
    // written, and every file's flush is asked for at once, so that the file
    // system commits them together instead of one journal commit per file.
    written << QString(); // the staging folder itself
    std::vector<int> flushErrors(size_t(written.size()), 0);
    inParallel(
        int(written.size()),
        [&](int k) {
            flushErrors[size_t(k)] =
                flushToDisk(written[k].isEmpty() ? staging : staging + '/' + written[k]);
        },
        int(written.size()));
    for (qsizetype k = 0; k < written.size(); ++k) {
        if (flushErrors[size_t(k)] != 0)
            return abandon(written[k].isEmpty() ? result.visitFolder
                                                : result.visitFolder + '/' + written[k],
                           RegularFile::reasonText(flushErrors[size_t(k)]));
    }
    saveStep();

    if (!replacing) {
        // A new visit appears complete or not at all, and never over another.
        if (!renameWith(staging, result.visitFolder, RENAME_NOREPLACE)) {
            if (!flagUnsupported(errno) ||
                ::rename(nativePath(staging).constData(),
                         nativePath(result.visitFolder).constData()) != 0)
                return abandon(result.visitFolder, RegularFile::reasonText(errno));
        }
        saveStep();
    } else if (renameWith(staging, result.visitFolder, RENAME_EXCHANGE)) {
        // The new visit took the old one's place in one step; the old one is
        // now in the staging folder.
        saveStep();
        QDir(staging).removeRecursively();
    } else {
        if (!flagUnsupported(errno))
            return abandon(result.visitFolder, RegularFile::reasonText(errno));
        // Without the exchange: move the old visit aside, the new one in, and
        // the old one away. A kill in between leaves the old visit aside, and
        // removeStaleStaging() puts it back.
        const QString aside = asideFolder(memberReportFolder, result.stamp);
        QDir(aside).removeRecursively();
        if (::rename(nativePath(result.visitFolder).constData(), nativePath(aside).constData()) !=
            0)
            return abandon(result.visitFolder, RegularFile::reasonText(errno));
        saveStep();
        if (::rename(nativePath(staging).constData(), nativePath(result.visitFolder).constData()) !=
            0) {
            const int why = errno;
            ::rename(nativePath(aside).constData(), nativePath(result.visitFolder).constData());
            return abandon(result.visitFolder, RegularFile::reasonText(why));
        }
        saveStep();
        QDir(aside).removeRecursively();
    }
    // The rename itself reaches the disk with the member folder.
    if (const int why = flushToDisk(memberReportFolder))
        return fail(result.visitFolder, RegularFile::reasonText(why));
    result.ok = true;
    return result;
}

bool ReportStore::loadVisit(const QString& visitFolder, ItemResults& items, QString* error,
                            CaptureKind* capture) {
    if (!QFileInfo(visitFolder).isDir()) {
        if (error)
            *error = visitFolder + QStringLiteral(": ") + RegularFile::reasonText(ENOENT);
        return false;
    }
    VisitFile::Content content;
    if (!readVisitFile(visitFolder, &content, error))
        return false;
    // The pictures are read and decoded side by side; the results are only
    // touched once every picture is in.
    std::array<cv::Mat, 16> pictures;
    inParallel(16, [&](int k) {
        try {
            pictures[k] = readPicture(visitFolder + '/' + pictureName(k / 2, k % 2));
        } catch (const std::exception&) {
            // cv::Exception among them, caught by its base: the program loads
            // OpenCV late and so takes no data (a type's identity) from it.
            pictures[k] = cv::Mat();
        }
    });
    for (int i = 0; i < kSkinItemCount; ++i) {
        ItemResult& r = items[i];
        r.score = content.scores[i];
        r.spread = content.spreads[i];
        r.resultText = content.results[i].toStdString();
        r.suggestionText = content.suggestions[i].toStdString();
        r.detectionImage = pictures[2 * i];
        r.analysisImage = pictures[2 * i + 1];
    }
    if (capture)
        *capture = content.capture;
    return true;
}

QStringList ReportStore::unusablePictures(const QString& visitFolder, const ItemResults& items) {
    QStringList names;
    for (int k = 0; k < 16; ++k) {
        const ItemResult& r = items[k / 2];
        const cv::Mat& picture = (k % 2) ? r.analysisImage : r.detectionImage;
        const QString name = pictureName(k / 2, k % 2);
        if (picture.empty() && QFileInfo::exists(visitFolder + '/' + name))
            names << name;
    }
    return names;
}

ReportStore::FreeTexts ReportStore::loadFreeTexts(const QString& visitFolder) {
    FreeTexts texts;
    VisitFile::Content content;
    if (!readVisitFile(visitFolder, &content, nullptr))
        return texts;
    texts.suggestion = content.suggestion;
    texts.expert = content.expert;
    texts.products = content.products;
    return texts;
}

std::vector<ReportStore::HistoryRow> ReportStore::listHistory(const QString& memberReportFolder) {
    std::vector<HistoryRow> rows;
    const QDir folder(memberReportFolder);
    if (!folder.exists())
        return rows;
    // Stamps have a fixed width, so name order is visit order.
    const QStringList names =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name.size() != 12)
            continue;
        HistoryRow row;
        row.stamp = name;
        row.dateText = dateText(name);
        VisitFile::Content content;
        row.damaged = !readVisitFile(folder.filePath(name), &content, &row.error);
        if (!row.damaged)
            row.scores = content.scoreTexts;
        rows.push_back(std::move(row));
    }
    return rows;
}

int ReportStore::removeStaleStaging(const QString& reportsRoot) {
    int cleared = 0;
    const QDir root(reportsRoot);
    for (const QString& member :
         root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        const QString memberFolder = root.filePath(member);
        for (const QString& name :
             QDir(memberFolder)
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
            const QRegularExpressionMatch match = stagingPattern().match(name);
            if (!match.hasMatch())
                continue;
            const QString path = memberFolder + '/' + name;
            const QString visit = memberFolder + '/' + match.captured(1);
            if (match.captured(2) == QLatin1String("replaced") && !QFileInfo::exists(visit) &&
                ::rename(nativePath(path).constData(), nativePath(visit).constData()) == 0) {
                ++cleared;
                continue;
            }
            if (QDir(path).removeRecursively())
                ++cleared;
        }
    }
    return cleared;
}
