#include "FrameConversion.h"

#include "PictureCodec.h"

#include <opencv2/imgproc.hpp>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// The per-pixel products of the integer formula, looked up instead of
// multiplied: the conversion runs for every frame on the camera thread.
struct YuvTables {
    std::array<int32_t, 256> luma{};   // 298 (Y - 16) + 128
    std::array<int32_t, 256> redV{};   // 409 v
    std::array<int32_t, 256> greenU{}; // -100 u
    std::array<int32_t, 256> greenV{}; // -208 v
    std::array<int32_t, 256> blueU{};  // 516 u
    std::array<uint8_t, 1024> clamp{}; // (value >> 8) clamped, indexed with an offset

    YuvTables() {
        for (int i = 0; i < 256; ++i) {
            luma[i] = 298 * (i - 16) + 128;
            redV[i] = 409 * (i - 128);
            greenU[i] = -100 * (i - 128);
            greenV[i] = -208 * (i - 128);
            blueU[i] = 516 * (i - 128);
        }
        for (int i = 0; i < 1024; ++i) {
            const int value = i - clampOffset;
            clamp[i] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
        }
    }
    // The shifted sums lie between -278 and 535.
    static constexpr int clampOffset = 384;
};

const YuvTables& yuvTables() {
    static const YuvTables tables;
    return tables;
}

bool usableSize(int width, int height) {
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

// The integer formula on one pixel pair, looked up instead of multiplied.
// dst points at the turned place of the pair's first pixel; the second one
// lies to its left.
inline void convertPairTurned(const YuvTables& t, const uint8_t* clamp, const uint8_t* in,
                              uint8_t* dst) {
    const int y0 = t.luma[in[0]];
    const int y1 = t.luma[in[2]];
    const int red = t.redV[in[3]];
    const int green = t.greenU[in[1]] + t.greenV[in[3]];
    const int blue = t.blueU[in[1]];
    dst[0] = clamp[(y0 + blue) >> 8];
    dst[1] = clamp[(y0 + green) >> 8];
    dst[2] = clamp[(y0 + red) >> 8];
    dst[-3] = clamp[(y1 + blue) >> 8];
    dst[-2] = clamp[(y1 + green) >> 8];
    dst[-1] = clamp[(y1 + red) >> 8];
}

#if defined(__x86_64__) || defined(__i386__)

// Sixteen pixels at a time with the same integer formula, exactly: the
// 16-bit differences Y - 16, U - 128, V - 128 are multiplied and summed in
// 32 bits by pmaddwd, shifted arithmetically, and packed with unsigned
// saturation, which is the clamp to 0..255. The pixels are then reversed and
// interleaved into B, G, R order with byte shuffles (SSSE3, present on every
// x86-64 processor of the last fifteen years; older ones take the table path).
//
// One group of four pairs: returns B, G, R of its eight pixels as 16-bit lanes.
__attribute__((target("ssse3"))) inline void convertFourPairs(__m128i in, __m128i& blue,
                                                              __m128i& green, __m128i& red) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i offsets = _mm_setr_epi16(16, 128, 16, 128, 16, 128, 16, 128);
    const __m128i lumaRed = _mm_setr_epi16(298, 409, 298, 409, 298, 409, 298, 409);
    const __m128i lumaBlue = _mm_setr_epi16(298, 516, 298, 516, 298, 516, 298, 516);
    const __m128i lumaGreen = _mm_setr_epi16(298, -100, 298, -100, 298, -100, 298, -100);
    const __m128i greenV = _mm_setr_epi16(-208, 0, -208, 0, -208, 0, -208, 0);
    const __m128i rounding = _mm_set1_epi32(128);
    __m128i b[2];
    __m128i g[2];
    __m128i r[2];
    for (int half = 0; half < 2; ++half) {
        // Two pairs as 16-bit lanes Y0 U Y1 V Y0 U Y1 V, offsets removed.
        const __m128i pairs = _mm_sub_epi16(
            half == 0 ? _mm_unpacklo_epi8(in, zero) : _mm_unpackhi_epi8(in, zero), offsets);
        // Y0 V Y1 V, Y0 U Y1 U and V x V x for each pair.
        const __m128i yv = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, _MM_SHUFFLE(3, 2, 3, 0)),
                                               _MM_SHUFFLE(3, 2, 3, 0));
        const __m128i yu = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, _MM_SHUFFLE(1, 2, 1, 0)),
                                               _MM_SHUFFLE(1, 2, 1, 0));
        const __m128i vv = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, _MM_SHUFFLE(3, 3, 3, 3)),
                                               _MM_SHUFFLE(3, 3, 3, 3));
        r[half] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yv, lumaRed), rounding), 8);
        b[half] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yu, lumaBlue), rounding), 8);
        g[half] = _mm_srai_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(yu, lumaGreen), _mm_madd_epi16(vv, greenV)),
                          rounding),
            8);
    }
    // The shifted sums lie between -278 and 535: no saturation yet.
    blue = _mm_packs_epi32(b[0], b[1]);
    green = _mm_packs_epi32(g[0], g[1]);
    red = _mm_packs_epi32(r[0], r[1]);
}

// Where each output byte of 16 turned pixels comes from: output chunk k holds
// bytes 16k..16k+15 of B G R B G R ..., pixel j of the output being pixel
// 15 - j of the input; 0x80 clears the lane for the other two channels.
struct TurnMasks {
    alignas(16) uint8_t lane[3][3][16]; // [chunk][channel][byte]
    TurnMasks() {
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                for (int m = 0; m < 16; ++m) {
                    const int byte = 16 * k + m;
                    lane[k][c][m] = byte % 3 == c ? uint8_t(15 - byte / 3) : uint8_t(0x80);
                }
    }
};

