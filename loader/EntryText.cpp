/*
 * Reads keys and values from a text in one forward pass. LineAt cuts off a line, EntryReader turns
 * it into an entry or adds it to the open block, and the handler decides whether reading goes on.
 * An entry is either key=value on one line or a tagged block that may span several. FindEntry
 * stops at the first match, while ParseEntries never asks to stop.
 */
#include "loader/EntryText.h"

#include "common/CompareMode.h"
#include "common/FindFrom.h"
#include "common/StripComment.h"
#include "common/TrimBlanks.h"
#include <functional>

namespace {

const QString CrLf = QStringLiteral("\r\n");

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// NextLine on a position within the text instead of a shrinking copy, so a
// long text is read in one pass.
QStringView LineAt(QStringView text, qsizetype& position)
{
    const qsizetype begin = position;
    while (position < text.size() && !IsLineBreak(text[position]))
        ++position;
    const QStringView line = text.sliced(begin, position - begin);
    while (position < text.size() && IsLineBreak(text[position]))
        ++position;
    return line;
}

// Returns true to stop the reading.
using EntryHandler = std::function<bool(const QString& key, const QString& value)>;

// Keeps the block state between lines, so one reader must get a text's lines in order. A block
// whose closing tag never comes is not passed to the handler.
class EntryReader {
public:
    explicit EntryReader(const EntryHandler& handler)
        : m_handler(handler)
    {
    }

    // False when the handler asked to stop.
    bool readLine(const QString& rawLine)
    {
        const QString line = StripComment(rawLine, QLatin1Char('#'), QString());
        if (m_inBlock)
            return readBlockLine(line);
        const QString trimmed = TrimSpaces(line);
        if (trimmed.startsWith(QLatin1Char('<')))
            return openBlock(trimmed);
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals < 0)
            return true;
        const QString rest = trimmed.mid(equals + 1);
        // A second equals sign ends the value: A=b=c gives key A and value b.
        const qsizetype nextEquals = rest.indexOf(QLatin1Char('='));
        return !m_handler(trimmed.left(equals), nextEquals < 0 ? rest : rest.left(nextEquals));
    }

private:
    bool openBlock(const QString& line)
    {
        const qsizetype close = line.indexOf(QLatin1Char('>'), 1);
        // Without a ">" no block is opened and the line is skipped.
        if (close < 0)
            return true;
        m_blockKey = line.mid(1, close - 1);
        m_closingTag = QStringLiteral("</") + m_blockKey + QLatin1Char('>');
        m_blockValue.clear();
        m_inBlock = true;
        // The rest of the opening line is the block's first line, so <K>v</K> completes here with
        // value v. When nothing follows the tag, the value begins with CR LF.
        return readBlockLine(line.mid(close + 1));
    }

    bool readBlockLine(const QString& line)
    {
        // "</" has no letters: lines without it need no search ignoring case.
        const int found = line.contains(QLatin1String("</")) ? FindFrom(1, line, m_closingTag, CompareMode::IgnoreCase) : 0;
        if (found == 0) {
            m_blockValue += line;
            m_blockValue += CrLf;
            return true;
        }
        // The found position counts from 1: in ab</K> it is 3, so two characters are kept. Text
        // after the closing tag is dropped.
        m_blockValue += line.left(found - 1);
        m_inBlock = false;
        return !m_handler(m_blockKey, m_blockValue);
    }

    // Held by reference, so the handler must outlive the reader.
    const EntryHandler& m_handler;
    bool m_inBlock = false;
    QString m_blockKey;
    QString m_closingTag;
    QString m_blockValue;
};

void ReadEntries(const QString& text, const EntryHandler& handler)
{
    EntryReader reader(handler);
    qsizetype position = 0;
    for (;;) {
        // The end of the text also gives an empty line, which ends the loop.
        const QStringView line = LineAt(text, position);
        // An empty line can only come first; it ends the reading at once.
        if (line.isEmpty() || !reader.readLine(line.toString()))
            return;
    }
}

} // namespace

QString NextLine(QString& text)
{
    qsizetype position = 0;
    const QString line = LineAt(text, position).toString();
    text.remove(0, position);
    return line;
}

bool FindEntry(const QString& text, const QString& key, QString& value)
{
    bool found = false;
    ReadEntries(text, [&](const QString& entryKey, const QString& entryValue) {
        if (entryKey.compare(key, Qt::CaseInsensitive) != 0)
            return false;
        // Written only on a match, and the reading stops here, so later duplicates of the key have
        // no effect.
        value = entryValue;
        found = true;
        return true;
    });
    return found;
}

Entries ParseEntries(const QString& text)
{
    Entries entries;
    ReadEntries(text, [&](const QString& key, const QString& value) {
        entries.keys.append(key);
        entries.values.append(value);
        return false;
    });
    return entries;
}
