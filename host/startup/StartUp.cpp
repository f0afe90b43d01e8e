#include "host/startup/StartUp.h"

#include "common/Folders.h"
#include "host/Host.h"
#include "host/commandline/CommandLine.h"
#include "host/desktop/PreUninstall.h"
#include "host/desktop/Shortcuts.h"
#include "host/fetch/DocumentLoader.h"
#include "host/fetch/Locations.h"
#include "host/fetch/ReadError.h"
#include "host/fetch/Transfers.h"
#include "host/interpreter/frmMainEvents.h"
#include "host/interpreter/parseContent.h"
#include "host/script/Constants.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include "host/startup/CachePurge.h"
#include "host/startup/ScriptDocument.h"
#include "host/window/Shutdown.h"
#include "platform/LocalFiles.h"
#include "platform/NamedMutex.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The values the command line gives; x and y are pixels, unset when not given.
struct StartValues {
    QString documentPath;
    std::optional<int32_t> x;
    std::optional<int32_t> y;
    int32_t originX = 0;
    int32_t originY = 0;
    bool relative = false;
};

enum class AfterOption { Continue, EndProgram };

// The command-line values, or how the program ends instead.
struct CommandLineReading {
    std::optional<StartValues> values;
    StartOutcome outcome = StartOutcome::Ended;
};

void HoldHostMutex(Host& host)
{
    host.hostMutex = NamedMutex::Create(QStringLiteral("ZELMutex"));
    host.hostRegistration = HostRegistration::Register();
}

void ShowStandaloneError(Host& host)
{
    host.platform.messages.showMessage(
        QStringLiteral("Error"), QStringLiteral("You cannot run this program standalone!"), MessageIcon::None);
}

void ShowUnknownParameter(Host& host, const QString& piece)
{
    host.platform.messages.showMessage(
        QStringLiteral("Jub Error"), QStringLiteral("Unknown parameter: ") + piece, MessageIcon::Exclamation);
}

void ShowNotConnected(Host& host)
{
    host.platform.messages.showMessage(QStringLiteral("Connection Error"),
        QStringLiteral("You are not connected to the internet. In order to view this Moxlet, you must connect first."),
        MessageIcon::Critical);
}

void ShowCouldNotOpen(Host& host, const QString& document, const QString& statusCode)
{
    host.platform.messages.showMessage(QStringLiteral("Connection Error"),
        QStringLiteral("Could not open ") + document + CrLf + CrLf + QStringLiteral("Code: ") + statusCode,
        MessageIcon::Critical);
}

void ShowGeneralError(Host& host)
{
    host.platform.messages.showMessage(
        QStringLiteral("General Error"), QStringLiteral("An error occured while reading the Moxlet!"), MessageIcon::Critical);
}

void TakeDocumentPath(Host& host, StartValues& values, const QString& piece)
{
    values.documentPath = DocumentPath(piece);
    host.launchDocument = values.documentPath;
    host.baseFolder = FolderOf(values.documentPath);
    host.frmMain->setCaption(DocumentTitle(values.documentPath));
    host.frmStartUp->setCaption(host.frmMain->caption());
}

AfterOption ApplyOption(Host& host, StartValues& values, const OptionMatch& match)
{
    switch (match.option) {
    case CommandOption::X:
        values.x = ReadScreenX(host, match.value, ScreenUnit::Pixels, ScreenUnit::Pixels);
        break;
    case CommandOption::Y:
        values.y = ReadScreenY(host, match.value, ScreenUnit::Pixels, ScreenUnit::Pixels);
        break;
    case CommandOption::OriginX:
        values.originX = IntegerConversion(NumericPrefixValue(match.value));
        break;
    case CommandOption::OriginY:
        values.originY = IntegerConversion(NumericPrefixValue(match.value));
        break;
    case CommandOption::Relative:
        values.relative = true;
        break;
    case CommandOption::PostInstall:
        CreateDesktopShortcuts(host);
        return AfterOption::EndProgram;
    case CommandOption::PreUninstall:
        PreUninstall(host);
        return AfterOption::EndProgram;
    case CommandOption::NoMove:
    case CommandOption::Reload:
        break;
    }
    return AfterOption::Continue;
}

