/*
 * Draws a large uncompressed 24-bit bitmap a band of rows at a time instead of decoding it whole.
 * The constructor reads the 54-byte header once from a file or a resource and records the size,
 * row order, pixel offset and padded row length. paint opens the source again, skips to the first
 * row the area needs and reads bands of up to kBandRows rows, wrapping each band as an image to
 * draw it. A source is a ByteSource read strictly forwards: a file, resource memory, or a
 * zlib-compressed resource inflated on the way. Any other bitmap is decoded whole on each paint.
 */
#include "StreamedBitmap.h"

#include "CGdiPlusBitmapResource.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QResource>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Rows read and drawn at once: about 130 KB of a 1360-pixel-wide picture.
constexpr int kBandRows = 32;
constexpr int kHeaderBytes = 54; // file header and the classic info header

// Bytes of the picture in file order, read front to back once.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills out with n bytes; false when the picture ends sooner.
    virtual bool read(char* out, qint64 n) = 0;
    // A source only moves forward, so skipping means reading into a 4 KB scratch buffer; the
    // inflating source has no other way to reach an offset.
    bool skip(qint64 n) {
        char scratch[4096];
        while (n > 0) {
            const qint64 step = std::min<qint64>(n, sizeof scratch);
            if (!read(scratch, step))
                return false;
            n -= step;
        }
        return true;
    }
};

class FileSource : public ByteSource {
public:
    explicit FileSource(const QString& path) : m_file(path) {
        m_open = m_file.open(QIODevice::ReadOnly);
    }
    // A file that failed to open reads as an early end, so callers need no separate open check.
    bool read(char* out, qint64 n) override { return m_open && m_file.read(out, n) == n; }

private:
    QFile m_file;
    bool m_open = false;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uchar* data, qint64 size) : m_data(data), m_left(size) {}
    // Owns the uncompressed copy of a resource; m_data points into m_owned, which is declared
    // first so it is built before m_data takes its address.
    explicit MemorySource(QByteArray owned)
        : m_owned(std::move(owned)), m_data(reinterpret_cast<const uchar*>(m_owned.constData())),
          m_left(m_owned.size()) {}
    bool read(char* out, qint64 n) override {
        // A read that would run past the end fails without copying anything, so a partial last row
        // is never reported as read.
        if (n > m_left)
            return false;
        std::memcpy(out, m_data, size_t(n));
        m_data += n;
        m_left -= n;
        return true;
    }

private:
    QByteArray m_owned;
    const uchar* m_data;
    qint64 m_left;
};

