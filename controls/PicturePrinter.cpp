/*
 * Turns a captured picture into output: a 24-bit bitmap built byte by byte and written through a
 * save file, or the picture centred with its proportions kept on a printer page or an A4 PDF.
 * bitmapBytes builds the whole file in memory and writeBitmap replaces the target in one piece.
 * printOn and exportPdf each open a painter on their device and pass the device's full page
 * rectangle to drawPage, which places the picture through fitOnPage. Each failure sets the
 * caller's optional error text and returns false.
 */
#include "PicturePrinter.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QtEndian>

namespace {

// Writes value least significant byte first at offset; out must already be large enough that
// offset + 4 lies inside it.
void putLe32(QByteArray& out, int offset, quint32 value) {
    qToLittleEndian(value, out.data() + offset);
}

void putLe16(QByteArray& out, int offset, quint16 value) {
    qToLittleEndian(value, out.data() + offset);
}

} // namespace

QByteArray PicturePrinter::bitmapBytes(const QImage& picture) {
    // Converting to RGB888 gives three bytes per pixel in R, G, B order whatever the source
    // format, so the copy loop only has to swap the outer two bytes into the bitmap's B, G, R
    // order.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    // Rows are padded up to a multiple of four bytes: a 5-pixel row has 15 bytes of pixels and
    // takes (15 + 3) / 4 * 4 = 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    const quint32 pixelBytes = quint32(stride) * quint32(height);

    // The buffer starts zeroed, so the padding bytes and every header field not set below stay
    // zero.
    QByteArray out(54 + int(pixelBytes), '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out, 2, 54 + pixelBytes);
    putLe32(out, 10, 54);
    putLe32(out, 14, 40);
    putLe32(out, 18, quint32(width));
    // A positive height marks the rows as stored bottom-up, which is why the loop reads the
    // source's scan lines from the last one up.
    putLe32(out, 22, quint32(height));
    putLe16(out, 26, 1);
    putLe16(out, 28, 24);
    // Compression, image size, resolutions and palette counts stay zero.

    for (int y = 0; y < height; ++y) {
        const uchar* src = rgb.constScanLine(height - 1 - y);
        char* dst = out.data() + 54 + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = char(src[x * 3 + 2]);
            dst[x * 3 + 1] = char(src[x * 3 + 1]);
            dst[x * 3 + 2] = char(src[x * 3 + 0]);
        }
    }
    return out;
}

// The bytes go to a temporary file that replaces path only on commit; a short write or a failed
// commit cancels it, so an existing file at path is left as it was.
bool PicturePrinter::writeBitmap(const QImage& picture, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = bitmapBytes(picture);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Scales to the largest size inside page with the aspect ratio kept, then centres it: 200x100 on a
// 1000x1000 page gives 1000x500 at (0, 250). An empty picture or page gives an empty rectangle, so
// nothing is drawn.
QRect PicturePrinter::fitOnPage(const QSize& picture, const QRect& page) {
    if (picture.isEmpty() || page.isEmpty())
        return {};
    const QSize fitted = picture.scaled(page.size(), Qt::KeepAspectRatio);
    return QRect(page.left() + (page.width() - fitted.width()) / 2,
                 page.top() + (page.height() - fitted.height()) / 2, fitted.width(),
                 fitted.height());
}

void PicturePrinter::drawPage(QPainter& painter, const QImage& picture, const QRect& page) {
    // Smooth transformation keeps a screen-sized picture from looking blocky when scaled up to
    // printer or PDF resolution.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitOnPage(picture.size(), page), picture);
}

bool PicturePrinter::printOn(QPrinter& printer, const QImage& picture, QString* error) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("the printer did not accept the page");
        return false;
    }
    // The printable area in device pixels, from its own origin.
    drawPage(painter, picture, QRect(0, 0, printer.width(), printer.height()));
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("the page could not be finished");
        return false;
    }
    // A page that was finished can still leave the printer in its error state, so that is checked
    // last.
    if (printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("the printer reported an error");
        return false;
    }
    return true;
}

// The same whole-or-nothing file handling as writeBitmap: the PDF goes into a QSaveFile and only
// commit replaces path.
bool PicturePrinter::exportPdf(const QImage& picture, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(picture.width() > picture.height() ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 150 dots per inch the A4 sheet is about 1240x1754 device pixels, the area the picture
        // is fitted into.
        pdf.setResolution(150);
        // The title is the file name without its folder and last suffix: "report.final.pdf" gives
        // "report.final".
        pdf.setTitle(QFileInfo(path).completeBaseName());
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error)
                *error = QStringLiteral("PDF could not be started");
            file.cancelWriting();
            return false;
        }
        // With zero margins, the device's width and height cover the whole sheet.
        drawPage(painter, picture, QRect(0, 0, pdf.width(), pdf.height()));
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
