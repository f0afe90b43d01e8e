#include "host/interpreter/Commands_p.h"

#include "host/Host.h"
#include "host/commandline/CommandLine.h"
#include "host/fetch/Locations.h"
#include "host/script/GlobalFuncs.h"
#include "host/window/LoadingWindow.h"
#include "host/window/Shutdown.h"
#include "platform/RunningHosts.h"
#include "platform/Screen.h"
#include "platform/Taskbar.h"
#include <QLatin1String>

namespace {

constexpr int NewPathColumn = 5;

// Only the options that place the new window pass: a page can write a NEW
// line through a "ZEL:" link, and the install options would change the
// user's shortcuts and data folders; a piece that is no option would
// replace the document the new host opens.
bool IsPositionOption(const QString& piece)
{
    const std::optional<OptionMatch> match = MatchOption(piece);
    if (!match)
        return false;
    switch (match->option) {
    case CommandOption::X:
    case CommandOption::Y:
    case CommandOption::OriginX:
    case CommandOption::OriginY:
    case CommandOption::Relative:
    case CommandOption::NoMove:
        return true;
    case CommandOption::PostInstall:
    case CommandOption::PreUninstall:
    case CommandOption::Reload:
        return false;
    }
    return false;
}

QStringList PositionOptions(const QString& rest)
{
    QStringList options;
    for (const QString& piece : SplitCommandLine(rest)) {
        if (IsPositionOption(piece))
            options.append(piece);
    }
    return options;
}

// The new host joins its words by blanks, splits the text before every " -"
// and takes the quotes off the path: a path holding a quote or a " -" would
// reach it as options. The quotes keep a path that begins with "-" a path.
bool IsSafeDocumentPath(const QString& path) { return !path.contains(QLatin1Char('"')) && !path.contains(QLatin1String(" -")); }

QString PixelText(int twips, double twipsPerPixel)
{
    return QString::number(static_cast<qint64>(RoundHalfEven(twips / twipsPerPixel)));
}

} // namespace

void ExitCommand(Host& host, ParseState&, const QString&)
{
    UnloadLoadingWindow(host);
    UnloadMainForm(host);
}

// showInTaskbar stays as it is: a minimised window needs its button, and the
// setting is applied again only where a restore does so.
void MinimizeCommand(Host& host, ParseState&, const QString&)
{
    SetTaskbarButton(*host.frmMain, true);
    host.frmMain->minimize();
}

void NewCommand(Host& host, ParseState&, const QString& line)
{
    const QString path = QuotedText(line, NewPathColumn);
    const QString rest = line.mid(path.size() + NewPathColumn + 1);
    const QString document = ResolveLocation(host, path);
    if (!IsSafeDocumentPath(document)) {
        host.AddDiagnostic(line, QStringLiteral("NEW refuses a path with a double quote or a \" -\"."));
        return;
    }
    // The slot is taken before the child starts, so children started in a
    // burst count at once; hosts that cannot be counted start none.
    const SlotReservation reservation = ReserveHostSlot(host.maxRunningHosts);
    if (reservation.outcome == SlotReservation::Outcome::Uncountable) {
        host.AddDiagnostic(line, QStringLiteral("NEW starts no host: the running hosts cannot be counted."));
        return;
    }
    if (reservation.outcome == SlotReservation::Outcome::LimitReached) {
        host.AddDiagnostic(line, QStringLiteral("NEW starts no host: %1 hosts run already.").arg(host.maxRunningHosts));
        return;
    }
    const ScreenMetrics& screen = host.platform.screen;
    QStringList arguments { QLatin1Char('"') + document + QLatin1Char('"'),
        QLatin1String("-ox:") + PixelText(host.frmMain->left(), screen.twipsPerPixelX),
        QLatin1String("-oy:") + PixelText(host.frmMain->top(), screen.twipsPerPixelY) };
    arguments.append(PositionOptions(rest));
    HostRegistration& slot = *reservation.slot;
    if (!host.platform.processes.startInheriting(
            host.hostProgramPath, arguments, slot.descriptor(), QLatin1String(HostSlotVariable), slot.fileName())) {
        host.AddDiagnostic(line, QStringLiteral("The new host could not be started."));
        return;
    }
    slot.handOver();
}