// A value too large for a position leaves the option without effect rather
// than ending the host; the author keeps a diagnostic.
AfterOption ReadOption(Host& host, StartValues& values, const QString& piece)
{
    const std::optional<OptionMatch> match = MatchOption(piece);
    if (!match) {
        ShowUnknownParameter(host, piece);
        return AfterOption::Continue;
    }
    try {
        return ApplyOption(host, values, *match);
    } catch (const ScriptError& error) {
        host.AddDiagnostic(piece, error.message());
        return AfterOption::Continue;
    }
}

// The document path that the command line ends with: what a diagnostic
// about a piece before it names.
QString LastDocumentPath(const QStringList& pieces)
{
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        if (!piece->startsWith(QLatin1Char('-')))
            return DocumentPath(*piece);
    }
    return QString();
}

// The command-line values; none when an install option ends the program.
CommandLineReading ReadCommandLine(Host& host, const QStringList& pieces)
{
    host.launchDocument = LastDocumentPath(pieces);
    StartValues values;
    for (const QString& piece : pieces) {
        if (!piece.startsWith(QLatin1Char('-')))
            TakeDocumentPath(host, values, piece);
        else if (ReadOption(host, values, piece) == AfterOption::EndProgram)
            return { std::nullopt, StartOutcome::InstallActionDone };
    }
    return { values };
}

int32_t EdgeTwips(const std::optional<int32_t>& pixels, int32_t origin, bool relative, double twipsPerPixel)
{
    if (!pixels)
        return UnsetPosition;
    const double fromScreen = relative ? static_cast<double>(origin) + *pixels : *pixels;
    const double twips = RoundHalfEven(fromScreen * twipsPerPixel);
    return static_cast<int32_t>(
        std::clamp(twips, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

void PlaceMainForm(Host& host, const StartValues& values)
{
    const ScreenMetrics& screen = host.platform.screen;
    if (host.pinnedPosition) {
        host.frmMain->setPosition(EdgeTwips(host.pinnedPosition->x(), 0, false, screen.twipsPerPixelX),
            EdgeTwips(host.pinnedPosition->y(), 0, false, screen.twipsPerPixelY));
        return;
    }
    host.frmMain->setLeft(EdgeTwips(values.x, values.originX, values.relative, screen.twipsPerPixelX));
    host.frmMain->setTop(EdgeTwips(values.y, values.originY, values.relative, screen.twipsPerPixelY));
}

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString ProgramFolder(const Host& host) { return QFileInfo(host.platform.programFile).absolutePath(); }

QString DataFolder(const Host& host)
{
    const QString applicationData = TrimBlanks(GetSpecialFolder(SpecialFolder::ApplicationData).value_or(QString()));
    if (applicationData.isEmpty())
        return WithTrailingSlash(ProgramFolder(host));
    // Windows always has this folder; a fresh Linux home may not have it yet.
    QDir().mkpath(applicationData);
    const QString folder = WithTrailingSlash(applicationData) + QStringLiteral("ZEL/");
    EnsureFolder(folder);
    return folder;
}

void SetUpFolders(Host& host)
{
    host.dataFolder = DataFolder(host);
    host.hostProgramPath = WithTrailingSlash(ProgramFolder(host)) + QFileInfo(host.platform.programFile).completeBaseName();
    host.cacheFolder = host.dataFolder + QStringLiteral("cache/");
    host.cacheLevel = 1;
}

void ApplyMaskColorToClipSurface(Host& host)
{
    const QColor color(host.maskColor.red, host.maskColor.green, host.maskColor.blue);
    host.clipChildren1.setBackColor(color);
    host.clipChildren1.setMaskColor(color);
    host.clipChildren1.Refresh();
}

void ResetInterpreterDefaults(Host& host)
{
    host.hoveredButton = -1;
    host.hoveredTextButton = -1;
    host.dragging = false;
    host.alphaBackgroundOn = false;
    host.backgroundMode = 0;
    host.showInTaskbar = true;
    host.clipObjects = true;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

qsizetype EndOfLine(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))
            return i;
    }
    return text.size();
}

// The first item of a launch document: quoted up to the closing quote (an
// unclosed one up to the end of its line), else up to the first comma or
// the end of the first line.
QString FirstItem(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    if (start < text.size() && text[start] == QLatin1Char('"')) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), start + 1);
        const qsizetype end = close >= 0 ? close : EndOfLine(text, start + 1);
        return text.mid(start + 1, end - start - 1);
    }
    const qsizetype lineEnd = EndOfLine(text, start);
    const qsizetype comma = text.indexOf(QLatin1Char(','), start);
    const qsizetype end = comma >= 0 && comma < lineEnd ? comma : lineEnd;
    return text.mid(start, end - start);
}

