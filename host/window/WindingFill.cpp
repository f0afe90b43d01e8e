#include "host/window/WindingFill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Where an edge crosses a row, and whether it runs down (+1) or up (-1).
struct Crossing {
    int y;
    int x;
    int direction;
    bool operator<(const Crossing& other) const { return y != other.y ? y < other.y : x < other.x; }
};

// The smallest integer not below numerator / denominator, denominator > 0.
int64_t CeilDiv(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    return quotient * denominator < numerator ? quotient + 1 : quotient;
}

// An edge covers the rows from its upper end down to the row above its lower
// end; on each it lies at the first whole x at or right of the exact line.
// Horizontal edges cross no row.
void AddEdgeCrossings(QPoint from, QPoint to, std::vector<Crossing>& crossings)
{
    if (from.y() == to.y())
        return;
    const bool down = from.y() < to.y();
    const QPoint top = down ? from : to;
    const QPoint bottom = down ? to : from;
    const int64_t dx = int64_t(bottom.x()) - top.x();
    const int64_t dy = int64_t(bottom.y()) - top.y();
    for (int64_t row = 0; row < dy; ++row) {
        const int64_t x = top.x() + CeilDiv(row * dx, dy);
        crossings.push_back({ static_cast<int>(top.y() + row), static_cast<int>(x), down ? 1 : -1 });
    }
}

struct Span {
    int left;
    int right; // one past the last pixel
    bool operator==(const Span&) const = default;
};

// The spans of one row from its crossings, sorted by x. Crossings at the same
// x count together, so touching spans come out as one.
void RowSpans(std::span<const Crossing> row, std::vector<Span>& spans)
{
    spans.clear();
    int winding = 0;
    int spanLeft = 0;
    for (size_t i = 0; i < row.size();) {
        const int x = row[i].x;
        const bool wasInside = winding != 0;
        for (; i < row.size() && row[i].x == x; ++i)
            winding += row[i].direction;
        const bool inside = winding != 0;
        if (!wasInside && inside)
            spanLeft = x;
        else if (wasInside && !inside && x > spanLeft)
            spans.push_back({ spanLeft, x });
    }
}

// Rows with equal spans that follow each other make one band, so the
// rectangles come out in the banded order QRegion keeps.
class BandBuilder {
public:
    void addRow(int y, const std::vector<Span>& spans)
    {
        if (spans.empty())
            return;
        if (!m_band.empty() && y == m_bandBottom && spans == m_band) {
            ++m_bandBottom;
            return;
        }
        flush();
        m_band = spans;
        m_bandTop = y;
        m_bandBottom = y + 1;
    }

    QRegion region()
    {
        flush();
        QRegion result;
        if (!m_rects.empty())
            result.setRects(m_rects.data(), static_cast<int>(m_rects.size()));
        return result;
    }

private:
    void flush()
    {
        for (const Span& span : m_band)
            m_rects.push_back(QRect(span.left, m_bandTop, span.right - span.left, m_bandBottom - m_bandTop));
        m_band.clear();
    }

    std::vector<Span> m_band;
    int m_bandTop = 0;
    int m_bandBottom = 0;
    std::vector<QRect> m_rects;
};

}

QRegion WindingFillRegion(std::span<const QPoint> polygon)
{
    if (polygon.size() < 3)
        return {};
    std::vector<Crossing> crossings;
    crossings.reserve(polygon.size());
    QPoint previous = polygon.back();
    for (const QPoint& point : polygon) {
        AddEdgeCrossings(previous, point, crossings);
        previous = point;
    }
    std::sort(crossings.begin(), crossings.end());

    BandBuilder bands;
    std::vector<Span> spans;
    for (auto rowStart = crossings.begin(); rowStart != crossings.end();) {
        const int y = rowStart->y;
        const auto rowEnd = std::find_if(rowStart, crossings.end(), [y](const Crossing& c) { return c.y != y; });
        RowSpans(std::span<const Crossing>(&*rowStart, static_cast<size_t>(rowEnd - rowStart)), spans);
        bands.addRow(y, spans);
        rowStart = rowEnd;
    }
    return bands.region();
}
