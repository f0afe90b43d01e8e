/*
 * Builds a Host over the test services and points its folders into a temporary directory.
 */
#include "WindowHost.h"

#include <QDir>

WindowHost::WindowHost(const ScreenMetrics& screen)
    : platform { messages, network, processes, screen, folder.filePath("ZEL") }
    , host(platform)
{
    // The trailing slash lets folder names be appended directly; the host's folder fields end in
    // one too.
    const QString base = folder.path() + '/';
    QDir().mkpath(base + "data/cache");
    host.dataFolder = base + "data/";
    host.cacheFolder = base + "data/cache/";
    host.baseFolder = base;
    host.hostProgramPath = platform.programFile;
}

bool WindowHost::writePicture(const QString& name, const QImage& picture, const char* format)
{
    return picture.save(folder.filePath(name), format);
}
