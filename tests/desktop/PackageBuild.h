#pragma once

// The packages of this build, made by cpack as a publisher makes them, and
// what to look for in the trees they lay down.
#include "tests/desktop/InstallRun.h"
#include <QDirIterator>
#include <QFileInfo>

inline QString SourcePath(const QString& relative) { return qEnvironmentVariable("ZEL_SOURCE_DIR") + "/" + relative; }

// Builds one package of this build into the folder; its path, or empty.
inline QString BuildPackage(const QString& generator, const QString& folder)
{
    const QString config = qEnvironmentVariable("ZEL_BUILD_DIR") + "/CPackConfig.cmake";
    const RunResult cpack
        = RunProgram({ "cpack", "--config", config, "-G", generator, "-B", folder }, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(cpack.exitCode, 0) << cpack.errors.toStdString();
    const QStringList built = QDir(folder).entryList({ generator == "DEB" ? "*.deb" : "*.sh" }, QDir::Files);
    return built.size() == 1 ? folder + "/" + built.first() : QString();
}

// Builds the Debian package into the folder and unpacks it into root, where
// its files lie as dpkg would install them below /; the package's path, or
// empty.
inline QString UnpackDebianPackage(const QString& folder, const QString& root)
{
    const QString deb = BuildPackage("DEB", folder);
    if (deb.isEmpty())
        return deb;
    const RunResult unpack = RunProgram({ "dpkg-deb", "-x", deb, root }, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(unpack.exitCode, 0) << unpack.errors.toStdString();
    return unpack.exitCode == 0 ? deb : QString();
}

// The files that only the tests of the examples read.
inline QStringList FixturesIn(const QStringList& tree)
{
    QStringList fixtures;
    for (const QString& path : tree) {
        const QString name = QFileInfo(path).fileName();
        if (name == "expect" || name == "zeltool-events" || name == "zeltool-words")
            fixtures.append(path);
    }
    return fixtures;
}

// Every path below the folder, relative to it, sorted.
inline QStringList TreeOf(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(folder).relativeFilePath(it.next()));
    paths.sort();
    return paths;
}
