#include "WindowBackdrop.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Rows sent per request: small enough that a band costs little memory, large
// enough that a full-screen picture takes a few dozen requests.
constexpr int kBandRows = 64;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Whether the window's pixels are 32-bit words 0x00RRGGBB in the host's byte
// order, which is how a QImage::Format_RGB32 row lies in memory.
bool matchesRgb32(xcb_connection_t* c, xcb_window_t window, uint8_t& depth) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!attributes || !geometry || geometry->depth != 24)
        return false;
    depth = geometry->depth;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                  ? XCB_IMAGE_ORDER_LSB_FIRST
                                  : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder)
        return false;
    bool format32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            format32 = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    }
    if (!format32)
        return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != attributes->visual)
                    continue;
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 &&
                       v.data->blue_mask == 0x0000ff;
            }
        }
    }
    return false;
}

xcb_connection_t* connectionOf(const QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || window.size().isEmpty())
        return nullptr;
    return x11->connection();
}

} // namespace

QImage WindowBackdrop::stretchedBand(const QImage& picture, const QSize& size, int top, int rows) {
    QImage band(size.width(), rows, QImage::Format_RGB32);
    band.fill(Qt::black);
    QPainter p(&band);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(0, -top);
    p.drawImage(QRect(QPoint(0, 0), size), picture);
    return band;
}

bool WindowBackdrop::supported(QWidget& window) {
    xcb_connection_t* c = connectionOf(window);
    uint8_t depth = 0;
    return c && matchesRgb32(c, xcb_window_t(window.winId()), depth);
}

bool WindowBackdrop::set(QWidget& window, const QImage& picture) {
    xcb_connection_t* c = connectionOf(window);
    if (!c || picture.isNull())
        return false;
    const auto id = xcb_window_t(window.winId());
    uint8_t depth = 0;
    if (!matchesRgb32(c, id, depth))
        return false;

    const QSize size = window.size();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_create_pixmap_checked(c, depth, pixmap, id, uint16_t(size.width()),
                                                       uint16_t(size.height()))));
    if (error)
        return false; // the server has no room for it: the window paints itself
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const uint64_t requestBytes = uint64_t(xcb_get_maximum_request_length(c)) * 4;
    const int rowBytes = size.width() * 4;
    const int bandRows = std::clamp(int((requestBytes - 64) / uint64_t(rowBytes)), 1, kBandRows);
    for (int top = 0; top < size.height(); top += bandRows) {
        const int rows = std::min(bandRows, size.height() - top);
        const QImage band = stretchedBand(picture, size, top, rows);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(size.width()),
                      uint16_t(rows), 0, int16_t(top), 0, depth, uint32_t(band.sizeInBytes()),
                      band.constBits());
    }
    xcb_free_gc(c, gc);
    error.reset(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, id, XCB_CW_BACK_PIXMAP, &pixmap)));
    // The window holds the pixmap now; the program's name for it can go.
    xcb_free_pixmap(c, pixmap);
    if (error)
        return false;
    xcb_clear_area(c, 0, id, 0, 0, 0, 0);
    xcb_flush(c);
    return true;
}
