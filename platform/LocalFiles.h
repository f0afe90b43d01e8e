#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <sys/types.h>

// Local paths as Moxlets write them: "\" separators and any letter case.
// Maps "\" to "/"; when the exact path does not exist, matches each path
// component without regard to case. Returns the mapped path (the "/" form
// when nothing matches).
QString MapLocalPath(const QString& path);

// A plain file (not a folder, not hidden) exists at the mapped path.
bool IsPlainLocalFile(const QString& path);

// The whole file's bytes, nullopt when it cannot be read or, with a limit of
// 0 or more, holds more bytes than the limit.
std::optional<QByteArray> ReadLocalFile(const QString& path, qint64 limit = -1);

// Text files: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped),
// otherwise Windows-1252.
QString DecodeText(const QByteArray& bytes);

// ReadLocalFile followed by DecodeText, without holding the file's bytes
// and its text at once.
std::optional<QString> ReadLocalTextFile(const QString& path);

// Whether a write must have reached the disk before it counts as done (a
// power cut may otherwise lose it), or may stay in the system's buffers, as
// for the disk cache, whose files can be fetched again.
enum class SyncToDisk { Yes, No };

// Every file the programs write whole goes through here. The bytes go to a
// new file of an unpredictable name beside the target (never an existing
// one, never through a link), which gets the mode and is renamed over the
// target: a crash or a kill never leaves a half-written file, and a link
// planted at the target is replaced, never followed. False on failure, with
// errno telling why.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, SyncToDisk sync = SyncToDisk::Yes, mode_t mode = 0644);

// True for the temporary name WriteFileAtomically gives a file when the
// process that wrote it has ended: a host killed while it wrote left it
// behind, and nothing will ever rename it.
bool IsOrphanedTemporaryFile(const QString& fileName);

// The time of the last change of the plain file at path when it holds
// exactly these bytes; nullopt when it holds others or cannot be read. A
// pipe or a device is never waited on.
std::optional<QDateTime> ModifiedIfHolding(const QString& path, const QByteArray& bytes);

// Gives the file the current time as its time of last change. False on failure.
bool MarkModifiedNow(const QString& path);
