/*
 * Builds the environment the interpreter tests run in: a host on a platform with recording
 * services and a fixed screen, whose base, data and cache folders lie in a temporary directory.
 * Scripts go straight to parseContent(), and files written by the helpers land in the base folder,
 * where a script can name them without a path.
 */
#include "InterpreterFixture.h"

#include "host/interpreter/parseContent.h"
#include "host/script/Constants.h"
#include <QDir>
#include <QFile>
#include <QImage>

// The platform is built from m_folder and the services, and the host from the platform, so the
// members have to stay declared in that order.
InterpreterTest::InterpreterTest()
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
}

void InterpreterTest::run(const QString& script) { parseContent(m_host, script); }

HostSettings InterpreterTest::settings() const
{
    return HostSettings {
        m_host.frmMain->caption(),
        m_host.frmStartUp->caption(),
        m_host.frmMain->isTopmost(),
        m_host.frmStartUp->isTopmost(),
        m_host.cacheLevel,
        m_host.maskColor.red,
        m_host.maskColor.green,
        m_host.maskColor.blue,
        m_host.moveRestriction,
        m_host.showInTaskbar,
        m_host.clipObjects,
        m_host.loadingImagePath,
        m_host.loadingImageShaped,
        m_host.backgroundMode,
        m_host.clipChildren1.BackColor(),
        m_host.clipChildren1.MaskColor(),
        m_host.clipChildren1.Visible(),
    };
}

void InterpreterTest::writePicture(const QString& name)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    ASSERT_TRUE(picture.save(m_folder.filePath(name), "PNG"));
}

void InterpreterTest::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(m_folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
