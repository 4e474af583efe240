/*
 * Holds one 8-bit picture with an origin flag (1 means stored bottom-up) and provides allocation,
 * loading, region loading, saving, filling and painting with QPainter. Loading goes through
 * readPicture, which tries PictureCodec and falls back to Qt's reader only for other formats, and
 * then copyOf, which sizes the buffer through create and converts the channel count. Painting
 * wraps the pixels in a QImage without copying, mirrors them when the origin is 1, and either
 * draws a clipped part unscaled or scales to a rectangle. Saving encodes by file suffix and writes
 * through QSaveFile.
 */
#include "CvvImage.h"

#include "PictureCodec.h"

#include <opencv2/imgproc.hpp>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRect>
#include <QSaveFile>

#include <algorithm>

namespace {

// A QImage view of an 8-bit picture (no copy; valid while the picture lives).
QImage viewOf(const cv::Mat& image) {
    QImage::Format format = QImage::Format_Invalid;
    switch (image.channels()) {
    case 1:
        format = QImage::Format_Grayscale8;
        break;
    case 3:
        format = QImage::Format_BGR888;
        break;
    case 4:
        // Blue, green, red, x in memory is Qt's 32-bit RGB on little-endian machines.
        format = QImage::Format_RGB32;
        break;
    default:
        // Any other channel count yields a null QImage.
        return {};
    }
    // The row step is passed so padded rows are read correctly.
    return QImage(image.data, image.cols, image.rows, static_cast<qsizetype>(image.step), format);
}

// A picture file, size-checked before decoding: grey for desiredColour 0,
// 3-channel colour otherwise. JPEG and BMP, the program's own files, go
// through PictureCodec; any other format Qt reads (PNG and the like) through
// Qt's reader with the same size cap.
cv::Mat readPicture(const std::string& file, int desiredColour) {
    // Any non-zero desiredColour, negative included, asks for three channels.
    const int channels = desiredColour == 0 ? 1 : 3;
    cv::Mat picture;
    std::string why;
    // Only a rejection as "not a JPEG or BMP" goes on to Qt's reader; any other failure ends here.
    if (PictureCodec::readFile(file, picture, channels, {}, &why) ||
        why.find("not a JPEG or BMP") == std::string::npos)
        return picture;
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(file)));
    // QImageReader::size reads the header only, so an oversized picture is refused before it is
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > PictureCodec::kMaxSide ||
        size.height() > PictureCodec::kMaxSide)
        return {};
    const QImage image = reader.read().convertToFormat(channels == 1 ? QImage::Format_Grayscale8
                                                                     : QImage::Format_BGR888);
    if (image.isNull())
        return {};
    const cv::Mat view(image.height(), image.width(), channels == 1 ? CV_8UC1 : CV_8UC3,
                       const_cast<uchar*>(image.constBits()), std::size_t(image.bytesPerLine()));
    // The view borrows the QImage's buffer, which is freed on return; the clone owns its pixels.
    return view.clone();
}

// The picture as it appears on screen: a bottom-up picture is turned upright.
QImage screenImage(const cv::Mat& image, int origin) {
    const QImage view = viewOf(image);
    // mirrored returns a new image, so only the bottom-up case detaches from the picture's pixels.
    return origin == 1 ? view.mirrored(false, true) : view;
}

} // namespace

QImage CvvImage::toImage(const cv::Mat& bgr) {
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
    return QImage(bgr.data, bgr.cols, bgr.rows, static_cast<qsizetype>(bgr.step),
                  QImage::Format_BGR888)
        .copy();
}

CvvImage::~CvvImage() {
    destroy();
}

int CvvImage::bitsPerPixel() const {
    // elemSize1 is bytes per channel: an 8-bit 3-channel picture gives 8 * 3 = 24.
    return m_image.empty() ? 0
                           : (static_cast<int>(m_image.elemSize1() * 8) & 255) * m_image.channels();
}

bool CvvImage::create(int width, int height, int bitsPerPixel, int origin) {
    if ((bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) || width >= 10000 ||
        height >= 10000 || width <= 0 || height <= 0 || (origin != 0 && origin != 1)) {
        return false;
    }
    const int type = CV_8UC(bitsPerPixel / 8);
    // The buffer is reused when type and size already match, so repeated same-size loads do not
    // reallocate.
    if (m_image.empty() || m_image.type() != type || m_image.cols != width ||
        m_image.rows != height) {
        m_image.create(height, width, type);
    }
    m_origin = origin;
    return !m_image.empty();
}

bool CvvImage::load(const std::string& file, int desiredColour) {
    const cv::Mat loaded = readPicture(file, desiredColour);
    if (loaded.empty()) {
        return false;
    }
    copyOf(loaded, desiredColour);
    return true;
}

bool CvvImage::loadRect(const std::string& file, int desiredColour, int left, int top, int right,
                        int bottom) {
    // right and bottom are exclusive: left 10, right 50 gives width 40.
    return loadRegion(file, desiredColour, left, top, right - left, bottom - top);
}

