/*
 * Trims both ends of a text with one shared template, which takes the test for a removable
 * character as a parameter.
 */
#include "common/TrimBlanks.h"

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool IsSpace(QChar c) { return c == QLatin1Char(' '); }

template <typename Trimmed> QString TrimEnds(const QString& text, Trimmed trimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text.at(begin)))
        ++begin;
    // Stopping at begin keeps the length from going negative when the whole text was trimmed away.
    while (end > begin && trimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

}

QString TrimBlanks(const QString& text) { return TrimEnds(text, IsBlank); }

QString TrimSpaces(const QString& text) { return TrimEnds(text, IsSpace); }
