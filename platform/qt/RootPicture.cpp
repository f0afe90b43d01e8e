#include "platform/qt/RootPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// A picture larger than this is read in the pieces the window covers only,
// never whole.
constexpr qint64 LargestWholeRead = 2048 * 2048;
// The most pixels one read asks for: the reply stays well inside what the
// server sends in one piece.
constexpr int RowsPerRead = 256;
constexpr qint64 MostTilesRead = 64;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct PixmapInfo {
    xcb_pixmap_t pixmap = 0;
    QSize size;
};

// Reads the rectangle of the pixmap as 32-bit pixels, in bands of rows;
// a null image when the server refuses (the pixmap went away).
QImage ReadPixels(xcb_connection_t* connection, xcb_pixmap_t pixmap, const QRect& rect)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    for (int top = 0; top < rect.height(); top += RowsPerRead) {
        const int rows = std::min(RowsPerRead, rect.height() - top);
        const xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, int16_t(rect.x()),
            int16_t(rect.y() + top), uint16_t(rect.width()), uint16_t(rows), ~0u);
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection, cookie, &error));
        std::free(error);
        const int bytesPerRow = rect.width() * 4;
        if (!reply || xcb_get_image_data_length(reply.get()) < bytesPerRow * rows)
            return {};
        const uint8_t* data = xcb_get_image_data(reply.get());
        for (int y = 0; y < rows; ++y)
            std::memcpy(image.scanLine(top + y), data + y * bytesPerRow, size_t(bytesPerRow));
    }
    return image;
}

}

RootPicture::RootPicture(std::function<void()> changed)
    : m_changed(std::move(changed))
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    static const char name[] = "_XROOTPMAP_ID";
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    if (!atom)
        return;
    m_property = atom->atom;
    // Property changes of the root are added to what this client already
    // hears of it.
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, m_root), nullptr));
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

RootPicture::~RootPicture()
{
    if (m_property && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<QImage> RootPicture::pieceUnder(const QRect& screenRect) const
{
    auto* connection = static_cast<xcb_connection_t*>(m_connection);
    if (!connection || !m_property || screenRect.isEmpty())
        return std::nullopt;
    const Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, m_root, m_property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return std::nullopt;
    const xcb_pixmap_t pixmap = *static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, pixmap), &error));
    std::free(error);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // 24 or 32 bits deep, read as 32-bit pixels in the order QImage keeps.
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32) || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST
        || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    const QSize tile(geometry->width, geometry->height);

    QImage piece(screenRect.size(), QImage::Format_RGB32);
    QPainter painter(&piece);
    if (qint64(tile.width()) * tile.height() <= LargestWholeRead) {
        const QImage whole = ReadPixels(connection, pixmap, QRect(QPoint(0, 0), tile));
        if (whole.isNull())
            return std::nullopt;
        QBrush brush(whole);
        brush.setTransform(QTransform::fromTranslate(-screenRect.x(), -screenRect.y()));
        painter.fillRect(piece.rect(), brush);
        return piece;
    }
    // A large picture: each tile the rectangle meets is read where it meets.
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const qint64 cells = qint64(floorDiv(screenRect.right(), tile.width()) - floorDiv(screenRect.left(), tile.width()) + 1)
        * (floorDiv(screenRect.bottom(), tile.height()) - floorDiv(screenRect.top(), tile.height()) + 1);
    if (cells > MostTilesRead)
        return std::nullopt;
    for (int row = floorDiv(screenRect.top(), tile.height()); row * tile.height() <= screenRect.bottom(); ++row) {
        for (int column = floorDiv(screenRect.left(), tile.width()); column * tile.width() <= screenRect.right(); ++column) {
            const QRect cell(QPoint(column * tile.width(), row * tile.height()), tile);
            const QRect part = cell & screenRect;
            const QImage pixels = ReadPixels(connection, pixmap, part.translated(-cell.topLeft()));
            if (pixels.isNull())
                return std::nullopt;
            painter.drawImage(part.topLeft() - screenRect.topLeft(), pixels);
        }
    }
    return piece;
}

bool RootPicture::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window == m_root && notify->atom == m_property && m_changed)
        m_changed();
    return false;
}
