#include "common/StripComment.h"

namespace {

// Index of the first marker outside a quoted part, or the line's length.
qsizetype commentStart(QStringView line, QChar marker, QStringView quotes)
{
    QChar openQuote;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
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
    const QStringView kept = StripComment(QStringView(line), marker, QStringView(quotes));
    return kept.size() == line.size() ? line : kept.toString();
}

QStringView StripComment(QStringView line, QChar marker, QStringView quotes)
{
    // Most lines hold no marker at all.
    if (!line.contains(marker))
        return line;
    return line.first(commentStart(line, marker, quotes));
}
