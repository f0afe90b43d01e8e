// The real ZELLoader against what a planted link, a pipe, an interrupted
// trim or an oversized file in the user's folders would make of it.
#include "loader/UpdateSignature.h"
#include "tests/loader/LoaderInstall.h"
#include "tests/support/TestServers.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString Quoted(const QString& text) { return '"' + text + '"'; }

mode_t ModeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

class LoaderLocalSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        m_install.trust(m_keys.publicKey);
    }
    QByteArray repository() const { return "UPDATEURL=" + m_server.url("/repo").toUtf8() + "\r\n"; }
    // Signed update information offering a release with this setup.
    QByteArray offer(const QByteArray& setup, const QByteArray& entries) const
    {
        const QByteArray body = "#!PUF\r\nVERSION=9.0.0\r\nSERIAL=1\r\nSETUPSHA256=" + Sha256(setup).toHex()
            + "\r\nSETUPSIZE=" + QByteArray::number(setup.size()) + "\r\n" + entries;
        return SignUpdateInfo(body, m_keys.secretKey);
    }

    TestHttpServer m_server;
    KeyPair m_keys = GenerateKeyPair();
    LoaderInstall m_install;
};

// Pipes at the log and at the host's lock "ZELMutex" would each hold the
// loader until someone opened their other end.
TEST_F(LoaderLocalSafetyTest, PipesAtTheLogAndTheLockNeitherHoldTheLoaderNorGetEntries)
{
    QDir().mkpath(m_install.dataFolder());
    const QString lock = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/ZELMutex.lock";
    QFile::remove(lock);
    for (const QString& pipe : { m_install.logPath(), lock })
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const bool ended = m_install.run({ "doc.txt" });
    QFile::remove(lock);
    ASSERT_TRUE(ended);
    EXPECT_EQ(m_install.hostArguments(), QStringList({ "doc.txt" }));
    EXPECT_TRUE(S_ISFIFO(ModeOf(m_install.logPath())));
}

// A 40 MB log of short lines keeps its newest megabyte of whole lines.
TEST_F(LoaderLocalSafetyTest, ALargeLogOfShortLinesKeepsItsNewestLines)
{
    QByteArray old;
    for (int i = 0; old.size() < 40 * 1024 * 1024; ++i)
        old += "line " + QByteArray::number(i) + "\r\n";
    WriteFile(m_install.logPath(), old);
    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    const QByteArray log = ReadFile(m_install.logPath());
    const qsizetype kept = log.indexOf(old.right(20).mid(old.right(20).indexOf("\r\n") + 2));
    ASSERT_GT(kept, 0);
    const qsizetype oldPart = kept + old.right(20).size() - old.right(20).indexOf("\r\n") - 2;
    EXPECT_LE(oldPart, 1048576);
    EXPECT_GT(oldPart, 1048576 - 20);
    EXPECT_TRUE(old.endsWith(log.left(oldPart))) << "whole lines, the newest";
    EXPECT_TRUE(log.startsWith("line ")) << log.left(30).toStdString();
}

// A loader killed while it trimmed the old way left the history in ".org"
// beside a log that holds only newer lines: the history comes back first.
TEST_F(LoaderLocalSafetyTest, AnOrgFileLeftByAnInterruptedTrimIsMergedBack)
{
    WriteFile(m_install.logPath() + ".org", "01/01/27 10:00:00: older one\r\n01/01/27 10:00:01: older two\r\n");
    WriteFile(m_install.logPath(), "01/01/27 10:00:02: newer\r\n");
    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    EXPECT_FALSE(QFileInfo::exists(m_install.logPath() + ".org"));
    const QStringList log = m_install.log();
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log.mid(0, 5), QStringList({ "older one", "older two", "newer", "", "===== Log Started =====" }));
}

TEST_F(LoaderLocalSafetyTest, ASettingsFileOverAMebibyteIsNotRead)
{
    m_install.writeSettings("APPNAME=ZELrec\r\n" + QByteArray(1048576, '#') + "\r\n");
    WriteFile(m_install.programFolder() + "ZELrec", RecordingScript, true);
    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    EXPECT_EQ(m_install.hostArguments(), QStringList({ "doc.txt" }));
    EXPECT_FALSE(m_install.logText().contains(" loaded."));
    EXPECT_EQ(m_install.log().last(), "No updates found, or error occurred. Starting \"ZEL\".");
}

