#pragma once

#include <QChar>
#include <bit>
#include <cstdint>
#include <cstring>

// The first character below CR (a tab, a line break or another control
// character) at or after from, or end: script texts are walked for their
// line breaks with it. Four characters are tested at once: in each 16-bit
// lane, subtracting 14 sets the lane's top bit when the lane is below 14 (or
// when it borrows from a lower lane that is), and only a lane below 0x8000
// keeps that bit in ~four. So the lowest bit set marks the first such
// character exactly.
inline const QChar* FirstControlCharacter(const QChar* from, const QChar* end)
{
    constexpr uint64_t Lanes = 0x0001000100010001;
    constexpr uint64_t TopBits = 0x8000800080008000;
    for (; end - from >= 4; from += 4) {
        uint64_t four;
        std::memcpy(&four, from, sizeof four);
        if (const uint64_t found = (four - Lanes * 14) & ~four & TopBits)
            return from + std::countr_zero(found) / 16;
    }
    while (from != end && from->unicode() >= 14)
        ++from;
    return from;
}
inline QChar* FirstControlCharacter(QChar* from, const QChar* end)
{
    return from + (FirstControlCharacter(static_cast<const QChar*>(from), end) - from);
}

inline bool IsLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
