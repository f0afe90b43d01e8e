#pragma once

#include "common/FindFrom.h"
#include "common/StripComment.h"
#include "common/TrimBlanks.h"
#include "host/script/Value.h"
#include "host/script/ValueSources.h"
#include <QString>
#include <QStringList>
#include <array>

// The text routines every reader of script text uses. Positions are 1-based
// character indexes.

// Replaces every occurrence of search (found case-insensitively, always the
// leftmost one of the text as it stands after the previous replacement) and
// returns the number of replacements as decimal text.
QString ReplaceAll(QString& text, const QString& search, const QString& replacement);

// CR LF and lone CR become LF; runs of LF collapse into one.
QString NormalizeLineBreaks(const QString& text);

// Lines of LF-separated text: a trailing LF adds no line, a leading LF counts
// as one empty line, an empty text has none.
int CountLines(const QString& text);
// Line n (1-based, -1 the last line), "" when there is none.
QString GetLine(const QString& text, int n);
// All lines at once, exactly as GetLine(text, 1 .. CountLines(text)) gives
// them, for readers that walk a whole text.
QStringList SplitLines(const QString& text);

// The statements of a "ZEL:" link as script lines: every ";" outside a part
// quoted by an apostrophe or a double quote becomes CR LF.
QString StatementsFromLink(const QString& text);

// True for the characters that end a word: . ( ) { } ; = space and tab.
// Inline and by table: every character of a word that is read passes here.
namespace GlobalFuncsDetail {
constexpr std::array<bool, 128> DelimiterTable = [] {
    std::array<bool, 128> table {};
    for (const char c : { '.', '(', ')', '{', '}', ';', '=', ' ', '\t' })
        table[static_cast<size_t>(c)] = true;
    return table;
}();
}
inline bool IsDelimiter(QChar c)
{
    // Letters lie between "=" and "{", where no delimiter is.
    if (static_cast<char16_t>(c.unicode() - u'A') < u'{' - u'A')
        return false;
    return c.unicode() < 128 && GlobalFuncsDetail::DelimiterTable[c.unicode()];
}

// The next word at or after position; moves position to its first character.
QString NextToken(QStringView line, int& position);
// NextToken's word as a view into line, for callers that only look at it.
QStringView NextTokenView(QStringView line, int& position);
// The word upper-cased: the word itself when it is ASCII with no lower-case
// letter, else its upper-cased form, written into buffer. A caller that
// reuses its buffer upper-cases most words without an allocation.
QStringView UpperCased(QStringView word, QString& buffer);
// NextTokenView's word upper-cased as UpperCased does.
QStringView NextUpperTokenView(QStringView line, int& position, QString& buffer);
// The statement a script line holds, as a view into it: the line trimmed of
// blanks (spaces and tabs) and cut at its comment. Most lines need no copy
// of their own to be looked at, and every line is looked at: inline. A "#"
// between double quotes starts no comment; one between apostrophes does.
inline QStringView StatementText(QStringView rawLine)
{
    const QStringView line = TrimBlanks(rawLine);
    qsizetype end = 0;
    bool quoted = false;
    for (; end < line.size(); ++end) {
        // Letters and digits lie above both marks and pass with one comparison.
        const QChar c = line[end];
        if (c > QLatin1Char('#'))
            continue;
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('#') && !quoted)
            break;
    }
    return TrimBlanks(line.first(end));
}
// The next word, upper-cased, equals "TRUE".
bool TokenIsTrue(QStringView line, int& position);
// The text inside the first quoted literal at or after position, "" if none.
QString QuotedText(QStringView line, int position);

// Whether word is keyword, character for character. The lengths are compared
// first and inline, so a word looked up in a table of keywords costs no call
// for the entries of other lengths.
inline bool IsKeyword(QStringView word, QLatin1String keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i].unicode() != static_cast<uchar>(keyword.data()[i]))
            return false;
    }
    return true;
}

// The operand readers. They read position but never change it.
QString ReadString(ValueSources& sources, const QString& line, int position);
QString ReadLong(ValueSources& sources, const QString& line, int position);
bool ReadBoolean(ValueSources& sources, const QString& line, int position);

// The value of an operand: a number, then a variable, a function call, an
// object property; converted to the wanted type ("STRING", "LONG",
// "BOOLEAN", any other word: unconverted).
Value ResolveValue(ValueSources& sources, const QString& text, int position, const QString& wantedType);
