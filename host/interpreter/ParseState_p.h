#pragma once

#include "common/ControlCharacters.h"
#include "host/records/LineOrigins.h"
#include <QString>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

class Host;
class ScriptError;

// The local state of one parseContent call. Every call starts afresh, so an
// event script never continues a block that another call left open.
struct ParseState {
    // The script text, whose tabs become blanks in its own memory while its
    // lines are found: every run of line breaks ends one line, so there are
    // no empty lines but perhaps a first one. And where its lines came from.
    explicit ParseState(QString scriptText, LineOrigins lineOrigins = LineOrigins());

    // Kind word of the open OBJECT block, upper-cased; "" when none is open.
    QString currentKind;
    // The valid kind currentKind names, found once when the block opens, so
    // that its property lines need not compare the word. The block's end
    // clears the word alone: the kind counts only while the word is not "".
    enum class BlockKind { Invalid, Form, Browser, InputBox, Button };
    BlockKind openKind = BlockKind::Invalid;
    BlockKind blockKind() const { return currentKind.isEmpty() ? BlockKind::Invalid : openKind; }
    QString formBitmap;
    // The line that gave formBitmap, which the final step names when the
    // plain background fails.
    LineOrigin formBitmapOrigin;
    QString alphaBitmap;
    bool shapeApplied = false;

    // The text, tabs made blanks, and where its lines start, found once; a
    // line is copied out only when it is read, so a large script is held
    // once. A line ends before the line breaks that precede the next start
    // (the last entry is the text's end), so four bytes a line suffice.
    // Statements that read lines of their own (PRELOAD IMAGES) leave
    // lineNumber on the last line they consumed.
    QString text;
    std::vector<quint32> lineStarts;
    int lineNumber = 1;
    int lineCount = 0;
    LineOrigins origins;
    // The longest text whose offsets the table holds and whose lines an int
    // counts. A fetched script is bounded far below (its transfer's size, an
    // assembly's characters), but a local file's own lines are not:
    // parseContent refuses a longer text.
    static constexpr qsizetype MaxTextSize = std::numeric_limits<int>::max();

    // Line n of the text, 1-based, as a view into it.
    QStringView lineView(int n) const
    {
        const quint32 start = lineStarts.at(static_cast<size_t>(n - 1));
        quint32 end = lineStarts[static_cast<size_t>(n)];
        const QChar* const characters = text.constData();
        while (end > start && IsLineBreak(characters[end - 1]))
            --end;
        return QStringView(characters + start, end - start);
    }
    // A part of the text read into one buffer that every line reuses: while
    // nobody keeps the part it was last read as, reading the next costs no
    // allocation; a part kept is copied when the buffer is written again.
    QString buffered(QStringView part)
    {
        m_lineBuffer.resize(part.size());
        std::copy(part.begin(), part.end(), m_lineBuffer.data());
        return m_lineBuffer;
    }
    LineOrigin origin(int n) const { return origins.at(n); }

    // The buffer of the upper-cased keyword of the statement being carried
    // out, when the line does not hold it upper-cased already; every
    // statement reuses it as buffered() does.
    QString keyword;

private:
    QString m_lineBuffer;
};

// A statement's action. line is the statement as the driver sees it: trimmed,
// comment removed. A ScriptError abandons the statement.
using StatementHandler = void (*)(Host& host, ParseState& state, const QString& line);

// Keeps an error of a script line in the host's diagnostics.
void ReportError(Host& host, const QString& line, const ScriptError& error);

// A form BITMAP given by the line being carried out.
void KeepFormBitmap(Host& host, ParseState& state, const QString& location);

// The final step of a call: a form bitmap that no SETSHAPEBMP applied becomes
// the plain background of frmMain.
void ApplyFormBitmap(Host& host, const ParseState& state);
