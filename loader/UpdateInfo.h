#pragma once

#include "loader/SettingChecks.h"
#include <QByteArray>
#include <QString>
#include <optional>

struct Entries;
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
