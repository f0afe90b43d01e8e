#pragma once

#include <QFileInfo>
#include <QString>

// The running program's own file, links resolved, as the kernel names it;
// unlike QCoreApplication's, it needs no application object.
inline QString OwnProgramFile() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }
