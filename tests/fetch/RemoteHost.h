#pragma once

#include "tests/fetch/TestHost.h"
#include "tests/support/TestServers.h"
#include <QBuffer>
#include <QImage>

inline QByteArray PngBytes(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One run of the host over a cache folder that outlives it, as the disk
// cache outlives the process. Online unless the test says otherwise.
struct RemoteHost : TestHost {
    explicit RemoteHost(const QString& cacheFolder, int32_t cacheLevel = 1)
    {
        host.cacheFolder = cacheFolder;
        host.cacheLevel = cacheLevel;
        host.baseFolder = moxletFolder();
        network.setOnline(true);
        // Short enough that a test of a failing server ends soon.
        host.Inet1.setTimeouts(5, 5);
    }
};

// A cache folder for a sequence of runs, with "/" at its end as start-up
// leaves it.
struct CacheFolder {
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir m_dir;
};
