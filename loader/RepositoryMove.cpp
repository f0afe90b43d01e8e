#include "common/Folders.h"
#include "loader/LoaderRun_p.h"
#include "loader/ShellText.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool IsMovableRepository(const QString& name) { return !name.isEmpty() && !name.contains(QLatin1Char('.')); }

// Stops at the first file that cannot be moved, as a failed step would; the
// old folder goes only when it is empty.
void MoveFiles(const QString& oldFolder, const QString& newFolder)
{
    const QDir old(oldFolder);
    for (const QString& name : old.entryList(QDir::Files)) {
        if (!QFile::rename(oldFolder + name, newFolder + name))
            return;
    }
    QDir().rmdir(oldFolder);
}

} // namespace

void MoveRepository(LoaderRun& run)
{
    const QString repository = run.settings.repository;
    EnsureFolder(run.dataFolder + repository);
    // A folder that cannot be made ends the step, before any move.
    if (!QFileInfo(run.dataFolder + repository).isDir())
        return;
    if (repository == run.previousRepository)
        return;
    run.log.WriteLog(QStringLiteral("Repository location has changed. Moving Repository."));
    if (!IsMovableRepository(repository) || !IsMovableRepository(run.previousRepository))
        return;
    const QString oldFolder = EnsureTrailing(run.dataFolder + run.previousRepository, QStringLiteral("/"));
    const QString newFolder = EnsureTrailing(run.dataFolder + repository, QStringLiteral("/"));
    if (QDir(oldFolder).exists())
        MoveFiles(oldFolder, newFolder);
}
