#pragma once

#include <QList>
#include <QSize>
#include <QString>

// What a PDF holds, read back with the poppler tools (poppler-utils), as a
// reader of the file would find it.
namespace PdfText {

// The text a viewer could search and copy; empty when it cannot be read.
QString text(const QString& pdf);
// Page size in points and whether it is wider than tall.
QSizeF pageSize(const QString& pdf);
// The pixel sizes of the pictures embedded in it.
QList<QSize> pictureSizes(const QString& pdf);

} // namespace PdfText
