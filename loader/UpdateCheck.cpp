#include "loader/EntryText.h"
#include "loader/LoaderRun_p.h"
#include "loader/ShellText.h"
#include "platform/LocalFiles.h"
#include <QDeadlineTimer>
#include <QFile>

namespace {

// An update information file is a page of settings; anything larger is
// no such file.
constexpr qint64 UpdateInfoLimit = 1048576;

// A silent network must not hold the start of the host: every request of
// the check, name resolution and connection included, ends by then.
constexpr int CheckMilliseconds = 3000;

constexpr qint64 NoRequestMilliseconds = 50;

const QString CrLf = QStringLiteral("\r\n");

// The highest serial of the update information applied so far, in the data
// folder; the settings file keeps only the settings.
QString AppliedSerialPath(const LoaderRun& run) { return run.dataFolder + QStringLiteral("ZELLoader.serial"); }

// 0 when no file was applied yet, or its record cannot be read.
qint64 ReadAppliedSerial(const LoaderRun& run)
{
    // A decimal number and a line break; anything longer is no record.
    constexpr qint64 RecordLimit = 64;
    QFile file(AppliedSerialPath(run));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 serial = file.read(RecordLimit).trimmed().toLongLong(&ok);
    return ok && serial > 0 ? serial : 0;
}

void KeepAppliedSerial(LoaderRun& run, qint64 serial)
{
    if (serial <= ReadAppliedSerial(run))
        return;
    if (!WriteFileAtomically(AppliedSerialPath(run), QByteArray::number(serial) + "\r\n"))
        run.log.WriteLog(QStringLiteral("Could not save ") + Quoted(AppliedSerialPath(run)) + QLatin1Char('.'));
}

// The checked entries of the URL's update information, nullopt when the
// URL gives none.
std::optional<CheckedUpdateInfo> FetchUpdateInfo(
    LoaderRun& run, const QString& url, const QByteArray& publisherKey, QDeadlineTimer deadline, qint64 appliedSerial)
{
    const FetchResult fetched = FetchBounded(run, url, UpdateInfoLimit, deadline);
    if (!fetched.succeeded) {
        run.log.WriteLog(QStringLiteral("Failed to load UpdateInfo from ") + Quoted(url) + QStringLiteral(". Error code: ")
            + QString::number(fetched.errorCode) + QStringLiteral(" (") + fetched.errorText + QLatin1Char(')'));
        return std::nullopt;
    }
    run.log.WriteLog(QStringLiteral("Found UpdateInfo at ") + Quoted(url));
    if (!IsUpdateInfoText(fetched.body)) {
        run.log.WriteLog(Quoted(url) + QStringLiteral(" is not a valid update file. Contents follow:") + CrLf + CrLf
            + LogExcerpt(DecodeText(fetched.body)) + CrLf + CrLf);
        return std::nullopt;
    }
    CheckedUpdateInfo checked = CheckUpdateInfo(fetched.body, publisherKey, appliedSerial);
    if (!checked.reason.isEmpty()) {
        run.log.WriteLog(QStringLiteral("UpdateInfo at ") + Quoted(url) + QStringLiteral(" is not verified: ") + checked.reason);
        return std::nullopt;
    }
    run.log.WriteLog(QStringLiteral("UpdateInfo at ") + Quoted(url) + QStringLiteral(" is verified."));
    return checked;
}

std::optional<CheckedUpdateInfo> FirstUpdateInfo(LoaderRun& run, const QByteArray& publisherKey)
{
    const qint64 appliedSerial = ReadAppliedSerial(run);
    const QDeadlineTimer deadline(CheckMilliseconds);
    for (const QString& repository : SplitFields(run.settings.updateUrl, QStringLiteral("|"))) {
        const QString url = EnsureTrailing(repository, QStringLiteral("/")) + run.settings.updateFile;
        if (auto checked = FetchUpdateInfo(run, url, publisherKey, deadline, appliedSerial))
            return checked;
        // The transfer library's timers may end a request a moment before
        // the deadline; what is left then is too short for another.
        if (deadline.remainingTime() < NoRequestMilliseconds) {
            run.log.WriteLog(QStringLiteral("Update check took longer than 3 seconds; starting the host."));
            break;
        }
    }
    return std::nullopt;
}

} // namespace

bool CheckForUpdate(LoaderRun& run, const QByteArray& publisherKey)
{
    const std::optional<CheckedUpdateInfo> checked = FirstUpdateInfo(run, publisherKey);
    if (!checked)
        return true;
    if (checked->entries.count() == 0)
        return false;
    run.offer = ApplyUpdateInfo(checked->entries, run.settings, run.log, run.programFiles);
    SaveSettings(run.settings, run.settingsPath, run.log);
    KeepAppliedSerial(run, checked->serial);
    return true;
}
