#include "loader/LoaderSettings.h"

#include "loader/EntryText.h"
#include "loader/LoaderLog.h"
#include "loader/SettingChecks.h"
#include "loader/ShellText.h"
#include "platform/LocalFiles.h"
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace {

const QChar Q = QLatin1Char('"');

// A settings file is a page of lines; a larger one is not read at all, as
// one that cannot be read.
constexpr qint64 SettingsFileLimit = 1048576;

// The publisher's servers; the build may name others.
#ifndef ZEL_DEFAULT_UPDATE_URLS
#define ZEL_DEFAULT_UPDATE_URLS "https://updates1.zel.invalid/download|https://updates2.zel.invalid/download"
#endif
#ifndef ZEL_DEFAULT_SETUP_URL
#define ZEL_DEFAULT_SETUP_URL "https://updates1.zel.invalid/download/ZELQuelpV2.exe"
#endif

// Relies on exactly one pointer being set: the boolean is dereferenced without a test once the
// other two are ruled out.
QString SettingValueText(const SettingSlot& slot)
{
    if (slot.text)
        return *slot.text;
    if (slot.integer)
        return QString::number(*slot.integer);
    return *slot.boolean ? QStringLiteral("True") : QStringLiteral("False");
}

// Each kind treats a missing or odd entry in its own way, but none of them resets a setting to its
// default. An entry with an empty value does set a text, if its check allows: UPDATESPLASH= clears
// the picture name.
void LoadSlot(const SettingSlot& slot, const QString& text, LoaderLog& log)
{
    if (slot.text) {
        QString value;
        if (FindEntry(text, slot.key, value))
            SetTextSetting(slot, value, log);
    } else if (slot.integer) {
        // A stored "-1" leaves the setting as it is.
        QString value = QStringLiteral("-1");
        FindEntry(text, slot.key, value);
        if (value != QLatin1String("-1")) {
            // A number that does not fit 32 bits keeps the old setting.
            if (const auto number = IntegerSetting(value))
                *slot.integer = *number;
        }
    } else {
        QString value;
        FindEntry(text, slot.key, value);
        // A missing or empty value keeps the setting; any other text than "true", in whatever
        // letter case, turns it off, so "yes" and "1" both mean false.
        if (!value.isEmpty())
            *slot.boolean = value.toUpper() == QLatin1String("TRUE");
    }
}

// True when the file's whole content is exactly these bytes.
bool FileHolds(const QString& path, const QByteArray& bytes)
{
    // A link there is replaced by the file at the next write, so it never holds them.
    if (QFileInfo(path).isSymLink())
        return false;
    const std::optional<QByteArray> held = ReadLocalFile(path, bytes.size());
    return held && *held == bytes;
}

} // namespace

LoaderSettings DefaultSettings()
{
    LoaderSettings settings;
    settings.updateUrl = QStringLiteral(ZEL_DEFAULT_UPDATE_URLS);
    settings.setupUrl = QStringLiteral(ZEL_DEFAULT_SETUP_URL);
    return settings;
}

std::vector<SettingSlot> SettingSlots(LoaderSettings& s, const ProgramFiles& files)
{
    return {
        { QStringLiteral("UPDATEURL"), &s.updateUrl, &RefusedUrlList },
        { QStringLiteral("UPDATEFILE"), &s.updateFile },
        { QStringLiteral("SETUPURL"), &s.setupUrl, &RefusedUrlList },
        { QStringLiteral("STARTSPLASH"), &s.startSplash, &RefusedOptionalFileName },
        { QStringLiteral("UPDATESPLASH"), &s.updateSplash, &RefusedOptionalFileName },
        { QStringLiteral("SPLASHTIME"), nullptr, nullptr, &s.splashTime },
        { QStringLiteral("SILENTUPDATE"), nullptr, nullptr, nullptr, &s.silentUpdate },
        { QStringLiteral("REPOSITORY"), &s.repository, &RefusedFolderName },
        { QStringLiteral("HISTORYCOUNT"), nullptr, nullptr, &s.historyCount },
        { QStringLiteral("APPNAME"), &s.appName, [files](const QString& name) { return RefusedHostProgram(name, files); } },
        { QStringLiteral("SILENTUPDATEPARS"), &s.silentUpdatePars },
        { QStringLiteral("NORMALUPDATEPARS"), &s.normalUpdatePars },
    };
}

void SetTextSetting(const SettingSlot& slot, const QString& value, LoaderLog& log)
{
    const QString reason = slot.refused ? slot.refused(value) : QString();
    if (reason.isEmpty()) {
        *slot.text = value;
        return;
    }
    log.WriteLog(QStringLiteral("Refused ") + slot.key + QLatin1Char('=') + Q + LogExcerpt(value) + Q + QStringLiteral(": ")
        + reason + QStringLiteral("; keeping ") + Q + LogExcerpt(*slot.text) + Q + QLatin1Char('.'));
}

void LoadSettings(LoaderSettings& settings, const QString& path, LoaderLog& log, const ProgramFiles& files)
{
    if (!FileExists(path)) {
        log.WriteLog(Q + path + Q + QStringLiteral(" does not exist, using defaults."));
        return;
    }
    const std::optional<QByteArray> bytes = ReadLocalFile(path, SettingsFileLimit);
    if (!bytes)
        return;
    const QString text = DecodeText(*bytes);
    for (const SettingSlot& slot : SettingSlots(settings, files))
        LoadSlot(slot, text, log);
    log.WriteLog(Q + path + Q + QStringLiteral(" loaded."));
}

void SaveSettings(const LoaderSettings& settings, const QString& path, LoaderLog& log)
{
    log.WriteLog(QStringLiteral("Saving ") + Q + path + Q + QLatin1Char('.'));
    LoaderSettings copy = settings;
    QString text;
    for (const SettingSlot& slot : SettingSlots(copy))
        text += slot.key + QLatin1Char('=') + SettingValueText(slot) + QStringLiteral("\r\n");
    // Settings the file already holds need no write: a pass whose update
    // information changes nothing costs no flush to the disk.
    const QByteArray bytes = text.toUtf8();
    if (FileHolds(path, bytes))
        return;
    // A failed save leaves the previous settings whole; a link at the path
    // is replaced by the file.
    errno = 0;
    if (WriteFileAtomically(path, bytes))
        return;
    const int systemError = errno;
    log.WriteLog(QStringLiteral("Could not save ") + Q + path + Q + QStringLiteral(". ErrorNum=") + QString::number(systemError)
        + QStringLiteral(", ErrorDesc=") + QString::fromLocal8Bit(std::strerror(systemError)) + QStringLiteral(", ErrorLDLL=")
        + QString::number(systemError));
}
