#include "PictureFile.h"

#include "AtomicFile.h"
#include "PictureCodec.h"

#include <QFile>

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

bool setError(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// Sized from its header before decoding (at most PictureCodec::kMaxSide on a
// side), only a regular file, and a damaged or cut-short file is refused with
// the reason, so a chosen file can neither exhaust memory nor end up as a
// half-grey picture.
bool readColourImage(const QString& source, cv::Mat& image, QString* error) {
    std::string why;
    if (!PictureCodec::readFile(QFile::encodeName(source).toStdString(), image, 3, {}, &why))
        return setError(error, QStringLiteral("%1: not a readable picture (%2)")
                                   .arg(source, QString::fromStdString(why)));
    return true;
}

// Replaces the target only once the whole BMP is written.
bool writeBmp(const cv::Mat& image, const QString& target, QString* error) {
    std::vector<std::uint8_t> encoded;
    if (!PictureCodec::encodeBmp(image, encoded))
        return setError(error, QStringLiteral("%1: cannot encode the picture").arg(target));
    // Always through a temporary file and a rename, never rewritten in place.
    const QByteArray bytes(reinterpret_cast<const char*>(encoded.data()),
                           static_cast<qsizetype>(encoded.size()));
    QString why;
    if (!AtomicFile::write(target, bytes, &why))
        return setError(error, why);
    return true;
}

} // namespace

QSize PictureFile::productPictureSize(int width, int height) {
    if (width <= kProductMaxWidth)
        return {width, height};
    const float ratio = static_cast<float>(static_cast<double>(width) / kProductMaxWidth);
    const int scaledHeight = static_cast<int>(static_cast<float>(height) / ratio);
    return {kProductMaxWidth, std::max(1, scaledHeight)};
}

bool PictureFile::saveMemberPicture(const QString& source, const QString& target, QString* error) {
    cv::Mat image;
    return readColourImage(source, image, error) && writeBmp(image, target, error);
}

bool PictureFile::saveProductPicture(const QString& source, const QString& target, QString* error) {
    cv::Mat image;
    if (!readColourImage(source, image, error))
        return false;
    const QSize size = productPictureSize(image.cols, image.rows);
    if (size.width() != image.cols || size.height() != image.rows) {
        cv::Mat scaled;
        cv::resize(image, scaled, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
        image = scaled;
    }
    return writeBmp(image, target, error);
}
