#pragma once

#include <QString>

class Host;

// A location is remote when it begins, in any letter case, with "HTTP:",
// "HTTPS:" or "FTP:".
bool IsRemoteLocation(const QString& location);

// Puts the base folder in front of a relative location; remote locations and
// those whose second character is ":" (or, on Linux, that begin with "/")
// stay as written.
QString ResolveLocation(const Host& host, const QString& text);

// A plain file (not a folder, not hidden) exists at that local path; false
// for remote locations.
bool LocalFileExists(const QString& path);

// The text up to and including the last "/" or "\", "" when there is none.
QString FolderOf(const QString& path);

// The internet-connection state.
bool IsOnline(Host& host);