bool CvvImage::loadRegion(const std::string& file, int desiredColour, int x, int y, int width,
                          int height) {
    if (width < 0 || height < 0) {
        return false;
    }
    const cv::Mat loaded = readPicture(file, desiredColour);
    if (loaded.empty()) {
        return false;
    }
    // A zero width or height loads the whole picture.
    if (width == 0 || height == 0) {
        width = loaded.cols;
        height = loaded.rows;
    }
    // x equal to the width passes this test but clamps to width 0 below and is refused.
    if (x > loaded.cols || y > loaded.rows || x + width < 0 || y + height < 0) {
        return false;
    }
    // A negative origin trims the region: x = -10 with width 50 becomes x = 0 with width 40.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // On a 640-wide picture, x = 600 with width 100 is cut to 40.
    width = std::min(width, loaded.cols - x);
    height = std::min(height, loaded.rows - y);
    if (width <= 0 || height <= 0) {
        return false;
    }
    copyOf(loaded(cv::Rect(x, y, width, height)), desiredColour);
    return true;
}

bool CvvImage::save(const std::string& file) {
    if (m_image.empty()) {
        return false;
    }
    // The format follows the name, as the image library's writer chose it;
    // the file is replaced whole or not at all.
    const std::string lower = QString::fromStdString(file).toLower().toStdString();
    const auto endsWith = [&](const char* suffix) { return lower.ends_with(suffix); };
    std::vector<std::uint8_t> bytes;
    bool encoded = false;
    // Any other suffix leaves encoded false and the file untouched.
    if (endsWith(".bmp") || endsWith(".dib"))
        encoded = PictureCodec::encodeBmp(m_image, bytes);
    else if (endsWith(".jpg") || endsWith(".jpeg") || endsWith(".jpe"))
        encoded = PictureCodec::encodeJpeg(m_image, bytes);
    if (!encoded)
        return false;
    QSaveFile out(QFile::decodeName(QByteArray::fromStdString(file)));
    return out.open(QIODevice::WriteOnly) &&
           out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
               qint64(bytes.size()) &&
           out.commit();
}

void CvvImage::copyOf(const cv::Mat& source, int desiredColour, int origin) {
    if (source.empty() || source.depth() != CV_8U || source.dims != 2) {
        return;
    }
    const int channels = source.channels();
    // Negative keeps the source's colour or grey, 0 forces grey, positive forces colour; a
    // 4-channel source kept in colour stays 32 bits, a grey source made colour becomes 24.
    const bool colour = desiredColour < 0 ? channels > 1 : desiredColour != 0;
    const int bits = colour ? 8 * (channels > 1 ? channels : 3) : 8;
    if (!create(source.cols, source.rows, bits, origin)) {
        return;
    }
    const int target = m_image.channels();
    if (channels == target) {
        source.copyTo(m_image);
    } else if (target == 1) {
        // The only other case is a colour source turned grey, 4-channel sources through BGRA.
        cv::cvtColor(source, m_image, channels == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    } else {
        // The only case left is a grey source expanded to three channels.
        cv::cvtColor(source, m_image, cv::COLOR_GRAY2BGR);
    }
}

void CvvImage::copyOf(const CvvImage& other, int desiredColour) {
    if (!other.m_image.empty()) {
        copyOf(other.m_image, desiredColour, other.m_origin);
    }
}

void CvvImage::destroy() {
    m_image.release();
}

void CvvImage::fill(unsigned int colour) {
    if (!m_image.empty()) {
        // The low byte is the first channel: 0x00FF0000 fills a BGR picture with (0, 0, 255), red;
        // a grey picture takes only the low byte.
        m_image.setTo(
            cv::Scalar(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255, colour >> 24));
    }
}

void CvvImage::show(QPainter& painter, int x, int y, int width, int height, int fromX, int fromY) {
    if (m_image.empty() || m_image.depth() != CV_8U) {
        return;
    }
    // The start is clamped into the picture and the copied size is cut to what remains from that
    // start.
    fromX = std::clamp(fromX, 0, m_image.cols - 1);
    fromY = std::clamp(fromY, 0, m_image.rows - 1);
    const int copiedWidth = std::max(0, std::min(width, m_image.cols - fromX));
    const int copiedHeight = std::max(0, std::min(height, m_image.rows - fromY));
    if (copiedWidth == 0 || copiedHeight == 0) {
        return;
    }
    // The source rectangle is taken from the upright picture, so fromY counts from the top as
    // shown.
    painter.drawImage(QPoint(x, y), screenImage(m_image, m_origin),
                      QRect(fromX, fromY, copiedWidth, copiedHeight));
}

void CvvImage::drawToRect(QPainter& painter, const QRect& destination) {
    if (m_image.empty() || m_image.depth() != CV_8U) {
        return;
    }
    const QRect target = destination.normalized();
    if (target.width() <= 0 || target.height() <= 0) {
        return;
    }
    // An exact fit is drawn unscaled through show.
    if (target.width() == m_image.cols && target.height() == m_image.rows) {
        show(painter, target.x(), target.y(), target.width(), target.height(), 0, 0);
        return;
    }
    // Area averaging when shrinking and smooth interpolation when enlarging, the
    // closest Qt has to a halftone stretch.
    const QImage scaled =
        screenImage(m_image, m_origin)
            .scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(target.topLeft(), scaled);
}