// A picture stored zlib-compressed in the resources: a four-byte length, then
// the zlib stream. Inflated as it is read, so only zlib's own window is held.
class InflateSource : public ByteSource {
public:
    InflateSource(const uchar* data, qint64 size) {
        // The first four bytes are the stored length and are passed over; a resource of four bytes
        // or fewer leaves the source unready, so every read fails.
        if (size <= 4)
            return;
        m_stream.next_in = const_cast<Bytef*>(data + 4);
        m_stream.avail_in = uInt(size - 4);
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
    ~InflateSource() override {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    bool read(char* out, qint64 n) override {
        if (!m_ready)
            return false;
        m_stream.next_out = reinterpret_cast<Bytef*>(out);
        m_stream.avail_out = uInt(n);
        // inflate may fill only part of the request per call, so it is called until the request is
        // full; at the end of the stream the loop stops and a request still short fails.
        while (m_stream.avail_out > 0) {
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                break;
            if (status != Z_OK)
                return false;
        }
        return m_stream.avail_out == 0;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

std::unique_ptr<ByteSource> openSource(const QString& path) {
    // A path starting with ':' is a Qt resource path; anything else is read as a file.
    if (!path.startsWith(QLatin1Char(':')))
        return std::make_unique<FileSource>(path);
    CGdiPlusBitmapResource::registerResources();
    const QResource resource(path);
    if (!resource.isValid())
        return nullptr;
    switch (resource.compressionAlgorithm()) {
    case QResource::NoCompression:
        return std::make_unique<MemorySource>(resource.data(), resource.size());
    case QResource::ZlibCompression:
        return std::make_unique<InflateSource>(resource.data(), resource.size());
    default:
        // Another compression: inflated whole, still read a band at a time.
        return std::make_unique<MemorySource>(resource.uncompressedData());
    }
}

quint32 littleEndian32(const char* p) {
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 |
           quint32(uchar(p[3])) << 24;
}

} // namespace

StreamedBitmap::StreamedBitmap(QString path) : m_path(std::move(path)) {
    const std::unique_ptr<ByteSource> source = openSource(m_path);
    char header[kHeaderBytes];
    // Only data whose whole header could be read and that begins with 'BM' is examined further.
    if (source && source->read(header, kHeaderBytes) && header[0] == 'B' && header[1] == 'M') {
        const auto width = qint32(littleEndian32(header + 18));
        const auto height = qint32(littleEndian32(header + 22));
        const int bitsPerPixel = uchar(header[28]) | uchar(header[29]) << 8;
        const quint32 compression = littleEndian32(header + 30);
        const quint32 pixelOffset = littleEndian32(header + 10);
        const quint32 infoSize = littleEndian32(header + 14);
        // Streaming needs 24 bits per pixel, no compression and each side at most 32767. A
        // negative height means rows stored top-down; INT32_MIN is excluded because its absolute
        // value does not fit.
        if (width > 0 && height != 0 && height != INT32_MIN && width <= 32767 &&
            qAbs(height) <= 32767 && bitsPerPixel == 24 && compression == 0 && infoSize >= 40 &&
            pixelOffset >= kHeaderBytes) {
            m_size = QSize(width, qAbs(height));
            m_bottomUp = height > 0;
            m_pixelOffset = pixelOffset;
            // Rows are padded to 4 bytes: a 1360-pixel row is 4080 bytes, already a multiple of
            // four, while 5 pixels take 15 bytes rounded up to 16.
            m_rowBytes = (width * 3 + 3) & ~3;
            m_streams = true;
            return;
        }
    }
    // Not one this class streams: sized by decoding it once.
    QFile file(m_path);
    // Here the picture is decoded only to learn its size; paintDecoded decodes it again on every
    // paint.
    if (file.open(QIODevice::ReadOnly))
        m_size = CGdiPlusBitmapResource::decode(file, QStringLiteral("bmp")).size();
}

void StreamedBitmap::paintDecoded(QPainter& painter, const QPoint& origin,
                                  const QRect& area) const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QImage picture = CGdiPlusBitmapResource::decode(file, QStringLiteral("bmp"));
    // Only the part of area the picture covers is drawn, taken from the picture at the same offset
    // from origin.
    const QRect part = area.intersected(QRect(origin, picture.size()));
    if (!part.isEmpty())
        painter.drawImage(part.topLeft(), picture, part.translated(-origin));
}

void StreamedBitmap::paint(QPainter& painter, const QPoint& origin, const QRect& area) const {
    // Clipping to the picture first keeps every row number below inside the picture.
    const QRect part = area.intersected(QRect(origin, m_size));
    if (part.isEmpty())
        return;
    if (!m_streams) {
        paintDecoded(painter, origin, part);
        return;
    }
    const std::unique_ptr<ByteSource> source = openSource(m_path);
    // The picture's rows that meet the area, and where they lie in the file.
    const int firstRow = part.top() - origin.y();
    const int lastRow = part.bottom() - origin.y();
    const int height = m_size.height();
    // For bottom-up storage the area's last row is stored first: with height 100 and rows 10 to 19
    // wanted, stored rows 80 to 89 are read, starting at 100 - 1 - 19 = 80.
    const int firstStored = m_bottomUp ? height - 1 - lastRow : firstRow;
    const int storedCount = lastRow - firstRow + 1;
    // Rows are located from the header's pixel offset rather than from 54, so a larger info header
    // or a gap before the pixels is skipped over.
    if (!source || !source->skip(m_pixelOffset + qint64(firstStored) * m_rowBytes))
        return;
    // One buffer of kBandRows padded rows is reused for every band.
    std::vector<char> band(size_t(kBandRows) * size_t(m_rowBytes));
    for (int done = 0; done < storedCount;) {
        const int rows = std::min(kBandRows, storedCount - done);
        // Stored bottom-up rows are laid into the band top-down.
        int got = 0;
        for (; got < rows; ++got) {
            // Bottom-up rows fill the slots from the last one backwards, so the band reads top to
            // bottom in memory: with 32 rows, the first stored row goes into slot 31.
            const int slot = m_bottomUp ? rows - 1 - got : got;
            if (!source->read(band.data() + size_t(slot) * size_t(m_rowBytes), m_rowBytes))
                break;
        }
        // Nothing read for this band means the data ran out; earlier bands are already drawn.
        if (got == 0)
            return;
        const int stored = firstStored + done;
        // The band's top row in the picture, and the first slot holding a row.
        const int top = m_bottomUp ? height - stored - got : stored;
        // When a bottom-up band is cut short, its rows sit in the last slots, so the image starts
        // at slot rows - got.
        const int firstSlot = m_bottomUp ? rows - got : 0;
        // The image wraps the band buffer without copying, with the padded row length as its
        // stride; BGR888 matches the bitmap's byte order. It is drawn before the buffer is
        // refilled.
        const QImage image(reinterpret_cast<const uchar*>(band.data()) +
                               size_t(firstSlot) * size_t(m_rowBytes),
                           m_size.width(), got, m_rowBytes, QImage::Format_BGR888);
        // A band spans the picture's full width, so only its part inside the requested area is
        // drawn.
        const QRect target = part.intersected(QRect(origin + QPoint(0, top), image.size()));
        painter.drawImage(target.topLeft(), image, target.translated(-(origin + QPoint(0, top))));
        if (got < rows)
            return; // the file ends early: what it had is painted
        // done moves on by whole bands; a short band has already returned above.
        done += rows;
    }
}
