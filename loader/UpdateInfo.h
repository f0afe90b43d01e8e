#pragma once

#include "loader/EntryText.h"
#include "loader/SettingChecks.h"
#include <QByteArray>
#include <QString>
#include <optional>

struct LoaderSettings;
class LoaderLog;

// Largest setup the loader accepts; it is held in memory while it is checked.
inline constexpr qint64 SetupSizeLimit = 1024LL * 1024 * 1024;

// The release a verified update information file offers, with what its
// setup must be.
struct UpdateOffer {
    QString version;
    QByteArray setupSha256;
    qint64 setupSize = 0;
};

// The file's first five bytes are "#!PUF" in any letter case; a byte-order
// mark or a blank before them makes it no update information file.
bool IsUpdateInfoText(const QByteArray& file);

// Applies the recognised keys of a verified file, each from its first
// entry, in their fixed order. The offer is set only when the file names
// both the setup's SHA-256 and its size.
std::optional<UpdateOffer> ApplyUpdateInfo(
    const Entries& entries, LoaderSettings& settings, LoaderLog& log, const ProgramFiles& files = {});
// A file whose signature holds, read into its entries, with the serial it
// carries; valid when reason is "".
struct CheckedUpdateInfo {
    Entries entries;
    qint64 serial = 0;
    QString reason;
};

// Verifies the file with the publisher's key and reads its entries. A
// verified file carries SERIAL=N, a positive whole number, and is refused
// when N is below the serial of a file applied before, so that an older
// file replayed cannot roll the settings back; the same serial is taken.
CheckedUpdateInfo CheckUpdateInfo(const QByteArray& file, const QByteArray& publicKey, qint64 appliedSerial);
