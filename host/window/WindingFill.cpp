#include "host/window/WindingFill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Where an edge crosses a row, and whether it runs down (+1) or up (-1).
struct Crossing {
    int x;
    int direction;
};

// The smallest integer not below numerator / denominator, denominator > 0.
int64_t CeilDiv(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    return quotient * denominator < numerator ? quotient + 1 : quotient;
}

// An edge covers the rows from its upper end down to the row above its lower
// end; on each it lies at the first whole x at or right of the exact line.
// Horizontal edges cross no row. Calls visit(y, crossing) for each row.
template <typename Visit> void ForEachCrossing(std::span<const QPoint> polygon, Visit visit)
{
    QPoint previous = polygon.back();
    for (const QPoint& point : polygon) {
        const QPoint from = previous;
        previous = point;
        if (from.y() == point.y())
            continue;
        const bool down = from.y() < point.y();
        const QPoint top = down ? from : point;
        const QPoint bottom = down ? point : from;
        const int64_t dx = int64_t(bottom.x()) - top.x();
        const int64_t dy = int64_t(bottom.y()) - top.y();
        for (int64_t row = 0; row < dy; ++row)
            visit(static_cast<int>(top.y() + row), Crossing { static_cast<int>(top.x() + CeilDiv(row * dx, dy)), down ? 1 : -1 });
    }
}

// The crossings grouped by row (a counting sort: rows are never more than
// crossings), each row sorted by x.
class CrossingRows {
public:
    explicit CrossingRows(std::span<const QPoint> polygon)
    {
        const auto [low, high]
            = std::minmax_element(polygon.begin(), polygon.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
        m_top = low->y();
        m_rowStarts.assign(static_cast<size_t>(int64_t(high->y()) - m_top + 2), 0);
        ForEachCrossing(polygon, [this](int y, Crossing) { ++m_rowStarts[index(y) + 1]; });
        for (size_t row = 1; row < m_rowStarts.size(); ++row)
            m_rowStarts[row] += m_rowStarts[row - 1];
        m_crossings.resize(m_rowStarts.back());
        std::vector<size_t> next(m_rowStarts.begin(), m_rowStarts.end() - 1);
        ForEachCrossing(polygon, [this, &next](int y, Crossing crossing) { m_crossings[next[index(y)]++] = crossing; });
        for (size_t row = 0; row + 1 < m_rowStarts.size(); ++row)
            std::sort(m_crossings.begin() + m_rowStarts[row], m_crossings.begin() + m_rowStarts[row + 1],
                [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    }

    int top() const { return m_top; }
    int rowCount() const { return static_cast<int>(m_rowStarts.size() - 1); }
    std::span<const Crossing> row(int n) const
    {
        return std::span<const Crossing>(m_crossings.data() + m_rowStarts[n], m_rowStarts[n + 1] - m_rowStarts[n]);
    }

private:
    size_t index(int y) const { return static_cast<size_t>(int64_t(y) - m_top); }

    int m_top = 0;
    std::vector<size_t> m_rowStarts;
    std::vector<Crossing> m_crossings;
};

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
    const CrossingRows rows(polygon);
    BandBuilder bands;
    std::vector<Span> spans;
    for (int n = 0; n < rows.rowCount(); ++n) {
        RowSpans(rows.row(n), spans);
        bands.addRow(rows.top() + n, spans);
    }
    return bands.region();
}
