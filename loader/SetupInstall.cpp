#include "common/CompareMode.h"
#include "common/NthField.h"
#include "loader/ArgumentText.h"
#include "loader/LoaderRun_p.h"
#include "loader/Processes.h"
#include "loader/SettingChecks.h"
#include "loader/ShellText.h"
#include "loader/UpdateSignature.h"
#include "loader/Versions.h"
#include "platform/InternetTransfer.h"
#include "platform/LocalFiles.h"
#include "platform/ProcessStarter.h"
#include <QRegularExpression>

namespace {

const QString Q = QStringLiteral("\"");

// The last segment of the URL's path, without query or fragment; "" when
// that is no plain file name, so a setup always lands in its repository.
QString SetupFileName(const QString& url)
{
    QString path = url;
    // The query goes first because it may hold slashes itself: "x/s.exe?p=a/b" must give "s.exe",
    // not "b".
    const qsizetype query = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (query >= 0)
        path.truncate(query);
    // LastIndexOf counts from 1 and mid from 0, so the slash's position is already the index of
    // the character after it: "a/b.exe" gives 2 and then "b.exe". Without a slash the 0 keeps the
    // whole path.
    const QString name = path.mid(LastIndexOf(path, QStringLiteral("/"), false));
    return RefusedFileName(name).isEmpty() ? name : QString();
}

// The setup's bytes when the URL gives the offered setup, else logs why not.
std::optional<QByteArray> DownloadSetup(LoaderRun& run, const QString& url)
{
    const UpdateOffer& offer = *run.offer;
    run.log.WriteLog(QStringLiteral("Downloading ") + Quoted(url));
    const FetchResult fetched = FetchBounded(run, url, offer.setupSize);
    // An error page is told by its status, also when it is larger than the
    // setup and its body broke off at that size.
    if (!fetched.succeeded && fetched.status != 0 && fetched.status != 200) {
        run.log.WriteLog(QStringLiteral("Error downloading ") + Quoted(url) + QStringLiteral(". HTTP response code: ")
            + QString::number(fetched.status));
        return std::nullopt;
    }
    if (!fetched.succeeded) {
        run.log.WriteLog(QStringLiteral("Error downloading ") + Quoted(url) + QStringLiteral(". Error code: ")
            + QString::number(fetched.errorCode) + QStringLiteral(" (") + fetched.errorText + QLatin1Char(')'));
        return std::nullopt;
    }
    const QString status = NthField(run.services.transfer.allHeaders(), 2, QStringLiteral(" "), CompareMode::Exact);
    if (status != QLatin1String("200")) {
        run.log.WriteLog(QStringLiteral("Error downloading ") + Quoted(url) + QStringLiteral(". HTTP response code: ") + status);
        return std::nullopt;
    }
    if (fetched.body.size() != offer.setupSize) {
        run.log.WriteLog(QStringLiteral("Setup at ") + Quoted(url) + QStringLiteral(" has ")
            + QString::number(fetched.body.size()) + QStringLiteral(" bytes, not ") + QString::number(offer.setupSize)
            + QStringLiteral(". It is not used."));
        return std::nullopt;
    }
    if (Sha256(fetched.body) != offer.setupSha256) {
        run.log.WriteLog(
            QStringLiteral("Setup at ") + Quoted(url) + QStringLiteral(" does not match its SHA-256. It is not used."));
        return std::nullopt;
    }
    run.log.WriteLog(
        QStringLiteral("Setup at ") + Quoted(url) + QStringLiteral(" has the size and SHA-256 its update information names."));
    run.log.WriteLog(QStringLiteral("Download successfull."));
    return fetched.body;
}

struct DownloadedSetup {
    QByteArray bytes;
    QString fileName;
};

std::optional<DownloadedSetup> FirstVerifiedSetup(LoaderRun& run)
{
    // An empty setting still gives one empty URL, which names no file and is logged and skipped.
    for (const QString& url : SplitFields(run.settings.setupUrl, QStringLiteral("|"))) {
        const QString fileName = SetupFileName(url);
        if (fileName.isEmpty()) {
            run.log.WriteLog(QStringLiteral("Setup URL ") + Quoted(url) + QStringLiteral(" names no file. It is not used."));
            continue;
        }
        if (auto bytes = DownloadSetup(run, url))
            return DownloadedSetup { *bytes, fileName };
    }
    return std::nullopt;
}

bool WriteSetup(LoaderRun& run, const QByteArray& bytes)
{
    run.log.WriteLog(QStringLiteral("Writing new setup to ") + Quoted(run.setupPath));
    if (WriteFileAtomically(run.setupPath, bytes, SyncToDisk::Yes, 0700))
        return true;
    run.log.WriteLog(QStringLiteral("Could not write ") + Quoted(run.setupPath) + QLatin1Char('.'));
    return false;
}

// Puts passThrough between quotes unchanged, so any escaping is up to the caller: "/S" and "a b"
// give /S /pars="a b".
QString SetupArguments(const LoaderRun& run, const QString& passThrough)
{
    return run.settings.silentUpdatePars + QStringLiteral(" /pars=") + Q + passThrough + Q;
}

void RunSetupAndWait(LoaderRun& run)
{
    run.log.WriteLog(QStringLiteral("OS is XP or later. Renaming ZELLoader.exe."));
    // The text goes between quotes, so each quote inside it is doubled: say "hi" becomes say
    // ""hi"".
    const QString passThrough = ReplaceText(run.passThrough, Q, Q + Q, true);
    run.log.WriteLog(QStringLiteral("Starting ") + Quoted(run.setupPath) + QLatin1Char('.'));
    // A failure is only logged. run.downloaded stays true, so the host is not started in this
    // pass.
    const int result = RunAndWait(run.setupPath, SetupArguments(run, passThrough), 0);
    if (result != 0)
        run.log.WriteLog(QStringLiteral("Failed. Error=") + QString::number(result) + QLatin1Char('.'));
    else
        run.log.WriteLog(QStringLiteral("Done."));
}

void StartSetupWithoutWaiting(LoaderRun& run)
{
    run.log.WriteLog(QStringLiteral("OS is 98SE or lower."));
    run.log.WriteLog(QStringLiteral("Starting ") + Quoted(run.setupPath) + QStringLiteral(" and continuing."));
    run.services.processes.start(run.setupPath, SplitArgumentText(SetupArguments(run, run.passThrough)));
}

} // namespace

void InstallNewerVersion(LoaderRun& run)
{
    // A host version with a field read as negative makes even an empty offer
    // look newer: nothing is fetched without a verified offer.
    if (!run.offer)
        return;
    const QString offered = run.offer->version;
    if (!IsNewerVersion(offered, run.hostVersion))
        return;
    run.log.WriteLog(QStringLiteral("A new version has been detected. Old version: ") + run.hostVersion
        + QStringLiteral(", new version: ") + offered);
    ShowSplashIfPresent(run, run.settings.updateSplash);
    const std::optional<DownloadedSetup> setup = FirstVerifiedSetup(run);
    if (!setup)
        return;
    run.setupPath = EnsureTrailing(run.dataFolder + run.settings.repository, QStringLiteral("/")) + setup->fileName;
    // A setup that cannot be written is not run, and the host starts instead.
    run.downloaded = WriteSetup(run, setup->bytes);
    if (!run.downloaded)
        return;
    // The setup replaces the program folder: the held host ends first.
    if (run.gatedHost)
        run.gatedHost->cancel();
    if (IsXPOrLater())
        RunSetupAndWait(run);
    else
        StartSetupWithoutWaiting(run);
}
