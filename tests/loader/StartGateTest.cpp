// The host started at a start gate while the real ZELLoader checks for an
// update: let through when no update comes, ended before a setup runs, ended
// with a loader that dies; and the real ZEL at a gate of its own.
#include "tests/loader/LoaderInstall.h"
#include "tests/loader/LoaderServer.h"

#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A stand-in host that marks its start ("pid" with its process id) before
// the gate and its run ("ran") after it; without a gate it only runs.
const QByteArray GatedHostScript = "#!/bin/sh\n"
                                   "d=$(dirname \"$0\")\n"
                                   "if [ -n \"$ZEL_START_GATE\" ]; then\n"
                                   "  echo $$ > \"$d/pid.tmp\" && mv \"$d/pid.tmp\" \"$d/pid\"\n"
                                   "  [ -n \"$(head -c1 /proc/self/fd/$ZEL_START_GATE)\" ] || exit 0\n"
                                   "  echo gated > \"$d/ran\"\n"
                                   "else\n"
                                   "  echo ungated > \"$d/ran\"\n"
                                   "fi\n";

bool WaitFor(const std::function<bool()>& condition, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(10);
    return condition();
}

bool IsRunning(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

class StartGateTest : public LoaderServerTest {
protected:
    void SetUp() override
    {
        LoaderServerTest::SetUp();
        WriteFile(m_install.programFolder() + "ZEL", GatedHostScript, true);
        m_install.trust(m_publisher.publicKey());
        m_install.writeSettings(repositories());
    }
    QString mark(const QString& name) const { return m_install.programFolder() + name; }
    long heldPid() const { return ReadFile(mark("pid")).trimmed().toLong(); }

    LoaderInstall m_install;
};

TEST_F(StartGateTest, ARepositoryWithoutAnUpdateLetsTheHeldHostThrough)
{
    serve("/repo1/updateinfo.txt", m_publisher.info("0.0.0", "setup", ""));
    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(mark("ran")); }, 10000)) << m_install.logText().toStdString();
    EXPECT_EQ(ReadFile(mark("ran")), "gated\n");
    EXPECT_EQ(m_install.log().last(), "No updates found, or error occurred. Starting \"ZEL\".");
}

TEST_F(StartGateTest, AHostThatCannotStartAtTheGateIsLoggedWhereTheStartIs)
{
    serve("/repo1/updateinfo.txt", m_publisher.info("0.0.0", "setup", ""));
    ASSERT_TRUE(QFile::remove(m_install.programFolder() + "ZEL"));
    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    const QStringList log = m_install.log();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.value(log.size() - 2), "No updates found, or error occurred. Starting \"ZEL\".");
    EXPECT_EQ(log.last(), "Could not start \"" + m_install.programFolder() + "ZEL\".");
}

TEST_F(StartGateTest, AVerifiedUpdateEndsTheHeldHostBeforeTheSetupRuns)
{
    // The setup records whether the held host still lives when it starts.
    const QByteArray setup = "#!/bin/sh\nd=" + m_install.programFolder().toUtf8()
        + "\nif kill -0 \"$(cat \"$d/pid\")\" 2>/dev/null; then echo alive; else echo ended; fi > \"$d/setup-saw\"\n";
    const QString setupUrl = m_server.url("/setup/ZELSetup.sh");
    serve("/repo1/updateinfo.txt", m_publisher.info("9.0.0", setup, "SETUPURL=" + setupUrl.toUtf8() + "\r\n"));
    // The held host reaches its gate well before the setup arrives.
    HttpRoute slowSetup { "/setup/ZELSetup.sh", 200, setup };
    slowSetup.delaySeconds = 0.5;
    m_server.setRoute(slowSetup);
    ASSERT_TRUE(m_install.run({ "doc.txt" }));
    ASSERT_TRUE(QFileInfo::exists(mark("pid"))) << "the host was not started at the gate";
    EXPECT_EQ(ReadFile(mark("setup-saw")), "ended\n") << m_install.logText().toStdString();
    EXPECT_FALSE(IsRunning(heldPid()));
    EXPECT_FALSE(QFileInfo::exists(mark("ran")));
    EXPECT_FALSE(m_install.logText().contains("No updates found, or error occurred."));
}

// A held host that ends on its own before the check is done (a display it
// cannot open, say) leaves the loader to finish its pass all the same.
TEST_F(StartGateTest, AHeldHostThatEndsBeforeItsGateOpensLeavesTheLoaderWhole)
{
    WriteFile(m_install.programFolder() + "ZEL", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid\"\nexit 0\n", true);
    HttpRoute slow { "/repo1/updateinfo.txt", 200, m_publisher.info("0.0.0", "setup", "") };
    slow.delaySeconds = 0.5;
    m_server.setRoute(slow);
    ASSERT_TRUE(m_install.run({ "doc.txt" })) << "the loader did not end normally";
    EXPECT_TRUE(QFileInfo::exists(mark("pid")));
    EXPECT_EQ(m_install.log().last(), "No updates found, or error occurred. Starting \"ZEL\".");
}

TEST_F(StartGateTest, ALoaderKilledDuringTheCheckLeavesNoHostRunning)
{
    HttpRoute slow { "/repo1/updateinfo.txt", 200, m_publisher.info("0.0.0", "setup", "") };
    slow.delaySeconds = 2;
    m_server.setRoute(slow);
    QProcess loader;
    loader.setProcessEnvironment(m_install.environment());
    loader.start(m_install.loaderFile(), { "doc.txt" });
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(mark("pid")); }, 10000));
    ::kill(static_cast<pid_t>(loader.processId()), SIGKILL);
    ASSERT_TRUE(loader.waitForFinished(10000));
    EXPECT_TRUE(WaitFor([&] { return !IsRunning(heldPid()); }, 10000));
    QThread::msleep(100);
    EXPECT_FALSE(QFileInfo::exists(mark("ran")));
}

// The real host, without a display to show on and without words: a host
// that goes on says so ("no command line") and ends with 1.
struct HostRun {
    int exitCode = -1;
    QByteArray errors;
};

HostRun RunHost(const QString& gateValue, const std::function<void()>& whileHeld = {})
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZEL_START_GATE", gateValue);
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(BuildBin + "ZEL", {});
    if (whileHeld)
        whileHeld();
    host.waitForFinished(30000);
    return { host.exitCode(), host.readAllStandardError() };
}

TEST(HostStartGateTest, TheRealHostWaitsAtItsGateAndEndsQuietlyWhenItCloses)
{
    for (const bool letThrough : { true, false }) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        const int inherited = ::dup(ends[0]);
        ::close(ends[0]);
        const HostRun run = RunHost(QString::number(inherited), [&] {
            ::close(inherited);
            QThread::msleep(300);
            if (letThrough) {
                ASSERT_EQ(::write(ends[1], "g", 1), 1);
            }
            ::close(ends[1]);
        });
        if (letThrough) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_FALSE(run.errors.isEmpty());
        } else {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        }
    }
}

TEST(HostStartGateTest, AGateThatNamesNoPipeEndsTheHostWithAClearMessage)
{
    for (const QString& value : { QString("x"), QString("987"), QString("-3"), QString("") }) {
        const HostRun run = RunHost(value);
        EXPECT_EQ(run.exitCode, 1) << value.toStdString();
        EXPECT_TRUE(run.errors.startsWith("ZEL: ZEL_START_GATE is \"" + value.toUtf8() + "\", which names no pipe\n"))
            << value.toStdString() << ": " << run.errors.toStdString();
    }
}

} // namespace
