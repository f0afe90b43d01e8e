/*
 * Cuts out one piece by walking from separator to separator with FindFrom, whose positions count
 * from 1 and whose 0 means not found.
 */
#include "common/NthField.h"

#include "common/FindFrom.h"

namespace {

QString withoutTrailingCrLf(const QString& piece)
{
    if (piece.endsWith(QLatin1String("\r\n")))
        return piece.chopped(2);
    return piece;
}

} // namespace

QString NthField(const QString& text, int n, const QString& separator, CompareMode mode)
{
    if (n < 1)
        return QString();
    // An empty separator would be found everywhere; the text is then one piece.
    if (separator.isEmpty())
        return n == 1 ? withoutTrailingCrLf(text) : QString();

    int pieceStart = 1;
    for (int i = 1; i < n; ++i) {
        const int found = FindFrom(pieceStart, text, separator, mode);
        if (found == 0)
            return QString();
        pieceStart = found + static_cast<int>(separator.size());
    }
    // For "a,b,c" and n = 2, pieceStart is 3 and pieceEnd 4, so mid(2, 1) gives "b". The last
    // piece has no separator after it and runs to the end.
    const int pieceEnd = FindFrom(pieceStart, text, separator, mode);
    const QString piece = pieceEnd == 0 ? text.mid(pieceStart - 1) : text.mid(pieceStart - 1, pieceEnd - pieceStart);
    return withoutTrailingCrLf(piece);
}
