#include "host/startup/CachePurge.h"

#include "platform/LocalFiles.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {

constexpr qint64 KeptDays = 5;

bool IsStale(const QFileInfo& file, const QDate& today)
{
    const QDate written = file.fileTime(QFileDevice::FileModificationTime).toLocalTime().date();
    return std::llabs(written.daysTo(today)) > KeptDays;
}

}

void PurgeCache(const QString& cacheFolder, const QDate& today)
{
    // An empty name would list the current folder.
    if (cacheFolder.isEmpty())
        return;
    // Without QDir::Hidden and QDir::System, hidden files and broken links
    // are not listed, as the system's listing leaves them out.
    const QFileInfoList files = QDir(cacheFolder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (IsStale(file, today) || IsOrphanedTemporaryFile(file.fileName()))
            QFile::remove(file.absoluteFilePath());
    }
}
