/*
 * Provides the loader's helpers for text, lists and file tests on top of Qt strings. Positions
 * handed to callers count from 1, so the code shifts by one wherever it meets Qt's indexes from 0.
 * CountOccurrences and ReplaceText walk forward with FindFrom until it gives 0, and turn away an
 * empty search first because it has no length to step over.
 */
#include "loader/ShellText.h"

#include "common/FindFrom.h"
#include "common/NthField.h"
#include "common/TrimBlanks.h"
#include <QFileInfo>

namespace {

Qt::CaseSensitivity Sensitivity(bool caseSensitive) { return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }

} // namespace

QString EnsureTrailing(const QString& text, const QString& separator)
{
    // Trimming comes first, so "dir/ " is seen to end with its slash and gets no second one.
    const QString trimmed = TrimSpaces(text);
    return trimmed.endsWith(separator) ? trimmed : trimmed + separator;
}

int LastIndexOf(const QString& text, const QString& search, bool ignoreCase)
{
    const Qt::CaseSensitivity sensitivity = Sensitivity(!ignoreCase);
    // Runs from the end, so the first match is the last occurrence: "a/b/c" is tested at 5, then
    // matches at 4.
    for (qsizetype position = text.size(); position >= 1; --position) {
        if (QStringView(text).mid(position - 1, search.size()).compare(search, sensitivity) == 0)
            return static_cast<int>(position);
    }
    return 0;
}

QStringList SplitFields(const QString& text, const QString& separator)
{
    // An empty separator occurs nowhere: the text is one field.
    if (separator.isEmpty())
        return { NthField(text, 1, separator, CompareMode::Exact) };
    // The fields NthField gives for 1, 2, ..., taken in one pass so that a
    // text of many fields costs no more than its length.
    QStringList fields = text.split(separator);
    // One line break at the end of a field is dropped, as NthField does: "a|b\r\n" gives "a" and
    // "b".
    for (QString& field : fields) {
        if (field.endsWith(QLatin1String("\r\n")))
            field.chop(2);
    }
    return fields;
}

int CountOccurrences(const QString& text, const QString& search, CompareMode mode)
{
    if (search.isEmpty())
        return 0;
    int count = 0;
    // The search resumes behind the whole match, so "aaa" holds "aa" once.
    for (int found = FindFrom(1, text, search, mode); found != 0;
         found = FindFrom(found + static_cast<int>(search.size()), text, search, mode))
        ++count;
    return count;
}

QString ReplaceText(const QString& text, const QString& search, const QString& replacement, bool caseSensitive)
{
    if (search.isEmpty())
        return text;
    const CompareMode mode = caseSensitive ? CompareMode::Exact : CompareMode::IgnoreCase;
    QString result;
    // Position from 1 of the first character not yet in the result. Replacing "-" in "a-b" finds
    // 2, copies one character, and moves this to 3, where the tail "b" begins.
    int copied = 1;
    for (int found = FindFrom(1, text, search, mode); found != 0; found = FindFrom(copied, text, search, mode)) {
        result += QStringView(text).mid(copied - 1, found - copied);
        result += replacement;
        copied = found + static_cast<int>(search.size());
    }
    result += QStringView(text).mid(copied - 1);
    return result;
}

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

int FindInList(const QStringList& list, const QString& key, bool whole, bool caseSensitive)
{
    const Qt::CaseSensitivity sensitivity = Sensitivity(caseSensitive);
    // The first match wins, even among duplicates. An empty key with whole unset matches the first
    // item.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const bool matches = whole ? list[i].compare(key, sensitivity) == 0 : list[i].startsWith(key, sensitivity);
        if (matches)
            return static_cast<int>(i + 1);
    }
    return -1;
}
