/*
 * Reads a file into memory only when its open descriptor shows a regular file within a byte cap,
 * and builds the texts that explain a refusal. Reason texts come from section "Setting" of the
 * current language file, with the built-in English when there is no application, no language file
 * or no entry. fail() joins the path and a reason into *error and returns false, calling the
 * reason function only when the caller passed an error pointer.
 */
#include "RegularFile.h"

#include "CTessalyApp.h"
#include "IniFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason text of key, or the English text while no language file answers
// (tools and tests without a program folder).
QString reason(const char* key, const char* english) {
    const CTessalyApp* app = CTessalyApp::instance();
    if (app && !app->m_languageFile.isEmpty()) {
        QString text = IniFile::read(app->m_languageFile, QStringLiteral("Setting"),
                                     QString::fromLatin1(key), QString(), 1000, Qt::CaseSensitive);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(english);
}

// The reason is only looked up when someone asks for it.
template <typename Reason> bool fail(const QString& path, Reason why, QString* error) {
    if (error)
        *error = path + QStringLiteral(": ") + why();
    return false;
}

} // namespace

QString RegularFile::reasonText(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return reason("IDS_FILE_NO_SPACE", "the disk is full");
    case EACCES:
    case EPERM:
        return reason("IDS_FILE_NO_PERMISSION", "no permission");
    case EROFS:
        return reason("IDS_FILE_READ_ONLY", "the disk is read-only");
    case ENOENT:
        return reason("IDS_FILE_MISSING", "the file does not exist");
    default:
        // Other numbers use the C library's own text, decoded from the local 8-bit encoding.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

QString RegularFile::notRegularText() {
    return reason("IDS_FILE_NOT_REGULAR", "not an ordinary file");
}

QString RegularFile::tooLargeText() {
    return reason("IDS_FILE_TOO_LARGE", "the file is too large");
}

QString RegularFile::damagedText() {
    return reason("IDS_FILE_DAMAGED", "the file is damaged");
}

bool RegularFile::read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(
            path, [e = errno] { return reasonText(e); }, error);
    struct Closer {
        int fd;
        // Closes the descriptor on every return below, failures included.
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(
            path, [e = errno] { return reasonText(e); }, error);
    // Checked on the descriptor rather than the path, so a FIFO, device or folder is refused
    // before any read.
    if (!S_ISREG(info.st_mode))
        return fail(path, notRegularText, error);
    if (info.st_size > maxBytes)
        return fail(path, tooLargeText, error);

    QByteArray data;
    data.resize(qsizetype(info.st_size) + 1); // one byte more shows a file that grew
    qsizetype have = 0;
    while (true) {
        if (have == data.size()) {
            if (have > maxBytes)
                return fail(path, tooLargeText, error);
            // The buffer grows only once the first guess is full. For example, with maxBytes 1000
            // and st_size 10, the 11-byte buffer fills and grows to min(11*2+4096, 1001) = 1001,
            // and a file that still fills 1001 bytes fails the check above.
            data.resize(std::min<qsizetype>(have * 2 + 4096, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, data.data() + have, size_t(data.size() - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(
                path, [e = errno] { return reasonText(e); }, error);
        }
        if (n == 0)
            break;
        have += n;
    }
    // The loop can end at end of file holding maxBytes + 1 bytes, so the size is checked once
    // more.
    if (have > maxBytes)
        return fail(path, tooLargeText, error);
    data.truncate(have);
    *bytes = std::move(data);
    return true;
}
