#pragma once

#include <QRect>
#include <QString>

// The many-objects case both sides of bench_objects build: 10,000 text
// buttons of 40 x 16 in a grid of 100 x 100 that overlap on a window of
// 1000 x 800.
constexpr int GridButtonCount = 10000;
constexpr int GridWindowWidth = 1000;
constexpr int GridWindowHeight = 800;

inline QRect GridButtonPlace(int n) { return QRect((n % 100) * 9, (n / 100) * 7, 40, 16); }
inline QString GridButtonCaption(int n) { return QString::number(n); }
