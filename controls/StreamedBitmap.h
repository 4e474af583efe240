#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// A large uncompressed bitmap ("BM", 24 bits per pixel) painted a band of rows
// at a time, read from its file or from a compiled-in picture's stored bytes
// (inflated as they are read when the picture was stored zlib-compressed). A
// window that shows such a picture for as long as it is open (the start page)
// then holds no decoded copy of it: each paint reads the rows it needs again,
// which costs a few milliseconds for a full-screen picture.
//
// Any other picture (another format or depth, a damaged header) is decoded
// whole for each paint and let go, so it still shows, only less leanly. Rows
// a damaged file lacks are not painted.
//
// Threading: GUI thread only, as painting is.
class StreamedBitmap {
public:
    StreamedBitmap() = default;
    // path is a file or a ":/" resource path; its header is read now.
    explicit StreamedBitmap(QString path);

    // The picture's size; empty when it cannot be read at all.
    QSize size() const { return m_size; }
    bool isNull() const { return m_size.isEmpty(); }
    // Whether paints stream rows (true) or decode the whole picture (false).
    bool streams() const { return m_streams; }

    // Paints the part of the picture that meets area (in the painter's
    // coordinates), with the picture's top-left corner at origin; pixel for
    // pixel what drawing the decoded picture there would paint.
    void paint(QPainter& painter, const QPoint& origin, const QRect& area) const;

private:
    void paintDecoded(QPainter& painter, const QPoint& origin, const QRect& area) const;

    QString m_path;
    QSize m_size;
    bool m_streams = false;
    bool m_bottomUp = true;
    qint64 m_pixelOffset = 0;
    int m_rowBytes = 0;
};
