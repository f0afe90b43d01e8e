#pragma once

#include <QString>

// Deletes the entries directly in the folder that are files or links (not
// hidden ones, not subfolders, not pipes, sockets or devices), then the
// folder when that left it empty. A folder that is itself a link is never
// entered: the link is removed, and what it points to stays. Failures are
// ignored.
void RemovePlainFilesAndFolder(const QString& folder);
