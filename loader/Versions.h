#pragma once

#include <QString>

// The product version embedded in a program file as "major.minor.revision";
// "0.0.0" when the file holds none or cannot be read.
QString GetFileVersion(const QString& path);

// Thirteen characters that order versions by their first three fields:
// four digits each for the first two, five for the third.
QString VersionKey(const QString& version);

// The offered version is above the installed one in its first three fields.
bool IsNewerVersion(const QString& offered, const QString& installed);
