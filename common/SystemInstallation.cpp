#include "common/SystemInstallation.h"

#include <QFileInfo>

bool IsSystemInstallation(const QString& programFolder)
{
    return QFileInfo::exists(programFolder + QStringLiteral("/system-package"));
}
