#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// Local paths as Moxlets write them: "\" separators and any letter case.
// Maps "\" to "/"; when the exact path does not exist, matches each path
// component without regard to case. Returns the mapped path (the "/" form
// when nothing matches).
QString MapLocalPath(const QString& path);

// A plain file (not a folder, not hidden) exists at the mapped path.
bool IsPlainLocalFile(const QString& path);

// The whole file's bytes, nullopt when it cannot be read.
std::optional<QByteArray> ReadLocalFile(const QString& path);

// Text files: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped),
// otherwise Windows-1252.
QString DecodeText(const QByteArray& bytes);

// ReadLocalFile followed by DecodeText.
std::optional<QString> ReadLocalTextFile(const QString& path);

// Whether a write must have reached the disk before it counts as done (a
// power cut may otherwise lose it), or may stay in the system's buffers, as
// for the disk cache, whose files can be fetched again.
enum class SyncToDisk { Yes, No };

// Writes to a temporary name beside the file and renames it into place, so a
// crash or a kill never leaves a half-written file. False on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, SyncToDisk sync = SyncToDisk::Yes);

// True for the temporary name WriteFileAtomically (SyncToDisk::No) gives a
// file when the process that wrote it has ended: a host killed while it
// wrote left it behind, and nothing will ever rename it.
bool IsOrphanedTemporaryFile(const QString& fileName);

// The time of the last change of the plain file at path when it holds
// exactly these bytes; nullopt when it holds others or cannot be read. A
// pipe or a device is never waited on.
std::optional<QDateTime> ModifiedIfHolding(const QString& path, const QByteArray& bytes);

// Gives the file the current time as its time of last change. False on failure.
bool MarkModifiedNow(const QString& path);
