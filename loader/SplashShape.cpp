#include "loader/SplashShape.h"

#include "platform/SplashWindow.h"
#include <QPolygon>
#include <cmath>
#include <optional>

namespace {

// Pixels compare as whole colour words: ARGB when the picture has alpha,
// RGB otherwise.
class ShapePixels {
public:
    explicit ShapePixels(const QImage& picture)
        : m_image(picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32))
        , m_mask(picture.hasAlphaChannel() ? 0xFFFFFFFFu : RGB_MASK)
        , m_cutAway(m_image.isNull() ? 0 : word(0, 0))
    {
    }

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Positions outside the picture count as cut away.
    bool belongs(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height() && word(x, y) != m_cutAway;
    }

    std::optional<QPoint> firstShapePixel() const
    {
        for (int y = 0; y < m_image.height(); ++y) {
            for (int x = 0; x < m_image.width(); ++x) {
                if (belongs(x, y))
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

private:
    QRgb word(int x, int y) const { return reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x] & m_mask; }

    QImage m_image;
    QRgb m_mask;
    QRgb m_cutAway;
};

// ORDER: clockwise on the screen, so heading + 1 is a right turn and
// heading + 3 a left turn.
enum Heading { Up, Right, Down, Left };
constexpr int StepX[] = { 0, 1, 0, -1 };
constexpr int StepY[] = { -1, 0, 1, 0 };

Heading TurnLeft(Heading h) { return Heading((h + 3) % 4); }
Heading TurnRight(Heading h) { return Heading((h + 1) % 4); }

struct TraceState {
    QPoint pixel;
    QPoint corner;
    Heading heading;
};

// One step: onto pixel A with a left turn, straight on to pixel B, or a
// right turn on the spot; the corner moves one edge in the new heading.
// A is the pixel ahead and to the left, B the one ahead.
void Step(const ShapePixels& pixels, TraceState& state)
{
    const Heading left = TurnLeft(state.heading);
    const QPoint ahead = state.pixel + QPoint(StepX[state.heading], StepY[state.heading]);
    const QPoint aheadLeft = ahead + QPoint(StepX[left], StepY[left]);
    if (pixels.belongs(aheadLeft.x(), aheadLeft.y())) {
        state.heading = left;
        state.pixel = aheadLeft;
    } else if (pixels.belongs(ahead.x(), ahead.y())) {
        state.pixel = ahead;
    } else {
        state.heading = TurnRight(state.heading);
    }
    state.corner += QPoint(StepX[state.heading], StepY[state.heading]);
}

} // namespace

std::vector<QPoint> TraceEdgeOutline(const QImage& picture)
{
    const ShapePixels pixels(picture);
    const std::optional<QPoint> start = pixels.firstShapePixel();
    if (!start)
        return {};
    TraceState state { *start, *start, Up };
    std::vector<QPoint> outline { state.corner };
    // Every pixel edge is walked at most once per side: a bound that a sound
    // picture never reaches.
    const qint64 maximumSteps = 4LL * (pixels.width() + 1) * (pixels.height() + 1);
    for (qint64 steps = 0; steps < maximumSteps; ++steps) {
        Step(pixels, state);
        outline.push_back(state.corner);
        if (state.corner == outline.front())
            break;
    }
    return outline;
}

QPoint FrameOffsets(const QSize& outer, const QSize& client)
{
    const int side = static_cast<int>(std::nearbyint((outer.width() - client.width()) / 2.0));
    const int top = outer.height() - client.height() - side;
    return QPoint(side, top);
}

QRegion SplashRegion(const std::vector<QPoint>& outline, const QPoint& offset)
{
    if (outline.empty())
        return {};
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(outline.size()) - 1);
    for (auto point = outline.begin(); point + 1 != outline.end(); ++point)
        polygon.append(*point + offset);
    return QRegion(polygon, Qt::WindingFill);
}

void ShapeSplashFromPicture(SplashWindow& form, const QImage& picture)
{
    const std::vector<QPoint> outline = TraceEdgeOutline(picture);
    // A picture without a shape leaves the window as it is.
    if (outline.empty())
        return;
    form.setMask(SplashRegion(outline, FrameOffsets(form.outerSize(), form.clientSize())));
}
