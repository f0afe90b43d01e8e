#include "host/commandline/CommandLine.h"

#include "host/Host.h"
#include "host/fetch/Locations.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/Value.h"
#include "platform/LocalFiles.h"
#include <QFileInfo>
#include <array>

namespace {

struct Axis {
    double twipsPerPixel;
    double screenTwips;
};

// Works in twips between the two unit conversions, because the screen size is held in twips. With
// 15 twips per pixel and a screen 28800 twips wide, "100-" from pixels to pixels gives 1500, then
// 28800 - 1500 = 27300, then 1820.
int32_t ReadScreenCoordinate(const QString& text, const Axis& axis, ScreenUnit textUnit, ScreenUnit resultUnit)
{
    const QString trimmed = TrimBlanks(text);
    int32_t value = IntegerConversion(NumericPrefixValue(trimmed));
    if (textUnit == ScreenUnit::Pixels)
        value = IntegerConversion(value * axis.twipsPerPixel);
    // Only a trailing "-" means the far edge; a leading one, as in "-10", is just the sign of the
    // number.
    if (trimmed.endsWith(QLatin1Char('-')))
        value = IntegerConversion(axis.screenTwips - value);
    if (resultUnit == ScreenUnit::Pixels)
        value = IntegerConversion(value / axis.twipsPerPixel);
    return value;
}

// The text without its first and last character; "" when it has fewer than two.
QString WithoutFirstAndLast(const QString& text) { return text.size() < 2 ? QString() : text.mid(1, text.size() - 2); }

qsizetype LastSeparator(const QString& path)
{
    // lastIndexOf gives -1 for a separator that does not occur, so the larger value is the later
    // separator, or -1 when there is neither.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// The name must be in lower case, because MatchOption lower-cases the piece before it compares.
struct OptionName {
    QLatin1StringView name;
    CommandOption option;
};

// ORDER CommandOption
constexpr std::array<OptionName, 9> OptionTable = { {
    { QLatin1StringView("-x:"), CommandOption::X },
    { QLatin1StringView("-y:"), CommandOption::Y },
    { QLatin1StringView("-ox:"), CommandOption::OriginX },
    { QLatin1StringView("-oy:"), CommandOption::OriginY },
    { QLatin1StringView("-relative"), CommandOption::Relative },
    { QLatin1StringView("-postinstall"), CommandOption::PostInstall },
    { QLatin1StringView("-preuninstall"), CommandOption::PreUninstall },
    { QLatin1StringView("-nomove"), CommandOption::NoMove },
    { QLatin1StringView("-reload"), CommandOption::Reload },
} };

}

QStringList SplitCommandLine(const QString& text)
{
    QStringList raw;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ') && text[i + 1] == QLatin1Char('-')) {
            raw.append(text.mid(start, i - start));
            // Skips the blank but keeps the "-", so the next piece begins with its option name:
            // "a.jub -x:10 -nomove" gives "a.jub", "-x:10" and "-nomove".
            start = i + 1;
        }
    }
    raw.append(text.mid(start));

    QStringList pieces;
    for (const QString& piece : raw) {
        const QString trimmed = TrimBlanks(piece);
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

int32_t ReadScreenX(const Host& host, const QString& text, ScreenUnit textUnit, ScreenUnit resultUnit)
{
    const ScreenMetrics& screen = host.platform.screen;
    return ReadScreenCoordinate(text, { screen.twipsPerPixelX, screen.widthTwips() }, textUnit, resultUnit);
}

int32_t ReadScreenY(const Host& host, const QString& text, ScreenUnit textUnit, ScreenUnit resultUnit)
{
    const ScreenMetrics& screen = host.platform.screen;
    return ReadScreenCoordinate(text, { screen.twipsPerPixelY, screen.heightTwips() }, textUnit, resultUnit);
}

QString DocumentTitle(const QString& path)
{
    QString name = path;
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = WithoutFirstAndLast(name);
    // The "\" put in front lets the separator search below succeed; without it the bare file name
    // would end as an empty title, as happens to a name without separator that is not found.
    if (LocalFileExists(name))
        name = QLatin1Char('\\') + QFileInfo(MapLocalPath(name)).fileName();
    const qsizetype separator = LastSeparator(name);
    name = separator < 0 ? QString() : name.mid(separator + 1);
    // Only the last extension goes: "My.File.jub" becomes "My.File".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

std::optional<OptionMatch> MatchOption(const QString& piece)
{
    for (const OptionName& entry : OptionTable) {
        // The value is cut from the piece itself, so it keeps its letter case: "-X:10-" matches
        // "-x:" and leaves "10-".
        if (piece.left(entry.name.size()).toLower() == entry.name)
            return OptionMatch { entry.option, piece.mid(entry.name.size()) };
    }
    return std::nullopt;
}

QString DocumentPath(const QString& piece) { return piece.startsWith(QLatin1Char('"')) ? WithoutFirstAndLast(piece) : piece; }

namespace {

bool NamesOption(const QStringList& pieces, CommandOption first, CommandOption second)
{
    for (const QString& piece : pieces) {
        if (!piece.startsWith(QLatin1Char('-')))
            continue;
        const std::optional<OptionMatch> match = MatchOption(piece);
        if (match && (match->option == first || match->option == second))
            return true;
    }
    return false;
}

}

bool NamesInstallOption(const QStringList& pieces)
{
    return NamesOption(pieces, CommandOption::PostInstall, CommandOption::PreUninstall);
}

bool NamesReloadOption(const QStringList& pieces) { return NamesOption(pieces, CommandOption::Reload, CommandOption::Reload); }
