#include "host/window/Regions.h"

#include "host/Host.h"
#include "host/window/Placement.h"
#include "host/window/WindingFill.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Screen.h"
#include "platform/WindowLimits.h"
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

// The picture's pixels as 32-bit words, read straight from memory. Images
// with an alpha channel compare the whole ARGB word, so a pixel that differs
// from pixel (0, 0) only in its alpha belongs to the shape; images without
// one compare red, green and blue only, whatever their unused byte holds.
class PixelGrid {
public:
    explicit PixelGrid(const QImage& picture)
        : m_pixels(AsWords(picture))
        , m_bits(m_pixels.constBits())
        , m_stride(m_pixels.bytesPerLine())
        , m_width(m_pixels.width())
        , m_height(m_pixels.height())
        , m_compareMask(m_pixels.hasAlphaChannel() ? 0xFFFFFFFFu : RGB_MASK)
        , m_cutAway(m_width > 0 && m_height > 0 ? word(0, 0) : 0)
    {
    }

    // Outside the grid counts as cut away.
    bool isShape(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height && word(x, y) != m_cutAway; }

    // The first pixel in row order whose colour differs from pixel (0, 0).
    std::optional<OutlinePoint> firstShapePixel() const
    {
        for (int y = 0; y < m_height; ++y) {
            const QRgb* row = this->row(y);
            if (!holdsShape(row))
                continue;
            for (int x = 0; x < m_width; ++x) {
                if ((row[x] & m_compareMask) != m_cutAway)
                    return OutlinePoint { x, y };
            }
        }
        return std::nullopt;
    }

private:
    // One conversion up front; the 32-bit formats are used as they are.
    static QImage AsWords(const QImage& picture)
    {
        switch (picture.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return picture;
        default:
            return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        }
    }

    const QRgb* row(int y) const { return reinterpret_cast<const QRgb*>(m_bits + y * m_stride); }

    // A picture of one colour is all cut away, and many skins begin with
    // rows of it: those are passed with four pixels a step and no branch
    // for each, so such a picture costs a small part of a pixel-by-pixel scan.
    bool holdsShape(const QRgb* row) const
    {
        std::array<QRgb, 4> differs {};
        int x = 0;
        for (; x + 4 <= m_width; x += 4) {
            for (int lane = 0; lane < 4; ++lane)
                differs[lane] |= (row[x + lane] & m_compareMask) ^ m_cutAway;
        }
        for (; x < m_width; ++x)
            differs[0] |= (row[x] & m_compareMask) ^ m_cutAway;
        return (differs[0] | differs[1] | differs[2] | differs[3]) != 0;
    }

    QRgb word(int x, int y) const { return row(y)[x] & m_compareMask; }

    QImage m_pixels;
    const uchar* m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
    QRgb m_compareMask;
    QRgb m_cutAway;
};

// ORDER: the eight directions 0, 45, ..., 315 degrees, clockwise on the
// screen (y grows downwards).
constexpr std::array<int, 8> StepX { 1, 1, 0, -1, -1, -1, 0, 1 };
constexpr std::array<int, 8> StepY { 0, 1, 1, 1, 0, -1, -1, -1 };
constexpr int Directions = 8;
constexpr int StartDirection = 5; // 225 degrees
constexpr int TurnBack = 3; // 135 degrees
constexpr int Tries = 9;

struct TraceStep {
    OutlinePoint pixel;
    int direction;
};

// Looks round the pixel clockwise from the search direction and moves to the
// first shape pixel found; an isolated pixel stays where it is. The ninth
// try looks where the first did.
TraceStep Search(const PixelGrid& grid, OutlinePoint pixel, int direction)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        const OutlinePoint next { pixel.x + StepX[direction], pixel.y + StepY[direction] };
        if (grid.isShape(next.x, next.y))
            return { next, direction };
        direction = (direction + 1) % Directions;
    }
    return { pixel, direction };
}

