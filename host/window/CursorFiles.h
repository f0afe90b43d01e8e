#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <optional>
#include <vector>

// One picture of a cursor with the point that is the pointer's place.
struct CursorFrame {
    QImage picture;
    QPoint hotSpot;
    // How long it shows, in milliseconds; 0 for a still cursor.
    int durationMs = 0;
};

// A cursor file's pictures in the order they show: one for a .cur (or .ico)
// file, the steps of an animated .ani file (RIFF "ACON"). nullopt when the
// bytes are no cursor.
std::optional<std::vector<CursorFrame>> ReadCursorFile(const QByteArray& bytes);
