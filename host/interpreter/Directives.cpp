#include "host/interpreter/Directives_p.h"

#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include "host/script/Value.h"
#include "host/window/Cursors.h"
#include "host/window/LoadingWindow.h"
#include "platform/Taskbar.h"
#include <QColor>
#include <optional>

namespace {

// Operand columns: one separator after the keyword. SETINPUTBOXCURSOR alone
// reads from its separator.
constexpr int AlwaysOnTopColumn = 13;
constexpr int RestrictMoveColumn = 14;
constexpr int ShowInTaskbarColumn = 15;
constexpr int ClipObjectsColumn = 13;
constexpr int LoadingImageColumn = 14;
constexpr int CacheLevelColumn = 12;
constexpr int TitleColumn = 7;
constexpr int PreloadColumn = 9;
constexpr int PreloadImageColumn = 15;
constexpr int SetMaskColorColumn = 14;
constexpr int SetGlobalCursorColumn = 17;
constexpr int SetFormCursorColumn = 15;
constexpr int SetButtonCursorColumn = 17;
constexpr int SetTextButtonCursorColumn = 21;
constexpr int SetGraphButtonCursorColumn = 22;
constexpr int SetInputBoxCursorColumn = 18;

constexpr int32_t LargestColor = 0xFFFFFF;

QString UpperWordAt(const QString& line, int column)
{
    int position = column;
    return NextToken(line, position).toUpper();
}

// The move-restriction modes with the word and the constant that name them,
// in the order they are tried.
struct MoveRestrictionName {
    int32_t mode;
    const char* word;
    const char* constant;
};
constexpr MoveRestrictionName MoveRestrictionNames[] = {
    { 0, "NONE", "ZEL.RMNone" },
    { 1, "NOMOVE", "ZEL.RMNoMove" },
    { 2, "HORIZONTALONLY", "ZEL.RMHorizontalOnly" },
    { 3, "VERTICALONLY", "ZEL.RMVerticalOnly" },
};

// A constant that has no value matches nothing, so an empty operand never
// selects a mode.
bool MatchesConstant(Host& host, const QString& text, const char* constant)
{
    const Value value = host.GetVariable(QString::fromLatin1(constant));
    return !value.isEmpty() && text == TextForm(value);
}

std::optional<int32_t> MoveRestrictionMode(Host& host, const QString& line)
{
    // ReadLong gives the value's decimal text ("+2" and "2.0" read as "2").
    // A value of 0 is looked at as the word instead, which is why the
    // constant RMNone, whose word ends at its full stop, names no mode.
    QString text = ReadLong(host, line, RestrictMoveColumn);
    if (text == QLatin1String("0"))
        text = UpperWordAt(line, RestrictMoveColumn);
    for (const MoveRestrictionName& name : MoveRestrictionNames) {
        if (text == QLatin1String(name.word) || MatchesConstant(host, text, name.constant))
            return name.mode;
    }
    return std::nullopt;
}

MaskColor MaskColorFromValue(int32_t value)
{
    if (value < 0 || value > LargestColor)
        throw ScriptError(QStringLiteral("Overflow"));
    const int32_t blue = value / 65536;
    const int32_t green = (value - blue * 65536) / 256;
    const int32_t red = value - blue * 65536 - green * 256;
    return MaskColor { static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue) };
}

// Shows frmLoading for as long as pictures are preloaded, and hides it again
// however the preload ends. The window is only a sign of work: a loading
// image that fails is reported and the pictures are preloaded all the same,
// so that the lines of an image list are never taken for statements.
class LoadingWindowShown {
public:
    LoadingWindowShown(Host& host, const QString& line)
        : m_host(host)
    {
        try {
            ShowLoadingWindow(m_host);
        } catch (const ScriptError& error) {
            ReportError(m_host, line, error);
        }
    }
    ~LoadingWindowShown() { HideLoadingWindow(m_host); }
    LoadingWindowShown(const LoadingWindowShown&) = delete;
    LoadingWindowShown& operator=(const LoadingWindowShown&) = delete;

private:
    Host& m_host;
};

// Fetches the picture into the cache and the picture table; the picture
// itself is not needed now.
void PreloadPicture(Host& host, const QString& location) { GetPicture(host, location); }

bool EndsPreloadList(const QString& line) { return UpperWordAt(line, 1) == QLatin1String("ENDPRELOAD"); }

// The image lines after PRELOAD IMAGES, up to ENDPRELOAD or the end of the
// text. Comments are not stripped here: a line that begins with "#" is
// skipped whole. A picture that fails is reported at its own line and the
// list goes on, so its remaining paths are never taken for statements.
void PreloadPictureList(Host& host, ParseState& state)
{
    while (state.lineNumber < state.lineCount) {
        ++state.lineNumber;
        const QStringView trimmed = TrimBlanks(state.lineView(state.lineNumber));
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QString line = state.buffered(trimmed);
        if (EndsPreloadList(line))
            return;
        const ScriptLineScope naming(host, line, state.origins, state.lineNumber);
        try {
            PreloadPicture(host, ReadString(host, line, 1));
        } catch (const ScriptError& error) {
            ReportError(host, line, error);
        }
    }
}

} // namespace

