#include "common/TrimBlanks.h"

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool IsSpace(QChar c) { return c == QLatin1Char(' '); }

// The part of text left when the characters trimmed are removed at both ends.
template <typename Trimmed> QStringView TrimmedPart(QStringView text, Trimmed trimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// A text that has nothing to trim is shared, not copied.
template <typename Trimmed> QString TrimEnds(const QString& text, Trimmed trimmed)
{
    const QStringView part = TrimmedPart(QStringView(text), trimmed);
    return part.size() == text.size() ? text : part.toString();
}

}

QString TrimBlanks(const QString& text) { return TrimEnds(text, IsBlank); }

QStringView TrimBlanks(QStringView text) { return TrimmedPart(text, IsBlank); }

QString TrimSpaces(const QString& text) { return TrimEnds(text, IsSpace); }