__attribute__((target("ssse3"))) void convertRowSsse3(const uint8_t* in, uint8_t* rowEnd,
                                                      int blocks) {
    static const TurnMasks masks;
    __m128i m[3][3];
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            m[k][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.lane[k][c]));
    // Block i covers input pixels 16i..16i+15, which land reversed on the 16
    // pixels that end 16i pixels before the row's end.
    for (int i = 0; i < blocks; ++i, in += 32) {
        __m128i b0, g0, r0, b1, g1, r1;
        convertFourPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), b0, g0, r0);
        convertFourPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), b1, g1, r1);
        const __m128i blue = _mm_packus_epi16(b0, b1);
        const __m128i green = _mm_packus_epi16(g0, g1);
        const __m128i red = _mm_packus_epi16(r0, r1);
        uint8_t* dst = rowEnd - 48 * (i + 1);
        for (int k = 0; k < 3; ++k) {
            const __m128i chunk = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(blue, m[k][0]), _mm_shuffle_epi8(green, m[k][1])),
                _mm_shuffle_epi8(red, m[k][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k), chunk);
        }
    }
}

bool haveSsse3() {
    static const bool present = __builtin_cpu_supports("ssse3");
    return present;
}

#endif

} // namespace

bool convertYuyvTurned(const uint8_t* data, std::size_t length, int width, int height,
                       int bytesPerLine, cv::Mat& out) {
    out.release();
    height = std::abs(height);
    if (!data || !usableSize(width, height) || width % 2 != 0)
        return false;
    const std::size_t stride =
        bytesPerLine > 0 ? std::size_t(bytesPerLine) : std::size_t(width) * 2;
    if (stride < std::size_t(width) * 2 || length < stride * std::size_t(height - 1) + width * 2)
        return false;

    const YuvTables& t = yuvTables();
    const uint8_t* clamp = t.clamp.data() + YuvTables::clampOffset;
    out.create(height, width, CV_8UC3);
    int blocks = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (haveSsse3())
        blocks = width / 16;
#endif
    for (int r = 0; r < height; ++r) {
        const uint8_t* in = data + stride * r;
        // Input row r lands on row height - 1 - r, and its pixels run from the
        // right edge leftwards: together a 180° turn.
        uint8_t* row = out.ptr<uint8_t>(height - 1 - r);
#if defined(__x86_64__) || defined(__i386__)
        if (blocks > 0)
            convertRowSsse3(in, row + width * 3, blocks);
#endif
        uint8_t* dst = row + (width - 1 - blocks * 16) * 3;
        in += blocks * 32;
        for (int x = blocks * 16; x < width; x += 2, in += 4, dst -= 6)
            convertPairTurned(t, clamp, in, dst);
    }
    return true;
}

bool convertBgr24Turned(const uint8_t* data, std::size_t length, int width, int height,
                        int bytesPerLine, cv::Mat& out) {
    out.release();
    height = std::abs(height);
    if (!data || !usableSize(width, height))
        return false;
    const std::size_t stride =
        bytesPerLine > 0 ? std::size_t(bytesPerLine) : std::size_t(width) * 3;
    if (stride < std::size_t(width) * 3 || length < stride * std::size_t(height - 1) + width * 3)
        return false;
    const cv::Mat native(height, width, CV_8UC3, const_cast<uint8_t*>(data), stride);
    cv::flip(native, out, -1);
    return true;
}

bool decodeMjpegTurned(const uint8_t* data, std::size_t length, cv::Mat& out) {
    out.release();
    if (!data || length < 4)
        return false;
    // Cameras' own JPEGs often draw a libjpeg warning (stray bytes before a
    // marker) and are whole pictures all the same, as a live stream needs.
    PictureCodec::Limits limits;
    limits.acceptWarnings = true;
    cv::Mat picture;
    if (!PictureCodec::decode(data, length, picture, 3, limits))
        return false;
    cv::flip(picture, out, -1);
    return true;
}

bool convertCameraSample(CameraPixelFormat format, const uint8_t* data, std::size_t length,
                         int width, int height, int bytesPerLine, cv::Mat& out) {
    switch (format) {
    case CameraPixelFormat::Mjpg:
        return decodeMjpegTurned(data, length, out);
    case CameraPixelFormat::Yuyv:
        return convertYuyvTurned(data, length, width, height, bytesPerLine, out);
    case CameraPixelFormat::Bgr24:
        return convertBgr24Turned(data, length, width, height, bytesPerLine, out);
    case CameraPixelFormat::Other:
        break;
    }
    out.release();
    return false;
}

bool turnPictureToBgr(const cv::Mat& picture, cv::Mat& out) {
    out.release();
    if (picture.empty() || picture.depth() != CV_8U)
        return false;
    switch (picture.channels()) {
    case 3:
        cv::flip(picture, out, -1);
        return true;
    case 1: {
        cv::Mat colour;
        cv::cvtColor(picture, colour, cv::COLOR_GRAY2BGR);
        cv::flip(colour, out, -1);
        return true;
    }
    case 4: {
        cv::Mat colour;
        cv::cvtColor(picture, colour, cv::COLOR_BGRA2BGR);
        cv::flip(colour, out, -1);
        return true;
    }
    default:
        return false;
    }
}
