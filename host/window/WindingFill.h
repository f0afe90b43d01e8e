#pragma once

#include <QPoint>
#include <QRegion>
#include <span>

// The region of the closed polygon through the points under the winding
// rule, pixel for pixel what QRegion(QPolygon, Qt::WindingFill) holds: row y
// holds pixel x when the edges crossing that row at or left of x wind round
// it. The work grows with the rows the edges cross (n log n for a traced
// outline, whose edges cross one row each), not with their square.
QRegion WindingFillRegion(std::span<const QPoint> polygon);
