#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A benchmark runs like a test: on the offscreen platform, with a home,
// data folder and runtime folder of its own that go away with it.
inline void PrepareBenchEnvironment(const QTemporaryDir& home)
{
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
