#include "CGdiPlusBitmapResource.h"

#include "VelatrixResources.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <utility>

namespace {

QString& root() {
    static QString value = QStringLiteral(":/res/");
    return value;
}

} // namespace

bool CGdiPlusBitmapResource::Load(int id, const QString& type) {
    Empty();
    m_data = resourceData(id, type);
    if (m_data.isEmpty())
        return false;
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    QImage decoded = decode(buffer, type);
    if (decoded.isNull()) {
        m_data.clear();
        return false;
    }
    // Converted in place: a full-screen picture is not held twice.
    m_image = std::move(decoded).convertToFormat(QImage::Format_ARGB32);
    return true;
}

QImage CGdiPlusBitmapResource::decode(QIODevice& device, const QString& type) {
    // The type names the decoder. Guessing from the contents would load every
    // image-format plug-in into the process to ask each whether it knows the
    // bytes; that is left for a picture its type does not describe.
    QImageReader reader(&device, extensionOf(type).toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull() && device.seek(0)) {
        QImageReader anyFormat(&device);
        image = anyFormat.read();
    }
    return image;
}

QImage CGdiPlusBitmapResource::picture(int id, const QString& type) {
    registerResources();
    QFile file(resourcePath(id, type));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file, type);
}

QString CGdiPlusBitmapResource::extensionOf(const QString& type) {
    const QString upper = type.toUpper();
    if (upper == QLatin1String("PNG"))
        return QStringLiteral("png");
    if (upper == QLatin1String("BITMAP"))
        return QStringLiteral("bmp");
    if (upper == QLatin1String("GIF"))
        return QStringLiteral("gif");
    return type.toLower();
}

QString CGdiPlusBitmapResource::resourcePath(int id, const QString& type) {
    return root() + type.toUpper() + '/' + QString::number(id) + '.' + extensionOf(type);
}

void CGdiPlusBitmapResource::registerResources() {
    // The pictures live in a static library; make sure they are registered before
    // the first look-up, whoever comes first.
    static const bool registered = (velatrixInitResources(), true);
    Q_UNUSED(registered);
}

QByteArray CGdiPlusBitmapResource::resourceData(int id, const QString& type) {
    registerResources();
    QFile file(resourcePath(id, type));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void CGdiPlusBitmapResource::setResourceRootForTesting(const QString& root_) {
    root() = root_.endsWith('/') ? root_ : root_ + '/';
}

QString CGdiPlusBitmapResource::resourceRoot() {
    return root();
}
