#include "loader/EntryText.h"
#include "loader/LoaderRun_p.h"
#include "loader/ShellText.h"
#include "loader/UpdateSignature.h"
#include "platform/LocalFiles.h"

namespace {

// An update information file is a page of settings; anything larger is
// no such file.
constexpr qint64 UpdateInfoLimit = 1048576;

const QString CrLf = QStringLiteral("\r\n");

// The verified body of the URL's update information, nullopt when the URL
// gives none.
std::optional<QByteArray> FetchUpdateInfo(LoaderRun& run, const QString& url, const QByteArray& publisherKey)
{
    const FetchResult fetched = FetchBounded(run, url, UpdateInfoLimit);
    if (!fetched.succeeded) {
        run.log.WriteLog(QStringLiteral("Failed to load UpdateInfo from ") + Quoted(url) + QStringLiteral(". Error code: ")
            + QString::number(fetched.errorCode) + QStringLiteral(" (") + fetched.errorText + QLatin1Char(')'));
        return std::nullopt;
    }
    run.log.WriteLog(QStringLiteral("Found UpdateInfo at ") + Quoted(url));
    const QString text = DecodeText(fetched.body);
    if (!IsUpdateInfoText(fetched.body)) {
        run.log.WriteLog(Quoted(url) + QStringLiteral(" is not a valid update file. Contents follow:") + CrLf + CrLf
            + LogExcerpt(text) + CrLf + CrLf);
        return std::nullopt;
    }
    const VerifiedUpdateInfo verified = VerifyUpdateInfo(fetched.body, publisherKey);
    if (!verified.reason.isEmpty()) {
        run.log.WriteLog(QStringLiteral("UpdateInfo at ") + Quoted(url) + QStringLiteral(" is not verified: ") + verified.reason);
        return std::nullopt;
    }
    return verified.body;
}

std::optional<QByteArray> FirstUpdateInfo(LoaderRun& run, const QByteArray& publisherKey)
{
    for (const QString& repository : SplitFields(run.settings.updateUrl, QStringLiteral("|"))) {
        const QString url = EnsureTrailing(repository, QStringLiteral("/")) + run.settings.updateFile;
        if (auto body = FetchUpdateInfo(run, url, publisherKey))
            return body;
    }
    return std::nullopt;
}

} // namespace

bool CheckForUpdate(LoaderRun& run, const QByteArray& publisherKey)
{
    const std::optional<QByteArray> body = FirstUpdateInfo(run, publisherKey);
    if (!body)
        return true;
    const Entries entries = ParseEntries(DecodeText(*body));
    if (entries.count() == 0)
        return false;
    run.offer = ApplyUpdateInfo(entries, run.settings, run.log, run.programFiles);
    SaveSettings(run.settings, run.settingsPath, run.log);
    return true;
}
