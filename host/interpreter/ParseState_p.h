#pragma once

#include <QString>
#include <QStringList>
#include <utility>

class Host;
class ScriptError;

// The local state of one parseContent call. Every call starts afresh, so an
// event script never continues a block that another call left open.
struct ParseState {
    explicit ParseState(QStringList preparedLines)
        : lines(std::move(preparedLines))
        , lineCount(static_cast<int>(lines.size()))
    {
    }

    // Kind word of the open OBJECT block, upper-cased; "" when none is open.
    QString currentKind;
    QString formBitmap;
    QString alphaBitmap;
    bool shapeApplied = false;

    // The prepared text, split once. Statements that read lines of their own
    // (PRELOAD IMAGES) leave lineNumber on the last line they consumed.
    QStringList lines;
    int lineNumber = 1;
    int lineCount = 0;

    // Line n of the prepared text, 1-based.
    const QString& line(int n) const { return lines.at(n - 1); }
};

// A statement's action. line is the statement as the driver sees it: trimmed,
// comment removed. A ScriptError abandons the statement.
using StatementHandler = void (*)(Host& host, ParseState& state, const QString& line);

// Names the line being carried out to the fetches it makes, for their
// diagnostics; an event script that runs meanwhile names its own lines, and
// this one is named again when the scope ends.
class ScriptLineScope {
public:
    ScriptLineScope(Host& host, const QString& line);
    ~ScriptLineScope();
    ScriptLineScope(const ScriptLineScope&) = delete;
    ScriptLineScope& operator=(const ScriptLineScope&) = delete;

private:
    Host& m_host;
    QString m_outer;
};

// Keeps an error of a script line in the host's diagnostics.
void ReportError(Host& host, const QString& line, const ScriptError& error);

// The final step of a call: a form bitmap that no SETSHAPEBMP applied becomes
// the plain background of frmMain.
void ApplyFormBitmap(Host& host, const ParseState& state);
