#include "host/interpreter/parseContent.h"

#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/interpreter/Commands_p.h"
#include "host/interpreter/Directives_p.h"
#include "host/interpreter/ObjectBlocks_p.h"
#include "host/interpreter/ObjectCommands_p.h"
#include "host/interpreter/ParseState_p.h"
#include "host/interpreter/PropertyLines_p.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include "host/window/Regions.h"
#include <QLatin1String>

namespace {

// The keywords that are statements wherever they stand, inside OBJECT blocks
// as well, so that they are never taken for a property or an object name.
struct Statement {
    QLatin1String keyword;
    StatementHandler handler;
};

const Statement Statements[] = {
    { QLatin1String("ALWAYSONTOP"), AlwaysOnTopDirective },
    { QLatin1String("RESTRICTMOVE"), RestrictMoveDirective },
    { QLatin1String("SHOWINTASKBAR"), ShowInTaskbarDirective },
    { QLatin1String("CLIPOBJECTS"), ClipObjectsDirective },
    { QLatin1String("LOADINGIMAGE"), LoadingImageDirective },
    { QLatin1String("CACHELEVEL"), CacheLevelDirective },
    { QLatin1String("TITLE"), TitleDirective },
    { QLatin1String("PRELOAD"), PreloadDirective },
    { QLatin1String("SETMASKCOLOR"), SetMaskColorDirective },
    { QLatin1String("SETGLOBALCURSOR"), SetGlobalCursorDirective },
    { QLatin1String("SETFORMCURSOR"), SetFormCursorDirective },
    { QLatin1String("SETBUTTONCURSOR"), SetButtonCursorDirective },
    { QLatin1String("SETTEXTBUTTONCURSOR"), SetTextButtonCursorDirective },
    { QLatin1String("SETGRAPHBUTTONCURSOR"), SetGraphButtonCursorDirective },
    { QLatin1String("SETINPUTBOXCURSOR"), SetInputBoxCursorDirective },
    { QLatin1String("OBJECT"), OpenObjectBlock },
    { QLatin1String("ENDOBJECT"), CloseObjectBlock },
    { QLatin1String("EXIT"), ExitCommand },
    { QLatin1String("MINIMIZE"), MinimizeCommand },
    { QLatin1String("NEW"), NewCommand },
};

const Statement* FindStatement(QStringView keyword)
{
    for (const Statement& statement : Statements) {
        if (IsKeyword(keyword, statement.keyword))
            return &statement;
    }
    return nullptr;
}

bool IsLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

} // namespace

// Lines as SplitLines gives them: a final LF adds no line. The text is
// prepared and split in one pass, in place, which keeps the interpreter
// linear in the length of the text and touches its memory once.
ParseState::ParseState(QString scriptText, LineOrigins lineOrigins)
    : text(std::move(scriptText))
    , origins(std::move(lineOrigins))
{
    if (text.isEmpty())
        return;
    QChar* const begin = text.data();
    const QChar* const end = begin + text.size();
    QChar* out = begin;
    QChar* lineStart = begin;
    bool inBreak = false;
    for (const QChar* in = begin; in != end; ++in) {
        const QChar c = *in;
        if (!IsLineBreak(c)) {
            *out++ = c == QLatin1Char('\t') ? QLatin1Char(' ') : c;
            inBreak = false;
        } else if (!inBreak) {
            lines.emplace_back(lineStart - begin, out - lineStart);
            *out++ = QLatin1Char('\n');
            lineStart = out;
            inBreak = true;
        }
    }
    if (out != lineStart)
        lines.emplace_back(lineStart - begin, out - lineStart);
    text.truncate(out - begin);
    lineCount = static_cast<int>(lines.size());
}

namespace {

// A "#" between double quotes starts no comment; one between apostrophes
// does. The statement is a view into the line: most lines need no copy of
// their own to be looked at.
QStringView StatementText(QStringView rawLine)
{
    return TrimBlanks(StripComment(TrimBlanks(rawLine), QLatin1Char('#'), u"\""));
}

bool IsValidBlockKind(const QString& kind)
{
    return IsKeyword(kind, QLatin1String("FORM")) || IsKeyword(kind, QLatin1String("BROWSER"))
        || IsKeyword(kind, QLatin1String("INPUTBOX")) || IsKeyword(kind, QLatin1String("BUTTON"));
}

bool IsAscii(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The line's first word upper-cased into state.keyword. Upper-casing may
// change the length of other words (a sharp s becomes SS), which only the
// full conversion knows.
const QString& ReadKeyword(ParseState& state, const QString& line)
{
    int position = 1;
    const QStringView word = NextTokenView(line, position);
    if (!IsAscii(word)) {
        state.keyword = word.toString().toUpper();
        return state.keyword;
    }
    // An ASCII word upper-cases letter by letter, without the Unicode tables.
    state.keyword.resize(word.size());
    std::transform(word.begin(), word.end(), state.keyword.begin(),
        [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c; });
    return state.keyword;
}

void CarryOutStatement(Host& host, ParseState& state, const QString& line)
{
    const QString& keyword = ReadKeyword(state, line);
    const Statement* statement = FindStatement(keyword);
    if (statement != nullptr)
        statement->handler(host, state, line);
    else if (IsValidBlockKind(state.currentKind))
        CarryOutPropertyLine(host, state, keyword, line);
    else
        CarryOutObjectCommand(host, state, line);
}

// Lines that are not statements are property lines of the open block or,
// outside every valid block, object commands; what nothing takes is ignored
// without a message.
void CarryOutLine(Host& host, ParseState& state)
{
    const QStringView statement = StatementText(state.lineView(state.lineNumber));
    if (statement.isEmpty())
        return;
    const QString line = state.buffered(statement);
    const ScriptLineScope naming(host, line, state.origins, state.lineNumber);
    // A failing line is abandoned and reported; the script goes on.
    try {
        CarryOutStatement(host, state, line);
    } catch (const ScriptError& error) {
        ReportError(host, line, error);
    }
}

} // namespace

void ReportError(Host& host, const QString& line, const ScriptError& error) { host.AddDiagnostic(line, error.message()); }

void KeepFormBitmap(Host& host, ParseState& state, const QString& location)
{
    state.formBitmap = location;
    state.formBitmapOrigin = host.CurrentOrigin(QString());
}

void ApplyFormBitmap(Host& host, const ParseState& state)
{
    if (state.formBitmap.isEmpty() || state.shapeApplied)
        return;
    try {
        const QImage picture = GetPicture(host, state.formBitmap);
        host.frmStartUp->hide();
        host.frmMain->setPicture(picture);
        // A plain picture sizes the window as the other backgrounds do, or
        // the window could never be seen.
        if (!picture.isNull())
            SizeFormToPicture(host, *host.frmMain, picture);
        host.backgroundMode = 0;
    } catch (const ScriptError& error) {
        host.AddDiagnostic(state.formBitmap, error.message(), state.formBitmapOrigin);
    }
}

void parseContent(Host& host, QString text) { parseContent(host, std::move(text), LineOrigins()); }

void parseContent(Host& host, QString text, LineOrigins origins)
{
    ParseState state(std::move(text), std::move(origins));
    for (; state.lineNumber <= state.lineCount; ++state.lineNumber)
        CarryOutLine(host, state);
    ApplyFormBitmap(host, state);
}

QStringList StatementKeywords()
{
    QStringList keywords;
    for (const Statement& statement : Statements)
        keywords.append(statement.keyword);
    return keywords;
}