// No entry carries more than 4 KiB of a value or of a file's contents.
TEST_F(LoaderLocalSafetyTest, LongValuesAndContentsAreCutInTheLog)
{
    const QByteArray page(100000, 'p');
    m_server.setRoute(HttpRoute { "/repo/updateinfo.txt", 200, page });
    const QByteArray longName = "a/" + QByteArray(50000, 'n');
    m_install.writeSettings(repository() + "APPNAME=" + longName + "\r\n");
    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    for (const QString& entry : m_install.logText().split("\r\n\r\n" + QString(4096, 'p')))
        EXPECT_LT(entry.size(), 8192);
    const QString text = m_install.logText();
    EXPECT_TRUE(text.contains("Contents follow:\r\n\r\n" + QString(4096, 'p') + " [cut at 4096 of 100000 bytes]\r\n\r\n\r\n"));
    EXPECT_TRUE(text.contains("Refused APPNAME=\"a/" + QString(4094, 'n') + " [cut at 4096 of 50002 bytes]\": "));
    for (const QString& line : text.split("\r\n"))
        EXPECT_LT(line.toUtf8().size(), 4096 + 200) << line.left(80).toStdString();
}

struct AppNameRow {
    const char* name;
    QString appName;
    QString reason;
};

TEST_F(LoaderLocalSafetyTest, AppNameNeverNamesTheLoaderTheUninstallOrZeltool)
{
    const QString folder = m_install.programFolder();
    ASSERT_TRUE(QFile::link(m_install.loaderFile(), folder + "host"));
    WriteFile(folder + "uninstall", "#!/bin/sh\n", true);
    WriteFile(folder + "zeltool", "#!/bin/sh\n", true);
    const std::vector<AppNameRow> rows = {
        { "the loader", "ZELLoader", "it names the loader itself" },
        { "a link to the loader", "host", "it names the loader itself" },
        { "the uninstall", "uninstall", "it names the setup's uninstall" },
        { "zeltool", "zeltool", "it names zeltool" },
    };
    for (const AppNameRow& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(m_install.logPath());
        QFile::remove(folder + "ZEL.args");
        m_install.writeSettings("APPNAME=" + row.appName.toUtf8() + "\r\n");
        ASSERT_TRUE(m_install.run({ "doc.txt" }));
        EXPECT_EQ(m_install.hostArguments(), QStringList({ "doc.txt" }));
        EXPECT_TRUE(m_install.log().contains("Refused APPNAME=" + Quoted(row.appName) + ": " + row.reason + "; keeping \"ZEL\"."))
            << m_install.logText().toStdString();
        EXPECT_EQ(m_install.log().last(), "No updates found, or error occurred. Starting \"ZEL\".");
    }
}

// Links at the settings file and at the setup's path in the repository are
// replaced by the files; what they point to stays as it was.
TEST_F(LoaderLocalSafetyTest, LinksAtTheSettingsAndTheSetupAreReplaced)
{
    const QByteArray setup = RecordingScript + "# the new release\n";
    m_server.setRoute(HttpRoute { "/repo/updateinfo.txt", 200,
        offer(setup, "SETUPURL=" + m_server.url("/setup/ZELSetup.sh").toUtf8() + "\r\nHISTORYCOUNT=7\r\n") });
    m_server.setRoute(HttpRoute { "/setup/ZELSetup.sh", 200, setup });
    const QString kept = m_install.homeFolder() + "kept.set";
    WriteFile(kept, repository());
    QDir().mkpath(m_install.dataFolder() + "Updates");
    ASSERT_TRUE(QFile::link(kept, m_install.settingsPath()));
    const QString victim = m_install.homeFolder() + "victim";
    WriteFile(victim, "the user's file\n");
    QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString setupPath = m_install.dataFolder() + "Updates/ZELSetup.sh";
    ASSERT_TRUE(QFile::link(victim, setupPath));

    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    EXPECT_EQ(RecordedArguments(setupPath, 10000), QStringList({ "/SP-", "/VERYSILENT", "/pars=doc.txt" }))
        << m_install.logText().toStdString();
    EXPECT_EQ(ReadFile(victim), "the user's file\n");
    EXPECT_EQ(ModeOf(victim) & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(ModeOf(setupPath)));
    EXPECT_EQ(ModeOf(setupPath) & 07777, 0700u);
    EXPECT_EQ(ReadFile(kept), repository());
    EXPECT_TRUE(S_ISREG(ModeOf(m_install.settingsPath())));
    EXPECT_TRUE(ReadFile(m_install.settingsPath()).contains("\r\nHISTORYCOUNT=7\r\n"));
}

}
