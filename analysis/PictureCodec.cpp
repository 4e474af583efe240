/*
 * Decodes JPEG and BMP bytes into 8-bit OpenCV matrices and encodes matrices back, sizing every
 * picture from its header before anything is allocated. decode picks the format from the first
 * bytes with formatOf. JPEG then goes through TurboJPEG: header, limits, decompression, then EXIF
 * orientation. BMP goes through bmpLayout and a per-pixel conversion loop. readFile reads a
 * regular file whole and hands its bytes to decode. Every refusal goes through refuse, which
 * stores a reason only when the caller passed a pointer, so each call ends with either false and
 * an empty matrix or true and a whole picture.
 */
#include "PictureCodec.h"

#include <opencv2/core.hpp>

#include <turbojpeg.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Always returns false, so callers can write `return refuse(...)` or `ok = refuse(...)`; a null
// error pointer simply drops the reason.
bool refuse(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

// Lets a TurboJPEG handle live in a unique_ptr, so every early return in the decoders and the
// encoder destroys it.
struct TjHandleCloser {
    void operator()(void* handle) const {
        if (handle)
            tjDestroy(handle);
    }
};
using TjHandle = std::unique_ptr<void, TjHandleCloser>;

// Little-endian readers for BMP header fields; the caller must have checked that the bytes lie
// inside the buffer, e.g. bytes 0x36 0x00 give 54.
std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// A zero or negative side is refused before the limits are checked; with the defaults, 9000 x 100
// is refused as too large.
bool withinLimits(int width, int height, const PictureCodec::Limits& limits, std::string* error) {
    if (width <= 0 || height <= 0)
        return refuse(error, "the picture has no size");
    if (width > limits.maxWidth || height > limits.maxHeight)
        return refuse(error, "the picture is too large (" + std::to_string(width) + " x " +
                                 std::to_string(height) + ", at most " +
                                 std::to_string(limits.maxWidth) + " x " +
                                 std::to_string(limits.maxHeight) + ")");
    return true;
}

// ---- JPEG ------------------------------------------------------------------

// The EXIF orientation (1..8) of a JPEG, 1 when it has none. Only the APP1
// segments before the first scan are looked at, each within its own length.
int exifOrientation(const std::uint8_t* data, std::size_t size) {
    // Starts past the two-byte start-of-image marker that formatOf already matched, then walks one
    // segment at a time.
    std::size_t pos = 2;
    // Each step needs four bytes: the 0xFF, the marker and the two-byte length.
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return 1;
        const std::uint8_t marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // A start-of-scan or end-of-image marker ends the search, since orientation is only read
        // from segments before the pixel data.
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        // Big-endian length counting its own two bytes: FF E1 00 10 gives length 16, a 14-byte
        // body, and the next marker at pos + 18.
        const std::size_t length = std::size_t(data[pos + 2] << 8 | data[pos + 3]);
        // A length below 2, or one running past the buffer, ends the search rather than reading
        // outside the data.
        if (length < 2 || pos + 2 + length > size)
            return 1;
        const std::uint8_t* segment = data + pos + 4;
        const std::size_t segmentSize = length - 2;
        // At least 14 body bytes covers the 6-byte "Exif" tag and the 8-byte TIFF header, whose
        // IFD offset u32(4) reads at bytes 4 to 7.
        if (marker == 0xE1 && segmentSize >= 14 && std::memcmp(segment, "Exif\0\0", 6) == 0) {
            const std::uint8_t* tiff = segment + 6;
            const std::size_t tiffSize = segmentSize - 6;
            // "II" means little-endian and "MM" big-endian; any other byte order gives no
            // orientation.
            const bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
                return 1;
            auto u16 = [&](std::size_t at) -> std::uint32_t {
                return little ? std::uint32_t(tiff[at] | tiff[at + 1] << 8)
                              : std::uint32_t(tiff[at] << 8 | tiff[at + 1]);
            };
            auto u32 = [&](std::size_t at) -> std::uint32_t {
                return little ? (u16(at) | u16(at + 2) << 16) : (u16(at) << 16 | u16(at + 2));
            };
            const std::uint32_t ifd = u32(4);
            // The IFD must start inside the TIFF block with room for its two-byte entry count.
            if (ifd > tiffSize || tiffSize - ifd < 2)
                return 1;
            const std::uint32_t entries = u16(ifd);
            // Each IFD entry is 12 bytes: tag, type, count, then a value field whose first two
            // bytes hold a SHORT value such as the orientation, hence entry + 8.
            for (std::uint32_t i = 0; i < entries; ++i) {
                const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
                if (entry + 12 > tiffSize)
                    return 1;
                // Tag 0x0112 is the EXIF orientation; a value outside 1..8 is treated as 1.
                if (u16(entry) == 0x0112) {
                    const std::uint32_t value = u16(entry + 8);
                    return value >= 1 && value <= 8 ? int(value) : 1;
                }
            }
            return 1;
        }
        pos += 2 + length;
    }
    return 1;
}

