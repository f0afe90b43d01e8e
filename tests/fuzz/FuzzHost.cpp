/*
 * Sets up a host whose data, cache and Moxlet files lie in one temporary folder, removed with the
 * object.
 */
#include "tests/fuzz/FuzzHost.h"

#include "host/script/Constants.h"
#include <QDir>
#include <QFile>

FuzzHost::FuzzHost()
    : m_platform { m_messages, m_network, m_processes, ScreenMetrics { 1024, 768, 15, 15 }, m_folder.filePath("ZEL") }
    , m_host(m_platform)
{
    RegisterConstants(m_host.store);
    const QString folder = m_folder.path() + '/';
    QDir().mkpath(folder + "data/cache");
    m_host.dataFolder = folder + "data/";
    m_host.cacheFolder = folder + "data/cache/";
    m_host.baseFolder = folder;
    m_host.hostProgramPath = m_platform.programFile;
    // Scripts that include each other end here: at 1 << 20 = 1048576 characters or 200 includes.
    m_host.documentLimits.characters = 1 << 20;
    m_host.documentLimits.includes = 200;
}

QString FuzzHost::write(const QString& name, const QByteArray& bytes)
{
    // The base folder ends in "/", so the name is simply appended.
    const QString path = m_host.baseFolder + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}
