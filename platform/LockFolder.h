#pragma once

#include <QString>
#include <optional>

// The folder of this user's lock files ("ZELMutex", the running hosts), the
// same for the host and the loader: the session's runtime folder when it has
// a usable one; otherwise a private folder in the user's data folder named
// with this machine's host name (a home shared by several machines keeps
// their locks apart). Never a folder that other users can write: nullopt
// when there is no such folder.
std::optional<QString> LockFolder();

// The folder at path, made with mode 0700 when it is missing; nullopt unless
// it is a folder (not a link) of this user's own that others cannot enter.
std::optional<QString> PrivateFolder(const QString& path);

// Removes this machine's private lock folder from the user's data folder,
// with the lock files in it, so that the uninstall clean-up can remove the
// data folder. The session's runtime folder is never touched.
void RemoveDataLockFolder();
