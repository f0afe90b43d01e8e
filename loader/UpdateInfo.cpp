#include "loader/UpdateInfo.h"

#include "loader/EntryText.h"
#include "loader/LoaderLog.h"
#include "loader/LoaderSettings.h"
#include "loader/SettingChecks.h"
#include "loader/ShellText.h"
#include "loader/UpdateSignature.h"
#include "platform/LocalFiles.h"
#include <cctype>

namespace {

// present tells a missing key from an empty value, which matters for booleans: a missing one keeps
// its setting, an empty one sets it to false.
struct FoundEntry {
    bool present = false;
    QString value;
};

FoundEntry Find(const Entries& entries, const QString& key)
{
    // Letter case is ignored, and the position counts from 1, hence the subtraction below.
    const int position = FindInList(entries.keys, key, true, false);
    if (position < 1)
        return {};
    return { true, entries.values[position - 1] };
}

void ApplySlot(const SettingSlot& slot, const FoundEntry& entry, LoaderLog& log)
{
    if (!entry.present)
        return;
    // A slot with neither text nor integer is taken to have its boolean pointer set. Empty texts
    // and unreadable numbers keep the old setting, but a boolean becomes false for anything except
    // "TRUE" in any case, so "yes" gives false.
    if (slot.text) {
        if (!entry.value.isEmpty())
            SetTextSetting(slot, entry.value, log);
    } else if (slot.integer) {
        if (const auto number = IntegerSetting(entry.value))
            *slot.integer = *number;
    } else {
        *slot.boolean = entry.value.toUpper() == QLatin1String("TRUE");
    }
}

std::optional<QByteArray> SetupHash(const QString& hex)
{
    if (hex.size() != 64)
        return std::nullopt;
    for (const QChar c : hex) {
        // fromHex skips characters that are no hex digits, which would give a shorter hash instead
        // of a failure, so each one is tested first.
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return std::nullopt;
    }
    return QByteArray::fromHex(hex.toLatin1());
}

std::optional<qint64> SetupSize(const QString& text)
{
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    // toLongLong also accepts a sign or leading blanks; requiring a digit first refuses "+5" and "
    // 5".
    if (!ok || text.isEmpty() || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('9') || size < 1 || size > SetupSizeLimit)
        return std::nullopt;
    return size;
}

// A positive whole number of decimal digits only, as make-update writes it.
std::optional<qint64> SerialNumber(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 serial = text.toLongLong(&ok);
    if (!ok || serial < 1)
        return std::nullopt;
    return serial;
}

} // namespace

bool IsUpdateInfoText(const QByteArray& file) { return file.left(5).toUpper() == "#!PUF"; }

std::optional<UpdateOffer> ApplyUpdateInfo(
    const Entries& entries, LoaderSettings& settings, LoaderLog& log, const ProgramFiles& files)
{
    const FoundEntry version = Find(entries, QStringLiteral("VERSION"));
    for (const SettingSlot& slot : SettingSlots(settings, files))
        ApplySlot(slot, Find(entries, slot.key), log);
    if (version.value.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> hash = SetupHash(Find(entries, QStringLiteral("SETUPSHA256")).value);
    const std::optional<qint64> size = SetupSize(Find(entries, QStringLiteral("SETUPSIZE")).value);
    if (!hash || !size) {
        log.WriteLog(QStringLiteral("Version ") + LogExcerpt(version.value)
            + QStringLiteral(" is not offered: the update information names no valid SETUPSHA256 and SETUPSIZE."));
        return std::nullopt;
    }
    return UpdateOffer { version.value, *hash, *size };
}

CheckedUpdateInfo CheckUpdateInfo(const QByteArray& file, const QByteArray& publicKey, qint64 appliedSerial)
{
    const VerifiedUpdateInfo verified = VerifyUpdateInfo(file, publicKey);
    if (!verified.reason.isEmpty())
        return { {}, 0, verified.reason };
    const Entries entries = ParseEntries(DecodeText(verified.body));
    const FoundEntry serialEntry = Find(entries, QStringLiteral("SERIAL"));
    if (!serialEntry.present)
        return { {}, 0, QStringLiteral("it carries no SERIAL, so it may be older than one already applied") };
    const std::optional<qint64> serial = SerialNumber(serialEntry.value);
    if (!serial)
        return { {}, 0, QStringLiteral("its SERIAL is not a positive whole number") };
    if (*serial < appliedSerial)
        return { {}, 0, QStringLiteral("it is older than one already applied") };
    return { entries, *serial, QString() };
}
