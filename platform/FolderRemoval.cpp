#include "platform/FolderRemoval.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsHidden(const char* name) { return name[0] == '.'; }

// Unlinks the plain files and links of the open folder; the folder is read
// through its descriptor, so a link swapped in for it meanwhile leads
// nowhere else.
void UnlinkPlainEntries(int folderFd)
{
    DIR* folder = fdopendir(folderFd);
    if (!folder) {
        close(folderFd);
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        struct stat status { };
        if (IsHidden(entry->d_name) || fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
            unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}

}

void RemovePlainFilesAndFolder(const QString& folder)
{
    QByteArray path = QFile::encodeName(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    struct stat status { };
    if (lstat(path.constData(), &status) != 0)
        return;
    if (S_ISLNK(status.st_mode)) {
        unlink(path.constData());
        return;
    }
    if (!S_ISDIR(status.st_mode))
        return;
    const int folderFd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return;
    UnlinkPlainEntries(folderFd);
    rmdir(path.constData());
}
