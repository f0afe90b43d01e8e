#pragma once

#include <QString>

// The program folder is a system installation: the system's package laid it
// down and marked it with a file "system-package". Such a folder is the
// package's, whoever runs its programs: it never updates itself, and no
// user's files are written into it.
bool IsSystemInstallation(const QString& programFolder);
