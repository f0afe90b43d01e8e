/*
 * Cuts a line at its comment marker. Only a line that holds the marker, with quote characters to
 * heed, is scanned character by character.
 */
#include "common/StripComment.h"

namespace {

// Index of the first marker outside a quoted part, or the line's length.
qsizetype commentStart(const QString& line, QChar marker, const QString& quotes)
{
    QChar openQuote;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            // A different quote character in here is plain text. An unclosed quote lasts to the
            // line's end, so a marker after it cuts nothing.
            inQuotes = c != openQuote;
        } else if (c == marker) {
            return i;
        } else if (quotes.contains(c)) {
            openQuote = c;
            inQuotes = true;
        }
    }
    return line.size();
}

} // namespace

QString StripComment(const QString& line, QChar marker, const QString& quotes)
{
    const qsizetype firstMarker = line.indexOf(marker);
    if (firstMarker < 0)
        return line;
    if (quotes.isEmpty())
        return line.left(firstMarker);
    return line.left(commentStart(line, marker, quotes));
}