// Turns a decoded picture as its EXIF orientation says, as OpenCV's reader
// did, so a phone's portrait photograph keeps standing upright.
void applyOrientation(cv::Mat& picture, int orientation) {
    // Flip code 1 mirrors left-right, 0 top-bottom, -1 both. Cases 5 to 8 transpose first, so
    // width and height swap: 6 becomes a clockwise quarter turn, 8 an anticlockwise one.
    cv::Mat turned;
    switch (orientation) {
    case 2:
        cv::flip(picture, turned, 1);
        break;
    case 3:
        cv::flip(picture, turned, -1);
        break;
    case 4:
        cv::flip(picture, turned, 0);
        break;
    case 5:
        cv::transpose(picture, turned);
        break;
    case 6:
    case 7:
    case 8: {
        cv::Mat transposed;
        cv::transpose(picture, transposed);
        cv::flip(transposed, turned, orientation == 6 ? 1 : orientation == 7 ? -1 : 0);
        break;
    }
    default:
        // Orientation 1 and any unknown value leave the picture as decoded.
        return;
    }
    picture = turned;
}

bool jpegHeader(void* handle, const std::uint8_t* data, std::size_t size,
                PictureCodec::Header& header, std::string* error) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    // Subsampling and colourspace are only filled in because the call requires them; width and
    // height are kept.
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourspace) != 0)
        return refuse(error, std::string("damaged JPEG header: ") + tjGetErrorStr2(handle));
    header = {PictureCodec::Format::Jpeg, width, height};
    return true;
}

bool decodeJpeg(const std::uint8_t* data, std::size_t size, cv::Mat& out, int channels,
                const PictureCodec::Limits& limits, std::string* error) {
    TjHandle handle(tjInitDecompress());
    if (!handle)
        return refuse(error, "the JPEG decoder cannot start");
    PictureCodec::Header header;
    if (!jpegHeader(handle.get(), data, size, header, error) ||
        !withinLimits(header.width, header.height, limits, error))
        return false;
    // Allocated only after the limits passed; at 8192 x 8192 with three channels that is 192 MiB.
    cv::Mat picture(header.height, header.width, channels == 1 ? CV_8UC1 : CV_8UC3);
    // The library's defaults are the ones OpenCV's reader used: accurate
    // integer DCT, smooth chroma upsampling. A progressive file with an
    // absurd number of scans is refused instead of decoded for minutes.
    int flags = TJFLAG_LIMITSCANS;
    // Without acceptWarnings, TJFLAG_STOPONWARNING turns every libjpeg warning into a failed
    // status.
    if (!limits.acceptWarnings)
        flags |= TJFLAG_STOPONWARNING;
    const int status = tjDecompress2(handle.get(), data, static_cast<unsigned long>(size),
                                     picture.data, header.width, int(picture.step), header.height,
                                     channels == 1 ? TJPF_GRAY : TJPF_BGR, flags);
    // With acceptWarnings, a status caused by a warning still yields the picture; a real error is
    // a refusal in both modes.
    if (status != 0 && !(limits.acceptWarnings && tjGetErrorCode(handle.get()) == TJERR_WARNING))
        return refuse(error, std::string("damaged JPEG: ") + tjGetErrorStr2(handle.get()));
    // Applied after decoding, so an orientation of 5 to 8 leaves the picture with width and height
    // swapped relative to the header.
    applyOrientation(picture, exifOrientation(data, size));
    out = picture;
    return true;
}

// ---- BMP -------------------------------------------------------------------

struct BmpLayout {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    int bitsPerPixel = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
    std::vector<cv::Vec3b> palette; // B, G, R
};