// The whole body of an "http://" launch document names the script. A fetch
// that no server answered has no status code: the message then shows none.
// It is a document fetch like a script's, with its limits and, on failure,
// its diagnostic.
std::optional<QString> ReadRemoteLaunchDocument(Host& host, const QString& document)
{
    if (!IsOnline(host)) {
        ShowNotConnected(host);
        return std::nullopt;
    }
    const QByteArray bytes = FetchBody(host, document, FetchedKind::Document);
    const QString status = LastStatusCode(host);
    if (host.Inet1.lastErrorCode() != 0 || status != QLatin1String("200")) {
        KeepFetchFailure(host, document, document);
        ShowCouldNotOpen(host, document, status);
        return std::nullopt;
    }
    return DecodeText(bytes);
}

QString StripLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// The script location, resolved against the launch document's folder; the
// base folder becomes the script's folder. nullopt when there is none.
// A launch document named relative to the working folder gives a relative
// script location, which the second resolution would join to its own folder
// once more; anchored at the working folder it names the script once.
QString AnchoredLocation(const QString& location)
{
    const bool absolute = (location.size() >= 2 && location[1] == QLatin1Char(':')) || location.startsWith(QLatin1Char('/'));
    if (location.isEmpty() || absolute || IsRemoteLocation(location))
        return location;
    return QDir::currentPath() + QLatin1Char('/') + location;
}

// What a launch document gives: the item naming the script, or the word
// that the document is the script itself.
struct LaunchItem {
    QString item;
    bool documentIsScript = false;
};

// A script opened as a launch document (its type is the launch documents'
// too) would otherwise have its first line taken for a file name. A first
// item that names a file keeps naming the script, whatever the text looks
// like.
bool IsScriptItself(const Host& host, const QString& item, const QString& text)
{
    const QString named = StripLineBreaks(AnchoredLocation(ResolveLocation(host, item)));
    return !LocalFileExists(named) && ReadsAsMoxletScript(text);
}

// nullopt when the program ends.
std::optional<LaunchItem> ReadLaunchDocument(Host& host, const QString& document)
{
    if (document.left(7).toLower() == QLatin1String("http://")) {
        const std::optional<QString> item = ReadRemoteLaunchDocument(host, document);
        if (!item)
            return std::nullopt;
        return LaunchItem { *item };
    }
    host.NoteLocalSource(document);
    const std::optional<QString> text = ReadLocalTextFile(document);
    if (!text) {
        ShowReadError(host.platform.messages, document);
        return std::nullopt;
    }
    const QString item = FirstItem(*text);
    return LaunchItem { item, IsScriptItself(host, item, *text) };
}

// The launch document is the script: its own folder is the base folder.
QString DocumentAsScript(Host& host, const QString& document)
{
    const QString location = AnchoredLocation(document);
    host.baseFolder = FolderOf(location);
    return location;
}

std::optional<QString> ScriptLocation(Host& host, const QString& item)
{
    const QString location = AnchoredLocation(ResolveLocation(host, item));
    host.baseFolder = FolderOf(location);
    const QString stripped = StripLineBreaks(location);
    if (stripped.isEmpty()) {
        ShowGeneralError(host);
        return std::nullopt;
    }
    return ResolveLocation(host, stripped);
}

