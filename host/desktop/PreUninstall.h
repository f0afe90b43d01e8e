#pragma once

#include <QString>

class Host;

// Deletes the plain files directly inside the folder (not hidden ones, not
// subfolders), then the folder when that left it empty; a folder that is a
// link is removed as a link, never entered. Refuses an empty path, the root
// and a path beginning with ".". Failures are ignored.
void DeleteFolder(const QString& path);

// "-preuninstall": deletes the shortcuts that the uninstall list names, the
// list, the data folder's "Updates" and cache folders, and the data folder
// unless it is the program folder. Nothing is reported.
void PreUninstall(Host& host);