void AlwaysOnTopDirective(Host& host, ParseState&, const QString& line)
{
    const bool on = ReadBoolean(host, line, AlwaysOnTopColumn);
    SetTopmost(*host.frmStartUp, on);
    SetTopmost(*host.frmMain, on);
}

// An operand that names no mode leaves the restriction as it was; the
// author learns that the line did nothing.
void RestrictMoveDirective(Host& host, ParseState&, const QString& line)
{
    if (const std::optional<int32_t> mode = MoveRestrictionMode(host, line)) {
        host.moveRestriction = *mode;
        return;
    }
    host.AddDiagnostic(line,
        QStringLiteral("RESTRICTMOVE names no mode in \"%1\"; the restriction stays as it was. Write NONE, NOMOVE, "
                       "HORIZONTALONLY or VERTICALONLY, or 0 to 3.")
            .arg(TrimBlanks(line.mid(RestrictMoveColumn - 1))));
}

void ShowInTaskbarDirective(Host& host, ParseState&, const QString& line)
{
    const bool show = ReadBoolean(host, line, ShowInTaskbarColumn);
    host.showInTaskbar = show;
    SetTaskbarButton(*host.frmMain, show);
}

void ClipObjectsDirective(Host& host, ParseState&, const QString& line)
{
    const bool clip = ReadBoolean(host, line, ClipObjectsColumn);
    host.clipObjects = clip;
    // Only the per-pixel alpha window shows the surface; the other modes
    // read clipObjects when they switch to it.
    if (host.backgroundMode == 2)
        host.clipChildren1.setVisible(clip);
}

void LoadingImageDirective(Host& host, ParseState&, const QString& line)
{
    const bool shaped = UpperWordAt(line, LoadingImageColumn) == QLatin1String("SHAPED");
    const QString path = QuotedText(line, LoadingImageColumn);
    // Unloaded, so that its next showing loads the new picture.
    UnloadLoadingWindow(host);
    if (shaped)
        host.loadingImageShaped = true;
    host.loadingImagePath = path;
}

void CacheLevelDirective(Host& host, ParseState&, const QString& line)
{
    host.cacheLevel = IntegerConversion(ReadLong(host, line, CacheLevelColumn));
}

void TitleDirective(Host& host, ParseState&, const QString& line)
{
    const QString caption = ReadString(host, line, TitleColumn);
    host.frmMain->setCaption(caption);
    host.frmStartUp->setCaption(host.frmMain->caption());
}

void PreloadDirective(Host& host, ParseState& state, const QString& line)
{
    const LoadingWindowShown loading(host, line);
    const QString what = UpperWordAt(line, PreloadColumn);
    if (what == QLatin1String("IMAGE"))
        PreloadPicture(host, ReadString(host, line, PreloadImageColumn));
    else if (what == QLatin1String("IMAGES"))
        PreloadPictureList(host, state);
}

void SetMaskColorDirective(Host& host, ParseState&, const QString& line)
{
    const MaskColor color = MaskColorFromValue(IntegerConversion(ReadLong(host, line, SetMaskColorColumn)));
    host.maskColor = color;
    const QColor surface(color.red, color.green, color.blue);
    host.clipChildren1.setBackColor(surface);
    host.clipChildren1.setMaskColor(surface);
    host.clipChildren1.Refresh();
}

// The cursor directives read their cursor (a constant, a number or a file)
// as a string value at their own column, so that an operand that fails is
// reported at its line. A cursor that cannot be loaded changes nothing, and
// the directive says nothing of it.

void SetGlobalCursorDirective(Host& host, ParseState&, const QString& line)
{
    SetGlobalCursor(host, ReadString(host, line, SetGlobalCursorColumn));
}

void SetFormCursorDirective(Host& host, ParseState&, const QString& line)
{
    SetFormCursor(host, ReadString(host, line, SetFormCursorColumn));
}

void SetButtonCursorDirective(Host& host, ParseState&, const QString& line)
{
    SetButtonCursor(host, ReadString(host, line, SetButtonCursorColumn));
}

void SetTextButtonCursorDirective(Host& host, ParseState&, const QString& line)
{
    SetTextButtonCursor(host, ReadString(host, line, SetTextButtonCursorColumn));
}

void SetGraphButtonCursorDirective(Host& host, ParseState&, const QString& line)
{
    SetGraphButtonCursor(host, ReadString(host, line, SetGraphButtonCursorColumn));
}

// Its column is the separator after the keyword: a blank makes no
// difference, «SETINPUTBOXCURSOR=…» passes the "=" into the operand.
void SetInputBoxCursorDirective(Host& host, ParseState&, const QString& line)
{
    SetInputBoxCursor(host, ReadString(host, line, SetInputBoxCursorColumn));
}
