#pragma once

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

// The picture side of the page output: the screen as an uncompressed bitmap
// file, and a picture laid on a printed or PDF page.
//
// A picture keeps its proportions on paper: it is drawn as large as the
// printable area allows, centred, in the orientation the printer was given
// (the operator's choice in the print dialog), never stretched to the sheet.
//
// Threading: GUI thread only.
class PicturePrinter {
public:
    // Writes an uncompressed 24-bit bitmap: the 14-byte file header ("BM", file
    // size, 4 zero bytes, pixel offset 54) and the 40-byte information header
    // (width, height, 1 plane, 24 bits, zero in every other field), then the
    // rows bottom-up, each padded to 4 bytes. The file is replaced whole or not
    // at all; false with a reason in *error when it cannot be written.
    static bool writeBitmap(const QImage& picture, const QString& path, QString* error);
    static QByteArray bitmapBytes(const QImage& picture);

    // Where a picture of the given size lands on a page area: as large as
    // fits with its proportions kept, centred.
    static QRect fitOnPage(const QSize& picture, const QRect& page);

    // Draws the picture onto any paint device's page area (printer, PDF,
    // test image).
    static void drawPage(QPainter& painter, const QImage& picture, const QRect& page);

    // Prints the picture as one page on a printer the operator has chosen.
    // False with a reason in *error when the printer refused the page.
    static bool printOn(QPrinter& printer, const QImage& picture, QString* error);

    // Writes the picture as a one-page A4 PDF (landscape for a landscape
    // picture), replaced whole or not at all.
    static bool exportPdf(const QImage& picture, const QString& path, QString* error);
};