bool bmpLayout(const std::uint8_t* data, std::size_t size, BmpLayout& layout, std::string* error) {
    // 26 bytes cover the OS/2 header's fields up to its bit count at offset 24; the 40-byte header
    // is separately required to fit in 54 bytes.
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return refuse(error, "not a BMP file");
    const std::uint32_t infoSize = le32(data + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t paletteEntry = 4;
    // The OS/2 header has a 16-bit width, a signed 16-bit height and 3-byte palette entries.
    if (infoSize == 12) { // the old OS/2 header
        width = le16(data + 18);
        height = std::int16_t(le16(data + 20));
        layout.bitsPerPixel = le16(data + 24);
        paletteEntry = 3;
    } else if (infoSize >= 40 && infoSize <= 124 && size >= 14 + 40) {
        width = std::int32_t(le32(data + 18));
        height = std::int32_t(le32(data + 22));
        layout.bitsPerPixel = le16(data + 28);
        compression = le32(data + 30);
        coloursUsed = le32(data + 46);
    } else {
        return refuse(error, "unsupported BMP header");
    }
    // Uncompressed pixels, or 32-bit pixels described by the usual masks.
    const bool plain = compression == 0 || (compression == 3 && layout.bitsPerPixel == 32);
    const int bpp = layout.bitsPerPixel;
    if (!plain || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32))
        return refuse(error, "unsupported BMP pixel format");
    // A height of INT32_MIN would not fit in an int once made positive.
    if (height == INT32_MIN || width > INT32_MAX)
        return refuse(error, "damaged BMP header");
    // A positive height means rows are stored bottom-up; a negative one, top-down.
    layout.bottomUp = height > 0;
    layout.width = int(width);
    layout.height = int(height < 0 ? -height : height);
    layout.pixelOffset = le32(data + 10);
    if (layout.width <= 0 || layout.height <= 0)
        return refuse(error, "the picture has no size");
    // Rows are padded to whole 4-byte words: width 3 at 24 bits is 72 bits, which becomes 3 words,
    // i.e. 12 bytes.
    layout.stride = ((std::size_t(layout.width) * std::size_t(bpp) + 31) / 32) * 4;
    if (bpp <= 8) {
        // A colour count of 0 means the full 2^bpp, and larger counts are capped there. The table
        // always has 2^bpp entries, with the unused ones black, so any index taken from the pixel
        // bits is in range.
        const std::size_t maxColours = std::size_t(1) << bpp;
        const std::size_t colours =
            coloursUsed == 0 ? maxColours : std::min<std::size_t>(coloursUsed, maxColours);
        // The palette starts right after the information header.
        const std::size_t paletteAt = 14 + infoSize;
        if (paletteAt + colours * paletteEntry > size)
            return refuse(error, "damaged BMP palette");
        layout.palette.assign(maxColours, cv::Vec3b(0, 0, 0));
        for (std::size_t i = 0; i < colours; ++i) {
            const std::uint8_t* p = data + paletteAt + i * paletteEntry;
            layout.palette[i] = cv::Vec3b(p[0], p[1], p[2]);
        }
    }
    return true;
}

// OpenCV's grey weights (0.299, 0.587, 0.114 in 14-bit fixed point), so a
// colour BMP read as grey gives the values it always gave.
std::uint8_t greyOf(const cv::Vec3b& bgr) {
    // The three weights sum to 16384 and the added 8192 rounds, so white (255, 255, 255) stays
    // 255.
    return std::uint8_t((bgr[0] * 1868 + bgr[1] * 9617 + bgr[2] * 4899 + (1 << 13)) >> 14);
}