int ClampToInt(double value)
{
    return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

int PixelsToTwips(int pixels, double twipsPerPixel) { return ClampToInt(RoundHalfEven(pixels * twipsPerPixel)); }

// Half the screen minus half the window, both in twips.
int CentredEdge(double screenTwips, int windowTwips) { return ClampToInt(RoundHalfEven(screenTwips / 2.0 - windowTwips / 2.0)); }

// A picture without an outline leaves the window without a region, so the
// whole picture shows instead of nothing or a shape of an earlier picture.
// A region larger than its window is cut to it.
std::optional<QRegion> OutlineMask(const QImage& picture, const QSize& window)
{
    const std::vector<OutlinePoint> outline = TraceOutline(picture);
    if (outline.empty())
        return std::nullopt;
    return RegionFromOutline(outline) & QRect(QPoint(0, 0), window);
}

// The size the form takes from its picture, as far as a window holds it.
QSize FormWindowSize(const QImage& picture) { return QSize(ClampedExtent(picture.width()), ClampedExtent(picture.height())); }

void SizeToPicture(const ScreenMetrics& screen, Form& form, const QImage& picture)
{
    form.setWidth(PixelsToTwips(picture.width(), screen.twipsPerPixelX));
    form.setHeight(PixelsToTwips(picture.height(), screen.twipsPerPixelY));
}

void CentreWhereUnset(const ScreenMetrics& screen, Form& form)
{
    if (form.left() == UnsetPosition)
        form.setLeft(CentredEdge(screen.widthTwips(), form.width()));
    if (form.top() == UnsetPosition)
        form.setTop(CentredEdge(screen.heightTwips(), form.height()));
}

}

std::vector<OutlinePoint> TraceOutline(const QImage& picture)
{
    const PixelGrid grid(picture);
    const std::optional<OutlinePoint> start = grid.firstShapePixel();
    if (!start)
        return {};
    std::vector<OutlinePoint> outline { *start };
    const TraceStep first = Search(grid, *start, StartDirection);
    outline.push_back(first.pixel);
    TraceStep step { first.pixel, (first.direction - TurnBack + Directions) % Directions };
    // The trace ends back at the start pixel. A start pixel where two parts
    // of the shape touch is passed more than once: only a return that would
    // leave it the way the first step did closes the outline, otherwise the
    // outline would stop after its first lobe.
    while (outline.back() != outline.front() || Search(grid, outline.back(), step.direction).pixel != first.pixel) {
        step = Search(grid, step.pixel, step.direction);
        outline.push_back(step.pixel);
        step.direction = (step.direction - TurnBack + Directions) % Directions;
    }
    return outline;
}

QRegion RegionFromOutline(const std::vector<OutlinePoint>& outline)
{
    if (outline.empty())
        return {};
    std::vector<QPoint> polygon;
    polygon.reserve(outline.size() - 1);
    for (auto point = outline.begin(); point + 1 != outline.end(); ++point)
        polygon.emplace_back(point->x, point->y);
    return WindingFillRegion(polygon);
}

void ShapeFormFromPicture(Host& host, Form& form, const QImage& picture)
{
    const ScreenMetrics& screen = host.platform.screen;
    CheckPictureSize(host, QStringLiteral("FORM"), picture.width(), picture.height());
    SizeToPicture(screen, form, picture);
    CentreWhereUnset(screen, form);
    // Bitmap pixels are window pixels: the forms have no frame.
    form.setMask(OutlineMask(picture, FormWindowSize(picture)));
}

void SizeFormToPicture(Host& host, Form& form, const QImage& picture)
{
    const ScreenMetrics& screen = host.platform.screen;
    CheckPictureSize(host, QStringLiteral("FORM"), picture.width(), picture.height());
    SizeToPicture(screen, form, picture);
    CentreWhereUnset(screen, form);
}

void ShapeButtonFromPicture(Control& button, const QImage& picture)
{
    button.setMask(OutlineMask(picture, QSize(button.width(), button.height())));
}

void ShapeBrowserFromPicture(BrowserControl& browser, const QImage& picture)
{
    browser.setMask(OutlineMask(picture, QSize(browser.width(), browser.height())));
}
