#pragma once

// The per-user setup of this build, as cpack makes it, and other releases
// made from it.
#include "tests/loader/LoaderInstall.h"
#include "tests/loader/ReleaseVersion.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// The per-user setup that cpack builds from this build; empty when none.
inline QString BuildPerUserSetup(const QString& folder)
{
    QProcess cpack;
    cpack.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cpack.start(
        "cpack", { "--config", qEnvironmentVariable("ZEL_BUILD_DIR") + "/CPackConfig.cmake", "-G", "STGZ", "-B", folder });
    if (!cpack.waitForFinished(120000) || cpack.exitCode() != 0)
        return {};
    const QStringList built = QDir(folder).entryList({ "*.sh" }, QDir::Files);
    return built.size() == 1 ? folder + "/" + built.first() : QString();
}

// The setup with its archive's ZEL given another version and, when
// publicKeyFile is not empty, that key file put into its program folder;
// empty on failure. The shell header stays as it is.
inline QByteArray ReleaseOfVersion(
    const QByteArray& setup, quint16 major, quint16 minor, quint16 revision, const QByteArray& publicKeyFile = {})
{
    const QRegularExpressionMatch start = QRegularExpression("tail -n \\+(\\d+) ").match(QString::fromLatin1(setup));
    if (!start.hasMatch())
        return {};
    // The archive begins on that line.
    qsizetype at = 0;
    for (int line = 1; line < start.captured(1).toInt() && at >= 0; ++line)
        at = setup.indexOf('\n', at) + 1;
    QTemporaryDir tree;
    QProcess unpack;
    unpack.setWorkingDirectory(tree.path());
    unpack.start("tar", { "xzf", "-" });
    unpack.write(setup.mid(at));
    unpack.closeWriteChannel();
    if (!unpack.waitForFinished(60000) || unpack.exitCode() != 0)
        return {};
    const QString host = tree.filePath("lib/zel/ZEL");
    const std::optional<QByteArray> released = WithProductVersion(ReadFile(host), major, minor, revision);
    if (!released)
        return {};
    WriteFile(host, *released, true);
    if (!publicKeyFile.isEmpty())
        WriteFile(tree.filePath("lib/zel/ZELLoader.pub"), publicKeyFile);
    QProcess pack;
    pack.setWorkingDirectory(tree.path());
    pack.start("tar", { "czf", "-", "lib", "share" });
    if (!pack.waitForFinished(60000) || pack.exitCode() != 0)
        return {};
    return setup.left(at) + pack.readAllStandardOutput();
}
