/*
 * Points the home, the XDG folders and Qt's platform choice below or at one given folder; it must
 * run before the QApplication is constructed, which reads QT_QPA_PLATFORM.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

void PrepareFuzzEnvironment(const char* home)
{
    const QString folder = QString::fromLocal8Bit(home);
    QDir(folder).mkpath("runtime");
    // The XDG rules want a runtime folder that only its owner can enter.
    QFile::setPermissions(folder + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_DATA_HOME", (folder + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (folder + "/.cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (folder + "/runtime").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZEL_BROWSER_PLUGIN", (folder + "/no-browser-engine.so").toUtf8());
}
