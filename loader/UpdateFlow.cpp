#include "common/Folders.h"
#include "common/SystemInstallation.h"
#include "loader/LoaderRun_p.h"
#include "loader/Processes.h"
#include "loader/PublisherKey.h"
#include "loader/ShellText.h"
#include "loader/Versions.h"
#include "platform/InternetTransfer.h"
#include "platform/ProcessStarter.h"
#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 LogSizeLimit = 1048576;
const QString RunFromIdeWord = QStringLiteral("-UPD_RUNFROMIDE");

// A transfer gets two minutes plus one second per 16 KiB, and must keep
// the rate that budget assumes.
constexpr qint64 TotalTimeoutSeconds = 120;
constexpr qint64 MinimumBytesPerSecond = 16 * 1024;

// The words up to the first empty one; two adjacent blanks end the reading.
// The words are the fields NthField gives for 1, 2, ..., taken in one pass
// so that a long command line costs no more than its length.
void ReadCommandLine(LoaderRun& run, const QString& commandLine)
{
    for (QString word : commandLine.split(QLatin1Char(' '))) {
        if (word.endsWith(QLatin1String("\r\n")))
            word.chop(2);
        if (word.isEmpty())
            break;
        if (word.compare(RunFromIdeWord, Qt::CaseInsensitive) == 0)
            run.runFromIde = true;
        else
            run.passThrough += QLatin1Char(' ') + word;
    }
    // No word holds a blank: trimming removes the blank before the first.
    if (!run.passThrough.isEmpty())
        run.passThrough.remove(0, 1);
}

QString ProgramFolder(const LoaderRun& run, const QString& loaderFile)
{
    const QString folder = EnsureTrailing(QFileInfo(loaderFile).absolutePath(), QStringLiteral("/"));
    return run.runFromIde ? folder + QStringLiteral("../") : folder;
}

QString DataFolder(const LoaderRun& run)
{
    const QString applicationData = GetSpecialFolder(SpecialFolder::ApplicationData).value_or(QString());
    if (applicationData.isEmpty())
        return run.programFolder;
    // Windows always has this folder; a fresh Linux home may not have it yet.
    QDir().mkpath(applicationData);
    const QString folder = EnsureTrailing(applicationData, QStringLiteral("/")) + QStringLiteral("ZEL/");
    EnsureFolder(folder);
    return folder;
}

QString HostProgram(const LoaderRun& run) { return run.programFolder + run.settings.appName; }

QStringList HostArguments(const LoaderRun& run) { return run.passThrough.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The update check runs only with a key to verify what it fetches.
std::optional<QByteArray> UpdateKey(LoaderRun& run, const QByteArray& builtInKey)
{
    const PublisherKey key = LoadPublisherKey(run.programFolder, builtInKey);
    if (!key.problem.isEmpty())
        run.log.WriteLog(key.problem);
    if (!key.key)
        run.log.WriteLog(QStringLiteral("No update key configured; updates are not installed."));
    return key.key;
}

void CheckAndInstall(LoaderRun& run, const QByteArray& builtInKey)
{
    if (IsSystemInstallation(QFileInfo(run.loaderFile).absolutePath())) {
        run.log.WriteLog(QStringLiteral("This is a system installation; updates come from the system's packages."));
        return;
    }
    if (IsMutexPresent(QStringLiteral("ZELMutex"))) {
        run.log.WriteLog(QStringLiteral("ZEL Engine already running. Skipping update check."));
        return;
    }
    // Without a key no repository is asked, but the repository folder is
    // still kept where the settings say.
    const std::optional<QByteArray> key = UpdateKey(run, builtInKey);
    if (key)
        run.gatedHost = std::make_unique<GatedStart>(HostProgram(run), HostArguments(run));
    if (key && !CheckForUpdate(run, *key))
        return;
    MoveRepository(run);
    InstallNewerVersion(run);
}

// The held host goes on when it is the command step 18 starts; update
// information may have named another program meanwhile, and then that one
// starts in its place.
bool StartOrReleaseHost(LoaderRun& run, const QString& host)
{
    const std::unique_ptr<GatedStart> gated = std::move(run.gatedHost);
    if (gated && gated->program() == host && gated->arguments() == HostArguments(run))
        return gated->release();
    if (gated)
        gated->cancel();
    return run.services.processes.start(host, HostArguments(run));
}

void StartHost(LoaderRun& run)
{
    run.log.WriteLog(
        QStringLiteral("No updates found, or error occurred. Starting ") + Quoted(run.settings.appName) + QLatin1Char('.'));
    const QString host = HostProgram(run);
    if (!StartOrReleaseHost(run, host))
        run.log.WriteLog(QStringLiteral("Could not start ") + Quoted(host) + QLatin1Char('.'));
}

} // namespace

FetchResult FetchBounded(LoaderRun& run, const QString& url, qint64 limit, QDeadlineTimer deadline)
{
    InternetTransfer& transfer = run.services.transfer;
    // The transfer stops at the limit; a large setup gets time in
    // proportion to its size on top of the usual two minutes.
    transfer.setBodyLimit(limit);
    transfer.setTotalTimeout(static_cast<long>(TotalTimeoutSeconds + limit / MinimumBytesPerSecond));
    transfer.setSlowestRate(MinimumBytesPerSecond);
    transfer.setDeadline(deadline);
    QByteArray body = transfer.fetchBytes(url);
    if (transfer.lastErrorCode() != 0)
        return { false, {}, transfer.lastErrorCode(), transfer.lastErrorText(), transfer.responseStatus() };
    return { true, body, 0, QString(), transfer.responseStatus() };
}

void RunLoaderPass(const LoaderStart& start, LoaderServices& services)
{
    LoaderRun run(services);
    run.loaderFile = start.loaderFile;
    ReadCommandLine(run, start.commandLine);
    run.programFolder = ProgramFolder(run, start.loaderFile);
    run.programFiles = { run.programFolder, start.loaderFile };
    run.hostVersion = GetFileVersion(run.programFolder + run.settings.appName);
    run.dataFolder = DataFolder(run);
    run.log.OpenLog(run.dataFolder + QStringLiteral("ZELLoader.log"), LogSizeLimit);
    run.log.WriteLog(QStringLiteral("Started with ") + Quoted(start.commandLine));
    run.log.WriteLog(QStringLiteral("AppData folder set to ") + Quoted(run.dataFolder));
    run.log.WriteLog(QStringLiteral("Repository set to ") + Quoted(run.dataFolder + run.settings.repository));
    run.settingsPath = run.dataFolder + QFileInfo(start.loaderFile).completeBaseName() + QStringLiteral(".set");
    LoadSettings(run.settings, run.settingsPath, run.log, run.programFiles);
    ShowSplashIfPresent(run, run.settings.startSplash);
    CheckAndInstall(run, start.builtInKey);
    if (!run.downloaded)
        StartHost(run);
}
