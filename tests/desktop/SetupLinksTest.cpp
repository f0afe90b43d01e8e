// The per-user setup, built by cpack from this build, run in a home where
// links were planted at the files it writes: the links are replaced by the
// files, and what they point to stays as it was.
#include "tests/desktop/InstallRun.h"
#include <QFileInfo>
#include <sys/stat.h>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

TEST(SetupLinks, AreReplacedNeverFollowed)
{
    QTemporaryDir packages;
    const RunResult cpack = RunProgram({ "cpack", "--config", qEnvironmentVariable("ZEL_BUILD_DIR") + "/CPackConfig.cmake", "-G",
                                           "STGZ", "-B", packages.path() },
        QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(cpack.exitCode, 0) << cpack.errors.toStdString();
    const QStringList built = QDir(packages.path()).entryList({ "*.sh" }, QDir::Files);
    ASSERT_EQ(built.size(), 1);

    QTemporaryDir home;
    const QString data = home.path() + "/.local/share";
    const QString victim = home.path() + "/.bashrc";
    const QByteArray kept = "the user's own\n";
    WriteFile(victim, kept);
    QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir().mkpath(home.path() + "/.config/autostart");
    const struct {
        QString link;
        QString target;
    } planted[] = {
        { data + "/applications/zel.desktop", victim },
        { data + "/mime/packages/zel.xml", victim },
        { data + "/icons/hicolor/scalable/apps/zel.svg", home.path() + "/.config/autostart/zel.desktop" },
    };
    for (const auto& link : planted) {
        QDir().mkpath(QFileInfo(link.link).path());
        ASSERT_TRUE(QFile::link(link.target, link.link));
    }

    QProcessEnvironment environment = TerminalEnvironment(home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const RunResult setup = RunProgram({ "sh", packages.path() + "/" + built.first(), "/SP-", "/VERYSILENT" }, environment);
    ASSERT_TRUE(setup.finished);
    EXPECT_EQ(setup.exitCode, 0) << setup.errors.toStdString();
    for (const auto& link : planted) {
        SCOPED_TRACE(link.link.toStdString());
        EXPECT_TRUE(S_ISREG(ModeOf(link.link)));
        EXPECT_EQ(ModeOf(link.link) & 07777, 0644u);
    }
    EXPECT_EQ(ReadFile(victim), kept);
    EXPECT_EQ(ModeOf(victim) & 07777, 0600u);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.config/autostart/zel.desktop"));
    EXPECT_TRUE(ReadFile(data + "/applications/zel.desktop").startsWith("[Desktop Entry]"));
    const QString uninstall = home.path() + "/.local/lib/ZEL/uninstall";
    EXPECT_TRUE(S_ISREG(ModeOf(uninstall)));
    EXPECT_EQ(ModeOf(uninstall) & 07777, 0755u);
    EXPECT_TRUE(QDir(data + "/applications").entryList({ ".zel-setup.*" }, QDir::Hidden | QDir::Files).isEmpty());

    const RunResult removed = RunProgram({ "sh", uninstall }, environment);
    EXPECT_EQ(removed.exitCode, 0) << removed.errors.toStdString();
    EXPECT_EQ(ReadFile(victim), kept);
}

}
