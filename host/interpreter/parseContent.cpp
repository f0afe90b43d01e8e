#include "host/interpreter/parseContent.h"

#include "common/ControlCharacters.h"
#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/interpreter/Commands_p.h"
#include "host/interpreter/Directives_p.h"
#include "host/interpreter/ObjectBlocks_p.h"
#include "host/interpreter/ObjectCommands_p.h"
#include "host/interpreter/ParseState_p.h"
#include "host/interpreter/PropertyLines_p.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/KeywordIndex.h"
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

constexpr Statement Statements[] = {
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

constexpr KeywordIndex StatementIndex(Statements);
static_assert(StatementIndex.holdsAll());

} // namespace

// Lines as SplitLines would give them after every run of line breaks had
// become one LF: a final run adds no line, a first one makes an empty line.
// The text is walked once, in place: only a tab is written, and the other
// characters are passed over four at a time.
ParseState::ParseState(QString scriptText, LineOrigins lineOrigins)
    : text(std::move(scriptText))
    , origins(std::move(lineOrigins))
{
    if (text.isEmpty())
        return;
    // Script lines are seldom shorter than eight characters: the table is
    // seldom moved while it grows.
    lineStarts.reserve(static_cast<size_t>(text.size() / 8 + 1));
    QChar* const characters = text.data();
    const QChar* const end = characters + text.size();
    lineStarts.push_back(0);
    for (QChar* c = FirstControlCharacter(characters, end); c != end; c = FirstControlCharacter(c, end)) {
        if (c->unicode() == u'\t') {
            *c++ = QLatin1Char(' ');
        } else if (IsLineBreak(*c)) {
            while (c != end && IsLineBreak(*c))
                ++c;
            if (c != end)
                lineStarts.push_back(static_cast<quint32>(c - characters));
        } else {
            ++c;
        }
    }
    lineCount = static_cast<int>(lineStarts.size());
    lineStarts.push_back(static_cast<quint32>(text.size()));
}

namespace {

// The line's first word upper-cased; state.keyword holds it when the line
// does not.
QStringView ReadKeyword(ParseState& state, const QString& line)
{
    int position = 1;
    return NextUpperTokenView(line, position, state.keyword);
}

void CarryOutStatement(Host& host, ParseState& state, const QString& line)
{
    const QStringView keyword = ReadKeyword(state, line);
    const Statement* statement = StatementIndex.find(keyword);
    if (statement != nullptr)
        statement->handler(host, state, line);
    else if (!CarryOutPropertyLine(host, state, keyword, line))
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
    if (text.size() > ParseState::MaxTextSize) {
        host.AddDiagnostic(QString(),
            QStringLiteral("The script has %1 characters, more than the %2 a script may have; none of it is carried out.")
                .arg(text.size())
                .arg(ParseState::MaxTextSize));
        return;
    }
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