bool decodeBmp(const std::uint8_t* data, std::size_t size, cv::Mat& out, int channels,
               const PictureCodec::Limits& limits, std::string* error) {
    BmpLayout layout;
    if (!bmpLayout(data, size, layout, error) ||
        !withinLimits(layout.width, layout.height, limits, error))
        return false;
    // Dividing instead of multiplying stride by height avoids overflow; with stride 12 and height
    // 2, at least 24 bytes must follow the pixel offset.
    if (layout.pixelOffset > size ||
        (size - layout.pixelOffset) / layout.stride < std::size_t(layout.height))
        return refuse(error, "the BMP file is cut short");
    cv::Mat picture(layout.height, layout.width, channels == 1 ? CV_8UC1 : CV_8UC3);
    const int bpp = layout.bitsPerPixel;
    for (int r = 0; r < layout.height; ++r) {
        // Output row r comes from file row height - 1 - r when the file is bottom-up.
        const std::uint8_t* in =
            data + layout.pixelOffset +
            layout.stride * std::size_t(layout.bottomUp ? layout.height - 1 - r : r);
        std::uint8_t* row = picture.ptr<std::uint8_t>(r);
        for (int x = 0; x < layout.width; ++x) {
            cv::Vec3b bgr;
            if (bpp == 24 || bpp == 32) {
                const std::uint8_t* p = in + std::size_t(x) * std::size_t(bpp / 8);
                bgr = cv::Vec3b(p[0], p[1], p[2]);
            } else {
                // Sub-byte pixels are packed from the high bits: at 4 bpp, x = 0 has shift 4 (the
                // high nibble) and x = 1 has shift 0.
                const std::size_t bit = std::size_t(x) * std::size_t(bpp);
                const int shift = 8 - bpp - int(bit % 8);
                const int index = (in[bit / 8] >> shift) & ((1 << bpp) - 1);
                bgr = layout.palette[std::size_t(index)];
            }
            if (channels == 1) {
                row[x] = greyOf(bgr);
            } else {
                row[3 * x] = bgr[0];
                row[3 * x + 1] = bgr[1];
                row[3 * x + 2] = bgr[2];
            }
        }
    }
    out = picture;
    return true;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

PictureCodec::Format PictureCodec::formatOf(const std::uint8_t* data, std::size_t size) {
    // JPEG is the start-of-image marker FF D8 followed by another marker byte; BMP is "BM". Null
    // data is Unknown.
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Format::Jpeg;
    if (data && size >= 2 && data[0] == 'B' && data[1] == 'M')
        return Format::Bmp;
    return Format::Unknown;
}

bool PictureCodec::readHeader(const std::uint8_t* data, std::size_t size, Header& header,
                              std::string* error) {
    // Reset first, so a refusal leaves a zero header.
    header = Header();
    switch (formatOf(data, size)) {
    case Format::Jpeg: {
        TjHandle handle(tjInitDecompress());
        return handle ? jpegHeader(handle.get(), data, size, header, error)
                      : refuse(error, "the JPEG decoder cannot start");
    }
    case Format::Bmp: {
        BmpLayout layout;
        if (!bmpLayout(data, size, layout, error))
            return false;
        header = {Format::Bmp, layout.width, layout.height};
        return true;
    }
    case Format::Unknown:
        break;
    }
    // An empty buffer gets its own reason.
    return refuse(error, size == 0 ? "the file is empty" : "not a JPEG or BMP picture");
}

bool PictureCodec::decode(const std::uint8_t* data, std::size_t size, cv::Mat& out, int channels,
                          const Limits& limits, std::string* error) {
    // Cleared before anything else, so every refusal, including the channel check and caught
    // exceptions, leaves out empty.
    out.release();
    if (channels != 1 && channels != 3)
        return refuse(error, "unsupported channel count");
    bool decoded = false;
    try {
        switch (formatOf(data, size)) {
        case Format::Jpeg:
            decoded = decodeJpeg(data, size, out, channels, limits, error);
            break;
        case Format::Bmp:
            decoded = decodeBmp(data, size, out, channels, limits, error);
            break;
        case Format::Unknown:
            decoded = refuse(error, size == 0 ? "the file is empty" : "not a JPEG or BMP picture");
            break;
        }
    } catch (const std::exception&) {
        // std::bad_alloc, or cv::Exception from a matrix that could not be
        // allocated (caught by its base: the program loads OpenCV late and so
        // takes no data, such as a type's identity, from it).
        decoded = refuse(error, "not enough memory for the picture");
    }
    // Ensures out is empty on every failed path.
    if (!decoded)
        out.release();
    return decoded;
}

bool PictureCodec::readFile(const std::string& path, cv::Mat& out, int channels,
                            const Limits& limits, std::string* error) {
    out.release();
    // Non-blocking, so that a FIFO put where a picture belongs cannot hang
    // the caller; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return refuse(error, std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    struct stat info {};
    // The checks run on the opened descriptor, so the file that was checked is the file that is
    // read.
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok)
        refuse(error, std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        ok = refuse(error, "not a regular file");
    else if (info.st_size > kMaxFileBytes)
        ok = refuse(error, "the file is too large");
    if (ok) {
        bytes.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        // read may return fewer bytes than asked; EINTR is retried. A return of 0 means the file
        // shrank, so only the bytes actually read reach decode.
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ok = refuse(error, std::strerror(errno));
                break;
            }
            if (got == 0)
                break;
            done += std::size_t(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    // decode only runs once reading succeeded; the descriptor is already closed on every path
    // after a successful open.
    return ok && decode(bytes.data(), bytes.size(), out, channels, limits, error);
}

bool PictureCodec::encodeJpeg(const cv::Mat& picture, std::vector<std::uint8_t>& out,
                              std::string* error) {
    out.clear();
    // Any depth other than 8 bits, and any matrix that is not two-dimensional, is refused.
    if (picture.empty() || picture.depth() != CV_8U || picture.dims != 2)
        return refuse(error, "no picture to encode");
    int pixelFormat = 0;
    // Colour is 4:2:0; a grey picture switches to TJSAMP_GRAY below.
    int subsampling = TJSAMP_420;
    switch (picture.channels()) {
    case 1:
        pixelFormat = TJPF_GRAY;
        subsampling = TJSAMP_GRAY;
        break;
    case 3:
        pixelFormat = TJPF_BGR;
        break;
    case 4:
        // With BGRX, the encoder ignores the fourth byte of each pixel.
        pixelFormat = TJPF_BGRX;
        break;
    default:
        return refuse(error, "unsupported channel count");
    }
    TjHandle handle(tjInitCompress());
    if (!handle)
        return refuse(error, "the JPEG encoder cannot start");
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The accurate DCT is what OpenCV's writer (plain libjpeg defaults) used;
    // TurboJPEG would pick the fast one below quality 96.
    const int status =
        tjCompress2(handle.get(), picture.data, picture.cols, int(picture.step), picture.rows,
                    pixelFormat, &buffer, &size, subsampling, kJpegQuality, TJFLAG_ACCURATEDCT);
    // TurboJPEG allocates the buffer; it is copied out, then freed with tjFree on both success and
    // failure.
    if (status == 0)
        out.assign(buffer, buffer + size);
    // The error text is taken while the handle still exists.
    const std::string why = status == 0 ? std::string() : tjGetErrorStr2(handle.get());
    tjFree(buffer);
    return status == 0 || refuse(error, "the picture cannot be encoded: " + why);
}

bool PictureCodec::encodeBmp(const cv::Mat& picture, std::vector<std::uint8_t>& out,
                             std::string* error) {
    out.clear();
    if (picture.empty() || picture.depth() != CV_8U || picture.dims != 2)
        return refuse(error, "no picture to encode");
    const int channels = picture.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        return refuse(error, "unsupported channel count");
    const std::size_t rowBytes = std::size_t(picture.cols) * std::size_t(channels);
    // Rows are padded to a multiple of 4 bytes: a grey row of 5 pixels takes 8.
    const std::size_t stride = (rowBytes + 3) & ~std::size_t(3);
    // The 14-byte file header, the 40-byte information header, and for grey a 1024-byte palette of
    // 256 four-byte entries.
    const std::size_t headerSize = 14 + 40 + (channels == 1 ? 1024 : 0);
    const std::size_t fileSize = headerSize + stride * std::size_t(picture.rows);
    // The BMP size field is 32 bits wide.
    if (fileSize > 0xFFFFFFFFu)
        return refuse(error, "the picture is too large for a BMP file");
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, std::uint32_t(fileSize));
    // The two reserved fields are zero.
    put32(out, 0);
    put32(out, std::uint32_t(headerSize));
    // The information header with nothing optional: no resolution, no colour
    // counts, rows bottom-up.
    put32(out, 40);
    put32(out, std::uint32_t(picture.cols));
    // A positive height declares bottom-up rows, which the loop below writes last row first.
    put32(out, std::uint32_t(picture.rows));
    put16(out, 1);
    put16(out, std::uint32_t(channels * 8));
    // Compression, image size, both resolutions, colours used and important colours, all zero.
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    if (channels == 1) {
        for (std::uint32_t i = 0; i < 256; ++i)
            put32(out, i | i << 8 | i << 16);
    }
    // Each row is copied as stored (1, 3 or 4 bytes a pixel) and followed by zero padding up to
    // the stride.
    for (int r = picture.rows - 1; r >= 0; --r) {
        const std::uint8_t* row = picture.ptr<std::uint8_t>(r);
        out.insert(out.end(), row, row + rowBytes);
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return true;
}
