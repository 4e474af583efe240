#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PictureFormat { Unknown, Jpeg, Bmp };

// The largest side accepted by default. The program's own pictures are
// 640 x 480 camera frames; member and product photographs from phones reach
// 8000 x 6000 (48 MP). 8192 x 8192 admits all of them and bounds one decoded
// picture at 192 MiB, where a hostile header claiming 65500 x 65500 would ask
// for 12 GiB.
inline constexpr int kPictureMaxSide = 8192;

struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;
    int height = 0;
};

struct PictureLimits {
    int maxWidth = kPictureMaxSide;
    int maxHeight = kPictureMaxSide;
    // Camera frames: libjpeg's warnings (a few stray bytes, a missing end
    // marker) still give a whole picture, as a live stream from real cameras
    // needs. Files are strict: a warning means the file is damaged (cut
    // short) and the picture would be partly grey.
    bool acceptWarnings = false;
};

// JPEG and BMP in and out of 8-bit image buffers, for every floor of the
// program: camera frames, visit pictures, member and product pictures, the
// comparison screen and the viewers.
//
// JPEG goes through libjpeg-turbo's TurboJPEG API rather than Qt's image I/O:
// it is the very library (and the same decoder and encoder settings) that
// OpenCV's image codecs used before, so every decoded pixel and every written
// byte stays as it was; it needs no Qt, so the analysis floor and the camera
// thread can use it; and it decodes straight into BGR rows without the
// detour through a 32-bit QImage. BMP is simple enough to read and write here.
//
// Every picture is sized from its header before anything is allocated: a
// width or height above the caller's limit, a truncated file, a decoder error
// or warning is a refusal with a reason, never a partial picture, an
// exception or an abort. Written files carry what the format needs and
// nothing else: a JPEG has its JFIF header (no EXIF, comment or thumbnail), a
// BMP its two headers (and the grey palette for 1-channel pictures).
//
// Threading: static functions on plain data; safe on any thread at once (each
// call uses its own TurboJPEG handle).
class PictureCodec {
public:
    using Format = PictureFormat;

    static constexpr int kMaxSide = kPictureMaxSide;
    // Files larger than this are refused unread: an uncompressed 8192 x 8192
    // BMP at 32 bits is 256 MiB, any acceptable JPEG is far smaller.
    static constexpr std::int64_t kMaxFileBytes = 8192LL * 8192 * 4 + 4096;

    using Header = PictureHeader;
    using Limits = PictureLimits;

    // JPEG quality and chroma subsampling of every written JPEG: what the
    // program has always written (quality 95, 4:2:0).
    static constexpr int kJpegQuality = 95;

    static Format formatOf(const std::uint8_t* data, std::size_t size);

    // Size from the header alone. False with *error set for anything that is
    // not a JPEG or BMP this class can decode.
    static bool readHeader(const std::uint8_t* data, std::size_t size, Header& header,
                           std::string* error = nullptr);

    // Decodes into CV_8UC3 BGR (channels 3) or CV_8UC1 grey (channels 1).
    // A JPEG's EXIF orientation is applied, so a phone's portrait photograph
    // stands upright. False with `out` empty and *error set on any refusal.
    static bool decode(const std::uint8_t* data, std::size_t size, cv::Mat& out, int channels = 3,
                       const Limits& limits = Limits(), std::string* error = nullptr);
    static bool decode(const std::vector<std::uint8_t>& data, cv::Mat& out, int channels = 3,
                       const Limits& limits = Limits(), std::string* error = nullptr) {
        return decode(data.data(), data.size(), out, channels, limits, error);
    }

    // Reads a regular file (never a FIFO or device, at most kMaxFileBytes)
    // and decodes it as above. The path is passed to the system unchanged.
    static bool readFile(const std::string& path, cv::Mat& out, int channels = 3,
                         const Limits& limits = Limits(), std::string* error = nullptr);

    // An 8-bit 1- or 3-channel picture (4 channels: the alpha is dropped) as a
    // baseline JPEG, quality kJpegQuality, 4:2:0 (grey pictures stay grey).
    static bool encodeJpeg(const cv::Mat& picture, std::vector<std::uint8_t>& out,
                           std::string* error = nullptr);
    // An 8-bit 1-, 3- or 4-channel picture as an uncompressed bottom-up BMP.
    static bool encodeBmp(const cv::Mat& picture, std::vector<std::uint8_t>& out,
                          std::string* error = nullptr);
};