// A window of no size that holds objects shows none of them: the author
// learns why.
void ReportUnsizedWindow(Host& host, const QString& location)
{
    if (host.frmMain->width() != 0 && host.frmMain->height() != 0)
        return;
    for (int n = 1; n <= host.objects.count(); ++n) {
        if (host.objects.entry(n).kind != QLatin1String("FORM")) {
            host.AddDiagnostic(
                location, QStringLiteral("The main window has no size: give the FORM a BITMAP or an ALPHABLENDBITMAP"));
            return;
        }
    }
}

StartOutcome RunScript(Host& host, const QString& location)
{
    LineOrigins origins;
    QString script = LoadDocument(host, location, origins);
    if (script.isEmpty()) {
        host.nothingLoaded = true;
        return StartOutcome::NothingLoaded;
    }
    host.frmMain->setWidth(0);
    host.frmMain->setHeight(0);
    parseContent(host, std::move(script), std::move(origins));
    ReportUnsizedWindow(host, location);
    return StartOutcome::Running;
}

// frmMain's load handler: the start-up sequence.
StartOutcome Form_Load(Host& host, const QString& commandLine)
{
    HoldHostMutex(host);
    const QStringList pieces = SplitCommandLine(commandLine);
    if (pieces.isEmpty()) {
        ShowStandaloneError(host);
        return StartOutcome::Ended;
    }
    const CommandLineReading reading = ReadCommandLine(host, pieces);
    if (!reading.values)
        return reading.outcome;
    const StartValues& values = *reading.values;
    if (values.documentPath.isEmpty())
        return StartOutcome::Ended;
    PlaceMainForm(host, values);
    SetUpFolders(host);
    RegisterConstants(host.store);
    EnsureFolder(host.cacheFolder);
    PurgeCache(host.cacheFolder, QDate::currentDate());
    ApplyMaskColorToClipSurface(host);
    ResetInterpreterDefaults(host);
    const std::optional<LaunchItem> launch = ReadLaunchDocument(host, values.documentPath);
    if (!launch)
        return StartOutcome::Ended;
    const std::optional<QString> location
        = launch->documentIsScript ? DocumentAsScript(host, values.documentPath) : ScriptLocation(host, launch->item);
    if (!location)
        return StartOutcome::Ended;
    return RunScript(host, *location);
}

// Showing frmMain runs its load handler; the window appears once the script
// has built it.
StartOutcome ShowMainForm(Host& host, const QString& commandLine)
{
    // The window is loaded while its load handler runs.
    host.frmMain->load();
    const StartOutcome outcome = Form_Load(host, commandLine);
    if (outcome != StartOutcome::Running)
        return outcome;
    // A script that ended the Moxlet (EXIT) while it was built has unloaded
    // the start-up window along with frmMain: the Moxlet ran, and nothing is
    // left to show.
    if (!host.frmStartUp->isLoaded())
        return StartOutcome::Running;
    host.frmMain->show();
    return StartOutcome::Running;
}

void UnloadAllForms(Host& host)
{
    host.frmLoading->unload();
    host.frmMain->unload();
    host.frmStartUp->unload();
    QCoreApplication::quit();
}

// The start-up window is loaded for the whole run but stays hidden.
void LoadStartUpForm(Host& host)
{
    host.frmStartUp->load();
    host.frmStartUp->hide();
}

}

StartOutcome StartHost(Host& host, const QString& commandLine)
{
    // frmStartUp's load handler.
    LoadStartUpForm(host);
    host.maskColor = MaskColor {};
    host.frmMain->setSystemCloseHandler([&host] { UnloadMainForm(host); });
    // The PNG of an alpha background is the Moxlet's skin: closing it through
    // the system closes the Moxlet.
    host.frmStartUp->setSystemCloseHandler([&host] { UnloadMainForm(host); });
    AttachFormEvents(host);
    const StartOutcome outcome = ShowMainForm(host, commandLine);
    if (host.nothingLoaded) {
        UnloadAllForms(host);
        return StartOutcome::NothingLoaded;
    }
    // The program ends at once: no unload handler runs, and no window
    // remains.
    if (outcome == StartOutcome::Ended || outcome == StartOutcome::InstallActionDone) {
        host.frmLoading->unload();
        host.frmMain->unload();
        host.frmStartUp->unload();
    }
    return outcome;
}
