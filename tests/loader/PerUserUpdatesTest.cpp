// Updates in a row through the real per-user setup: each release installed
// by the loader of the one before, verified with the publisher's key that
// the setups keep, or replace when they bring a key of their own.
#include "loader/PublisherKey.h"
#include "loader/Versions.h"
#include "tests/loader/LoaderServer.h"
#include "tests/loader/PerUserSetup.h"
#include "tests/support/RunningProgram.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

QString Quoted(const QString& text) { return '"' + text + '"'; }

class PerUserUpdatesTest : public LoaderServerTest {
protected:
    QString programFolder() const { return m_home.filePath(".local/lib/ZEL/"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_DATA_HOME", m_home.filePath(".local/share"));
        environment.remove("ZEL_TRANSFER_MODULE");
        return environment;
    }

    bool runToEnd(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The host the setup starts after installing holds the lock that makes
    // the next pass skip its check: it is ended, and waited for.
    void endStartedHost() const
    {
        const std::optional<RunningProgram> host = WaitForProgram(programFolder() + "ZEL");
        ASSERT_TRUE(host.has_value());
        kill(host->pid, SIGKILL);
        for (int i = 0; i < 500 && kill(host->pid, 0) == 0; ++i)
            QThread::msleep(10);
    }

    // One pass of the installed loader that installs the offered release.
    void updateTo(const QString& version, const QByteArray& setup, qint64 serial)
    {
        const QString setupUrl = m_server.url("/setup/zel-setup-" + version + ".sh");
        serve("/repo1/updateinfo.txt", m_publisher.info(version, setup, "SETUPURL=" + setupUrl.toUtf8() + "\r\n", serial));
        serve("/setup/zel-setup-" + version + ".sh", setup);
        QFile::remove(logPath());
        ASSERT_TRUE(runToEnd(programFolder() + "ZELLoader", { m_document }));
        endStartedHost();
        const QStringList log = LogMessages(logPath());
        EXPECT_TRUE(log.contains("UpdateInfo at " + Quoted(m_server.url("/repo1/updateinfo.txt")) + " is verified."))
            << ReadFile(logPath()).toStdString();
        EXPECT_TRUE(log.contains("Setup at " + Quoted(setupUrl) + " has the size and SHA-256 its update information names."));
        EXPECT_EQ(log.value(log.size() - 1), "Done.");
        EXPECT_EQ(GetFileVersion(programFolder() + "ZEL"), version);
    }

    QString logPath() const { return m_home.filePath(".local/share/ZEL/ZELLoader.log"); }

    QTemporaryDir m_home;
    QTemporaryDir m_packages;
    QString m_document;
};

TEST_F(PerUserUpdatesTest, EachReleaseInstallsTheNextWithTheKeyItKept)
{
    const QString built = BuildPerUserSetup(m_packages.path());
    ASSERT_FALSE(built.isEmpty());
    const QByteArray setup = ReadFile(built);
    const QByteArray first = ReleaseOfVersion(setup, 1, 0, 0);
    const QByteArray second = ReleaseOfVersion(setup, 1, 1, 0);
    const QByteArray third = ReleaseOfVersion(setup, 1, 2, 0);
    const KeyPair nextKeys = GenerateKeyPair();
    const QByteArray fourth = ReleaseOfVersion(setup, 1, 3, 0, PublisherKeyFileText(nextKeys.publicKey));
    ASSERT_FALSE(first.isEmpty() || second.isEmpty() || third.isEmpty() || fourth.isEmpty());
    QTemporaryDir documents;
    m_document = documents.filePath("doc.jub");
    WriteFile(m_document, "moxlet.zel\r\n");
    WriteFile(documents.filePath("moxlet.zel"), "TITLE 'Updated'\r\n");

    // 1.0.0 as a user installs it, with the publisher's key beside it.
    WriteFile(m_packages.filePath("first.sh"), first, true);
    ASSERT_TRUE(runToEnd(m_packages.filePath("first.sh"), { "/VERYSILENT" }));
    const QByteArray key = PublisherKeyFileText(m_publisher.publicKey());
    WriteFile(programFolder() + "ZELLoader.pub", key);
    WriteFile(m_home.filePath(".local/share/ZEL/ZELLoader.set"), repositories());
    ASSERT_EQ(GetFileVersion(programFolder() + "ZEL"), "1.0.0");

    updateTo("1.1.0", second, 2);
    EXPECT_EQ(ReadFile(programFolder() + "ZELLoader.pub"), key);
    updateTo("1.2.0", third, 3);
    EXPECT_EQ(ReadFile(programFolder() + "ZELLoader.pub"), key);
    // A setup that brings its own key file replaces the kept one.
    updateTo("1.3.0", fourth, 4);
    EXPECT_EQ(ReadFile(programFolder() + "ZELLoader.pub"), PublisherKeyFileText(nextKeys.publicKey));
}

} // namespace
