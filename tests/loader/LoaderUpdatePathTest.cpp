// The update path of the real ZELLoader where users meet it: a network that
// does not answer, a system installation, replayed update files, a host
// whose version reads oddly, repositories that cannot be made, error pages,
// a trickling setup server, no display and the questions --help and
// --version.
#include "tests/loader/LoaderInstall.h"
#include "tests/loader/LoaderServer.h"
#include "tests/loader/ReleaseVersion.h"

#include <QImage>
#include <QProcess>
#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString Quoted(const QString& text) { return '"' + text + '"'; }

const QString DeadlinePassed = "Update check took longer than 3 seconds; starting the host.";

bool Contains(const QStringList& log, const QString& prefix)
{
    return std::any_of(log.begin(), log.end(), [&](const QString& m) { return m.startsWith(prefix); });
}

// A web server on 127.0.0.1 that accepts connections (the kernel completes
// them) and never answers.
class BlackHole {
public:
    BlackHole()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_socket, 16) != 0
            || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~BlackHole() { close(m_socket); }
    BlackHole(const BlackHole&) = delete;
    BlackHole& operator=(const BlackHole&) = delete;

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

struct Finished {
    bool ended = false;
    int exitCode = -1;
    QByteArray output;
};

Finished RunLoader(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess loader;
    loader.setProcessEnvironment(environment);
    loader.start(program, arguments);
    const bool ended = loader.waitForFinished(60000) && loader.exitStatus() == QProcess::NormalExit;
    return { ended, loader.exitCode(), loader.readAllStandardOutput() + loader.readAllStandardError() };
}

TEST(LoaderUpdateDeadlineTest, ARepositoryThatAcceptsAndNeverAnswersHoldsTheCheckForThreeSecondsInAll)
{
    BlackHole first;
    BlackHole second;
    ASSERT_GT(first.port(), 0);
    LoaderInstall install;
    install.trust(GenerateKeyPair().publicKey);
    install.writeSettings("UPDATEURL=" + first.url("/repo").toUtf8() + "|" + second.url("/repo").toUtf8() + "\r\n");
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
    const QStringList log = install.log();
    // The first request takes the whole deadline; the second is never made.
    EXPECT_TRUE(
        Contains(log, "Failed to load UpdateInfo from " + Quoted(first.url("/repo/updateinfo.txt")) + ". Error code: 28 ("))
        << install.logText().toStdString();
    EXPECT_FALSE(Contains(log, "Failed to load UpdateInfo from " + Quoted(second.url("/repo/updateinfo.txt"))));
    const qsizetype deadline = log.indexOf(DeadlinePassed);
    ASSERT_GE(deadline, 0) << install.logText().toStdString();
    EXPECT_EQ(log.mid(deadline + 1), QStringList({ "No updates found, or error occurred. Starting \"ZEL\"." }));
}

TEST(LoaderUpdateDeadlineTest, ASilentNameResolverAndABlackHoleShareOneDeadline)
{
    QProcess probe;
    probe.start("unshare", { "-rnm", "true" });
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        GTEST_SKIP() << "no user, network and mount namespaces here";
    LoaderInstall install;
    install.trust(GenerateKeyPair().publicKey);
    // Names resolve through a resolver that never answers; 127.0.0.1:8080
    // accepts and never answers (tests/loader/silent_network.sh).
    install.writeSettings("UPDATEURL=http://updates.zel.test/download|http://127.0.0.1:8080/download\r\n");
    QTemporaryDir work;
    const Finished run = RunLoader("unshare",
        { "-rnm", qEnvironmentVariable("ZEL_SOURCE_DIR") + "/tests/loader/silent_network.sh", work.path(), install.loaderFile(),
            "doc.txt" },
        install.environment());
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" })) << run.output.toStdString();
    const QStringList log = install.log();
    EXPECT_TRUE(
        Contains(log, "Failed to load UpdateInfo from \"http://updates.zel.test/download/updateinfo.txt\". Error code: 28 ("))
        << install.logText().toStdString();
    EXPECT_FALSE(Contains(log, "Failed to load UpdateInfo from \"http://127.0.0.1:8080/download/updateinfo.txt\""));
    EXPECT_TRUE(log.contains(DeadlinePassed)) << install.logText().toStdString();
    EXPECT_EQ(log.last(), "No updates found, or error occurred. Starting \"ZEL\".");
}

TEST_F(LoaderServerTest, ARepositoryThatAnswersInTimeIsNotCutByTheDeadline)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories());
    HttpRoute slow { "/repo1/updateinfo.txt", 200, m_publisher.info("0.0.0", "setup", "HISTORYCOUNT=4\r\n") };
    slow.delaySeconds = 1.5;
    m_server.setRoute(slow);
    ASSERT_TRUE(install.run({ "doc.txt" }));
    const QStringList log = install.log();
    EXPECT_TRUE(log.contains("UpdateInfo at " + Quoted(m_server.url("/repo1/updateinfo.txt")) + " is verified."))
        << install.logText().toStdString();
    EXPECT_FALSE(log.contains(DeadlinePassed));
    EXPECT_TRUE(ReadFile(install.settingsPath()).contains("\r\nHISTORYCOUNT=4\r\n"));
}

TEST_F(LoaderServerTest, ASystemInstallationAsksNoRepositoryWhoeverRunsIt)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories() + "REPOSITORY=Elsewhere\r\n");
    WriteFile(install.programFolder() + "system-package", "");
    serve("/repo1/updateinfo.txt", m_publisher.info("9.0.0", "setup", ""));
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
    EXPECT_EQ(m_server.count("GET /repo1/updateinfo.txt"), 0);
    const QStringList log = install.log();
    const qsizetype marked = log.indexOf("This is a system installation; updates come from the system's packages.");
    ASSERT_GE(marked, 0) << install.logText().toStdString();
    // It goes straight on to the start of the host: no repository moves.
    EXPECT_EQ(log.mid(marked + 1), QStringList({ "No updates found, or error occurred. Starting \"ZEL\"." }));
}

struct SerialRow {
    const char* name;
    qint64 served; // 0: the file carries no serial
    QString refusal; // "" when the file is applied
    qint64 keptAfter;
};

TEST_F(LoaderServerTest, AnUpdateFileOlderThanOneAppliedIsRefused)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories());
    const QString url = m_server.url("/repo1/updateinfo.txt");
    const QString notVerified = "UpdateInfo at " + Quoted(url) + " is not verified: ";
    // One installation across passes, in this order.
    const std::vector<SerialRow> rows = {
        { "first file", 1700000000, "", 1700000000 },
        { "replayed older file", 1600000000, notVerified + "it is older than one already applied", 1700000000 },
        { "file made before serials", 0, notVerified + "it carries no SERIAL", 1700000000 },
        { "the same file again", 1700000000, "", 1700000000 },
        { "newer file", 1800000000, "", 1800000000 },
    };
    for (const SerialRow& row : rows) {
        QFile::remove(install.logPath());
        const QByteArray mirror = "UPDATEFILE=from-" + QByteArray::number(row.served) + ".txt\r\n";
        serve("/repo1/updateinfo.txt",
            row.served > 0 ? m_publisher.info("0.0.0", "setup", mirror, row.served)
                           : m_publisher.infoWithoutSerial("0.0.0", "setup", mirror));
        const QByteArray settingsBefore = ReadFile(install.settingsPath());
        ASSERT_TRUE(install.run({ "doc.txt" })) << row.name;
        const QStringList log = install.log();
        if (row.refusal.isEmpty()) {
            EXPECT_TRUE(log.contains("UpdateInfo at " + Quoted(url) + " is verified.")) << row.name;
            EXPECT_TRUE(ReadFile(install.settingsPath()).contains("\r\n" + mirror)) << row.name;
        } else {
            EXPECT_TRUE(Contains(log, row.refusal)) << row.name << "\n" << install.logText().toStdString();
            EXPECT_FALSE(Contains(log, "Saving ")) << row.name;
            EXPECT_EQ(ReadFile(install.settingsPath()), settingsBefore) << row.name;
        }
        EXPECT_EQ(ReadFile(install.dataFolder() + "ZELLoader.serial").trimmed(), QByteArray::number(row.keptAfter)) << row.name;
        EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" })) << row.name;
        QFile::remove(install.programFolder() + "ZEL.args");
        // Each pass asks the same file again.
        install.writeSettings(repositories());
    }
}

TEST_F(LoaderServerTest, AHostVersionWithANegativeFieldFetchesNothingWithoutAnOffer)
{
    LoaderInstall install;
    // The real host with a version whose last field reads as -1, which makes
    // even an empty offer look newer; the stand-in is started.
    const std::optional<QByteArray> odd = WithProductVersion(ReadFile(BuildBin + "ZEL"), 0, 0, 65535);
    ASSERT_TRUE(odd.has_value());
    WriteFile(install.programFolder() + "ZEL", *odd, true);
    WriteFile(install.programFolder() + "ZELrec", RecordingScript, true);
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories() + "APPNAME=ZELrec\r\nSETUPURL=" + m_server.url("/setup/s.sh").toUtf8() + "\r\n");
    // Verified, but it offers no version.
    serve("/repo1/updateinfo.txt", m_publisher.sign("#!PUF\r\nSERIAL=1\r\nHISTORYCOUNT=2\r\n"));
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments("ZELrec"), QStringList({ "doc.txt" })) << install.logText().toStdString();
    EXPECT_FALSE(install.logText().contains("A new version has been detected"));
    EXPECT_EQ(m_server.count("GET /setup/s.sh"), 0);
    EXPECT_EQ(install.log().last(), "No updates found, or error occurred. Starting \"ZELrec\".");
}

TEST_F(LoaderServerTest, WithoutAKeyTheRepositoryStillMovesAndNoRepositoryIsAsked)
{
    LoaderInstall install;
    install.writeSettings(repositories() + "REPOSITORY=Fresh\r\n");
    WriteFile(install.dataFolder() + "Updates/kept.sh", "kept");
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
    EXPECT_EQ(m_server.count("GET /repo1/updateinfo.txt"), 0);
    const QStringList log = install.log();
    const qsizetype noKey = log.indexOf("No update key configured; updates are not installed.");
    ASSERT_GE(noKey, 0) << install.logText().toStdString();
    EXPECT_EQ(log.mid(noKey + 1),
        QStringList(
            { "Repository location has changed. Moving Repository.", "No updates found, or error occurred. Starting \"ZEL\"." }));
    EXPECT_EQ(ReadFile(install.dataFolder() + "Fresh/kept.sh"), "kept");
    EXPECT_FALSE(QFileInfo::exists(install.dataFolder() + "Updates"));
}

TEST_F(LoaderServerTest, ARepositoryFolderThatCannotBeMadeEndsTheStepBeforeAnyMove)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories() + "REPOSITORY=Fresh\r\n");
    WriteFile(install.dataFolder() + "Fresh", "a file where the folder would be");
    WriteFile(install.dataFolder() + "Updates/kept.sh", "kept");
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
    EXPECT_FALSE(install.log().contains("Repository location has changed. Moving Repository."))
        << install.logText().toStdString();
    EXPECT_EQ(ReadFile(install.dataFolder() + "Updates/kept.sh"), "kept");
}

TEST_F(LoaderServerTest, AnErrorPageLargerThanTheSetupIsLoggedWithItsStatus)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories());
    const QString setupUrl = m_server.url("/setup/ZELSetup.sh");
    serve("/repo1/updateinfo.txt", m_publisher.info("9.0.0", "small setup", "SETUPURL=" + setupUrl.toUtf8() + "\r\n"));
    serve("/setup/ZELSetup.sh", QByteArray(64 * 1024, 'e'), 404);
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_TRUE(install.log().contains("Error downloading " + Quoted(setupUrl) + ". HTTP response code: 404"))
        << install.logText().toStdString();
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
}

TEST_F(LoaderServerTest, ASetupServerTricklingBelowTheBudgetsRateIsCutOff)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories());
    const QByteArray setup(1024 * 1024, 'x');
    const QString setupUrl = m_server.url("/setup/ZELSetup.sh");
    serve("/repo1/updateinfo.txt", m_publisher.info("9.0.0", setup, "SETUPURL=" + setupUrl.toUtf8() + "\r\n"));
    // 8 KiB a second: well above the old floor of 1 KiB, half the budget's.
    HttpRoute trickle { "/setup/ZELSetup.sh", 200, setup };
    trickle.pieceBytes = 2048;
    trickle.intervalSeconds = 0.25;
    m_server.setRoute(trickle);
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_TRUE(install.log().contains("Error downloading " + Quoted(setupUrl)
        + ". Error code: 28 (The transfer moved less than 16384 bytes a second over 30 seconds)"))
        << install.logText().toStdString();
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
}

struct DisplayRow {
    const char* name;
    const char* display; // nullptr: not set
};

TEST(LoaderWithoutDisplayTest, ThePassRunsWithoutADisplayAndSkipsTheSplash)
{
    const std::vector<DisplayRow> rows = {
        { "no display at all", nullptr },
        { "a display that cannot be opened", ":999" },
    };
    for (const DisplayRow& row : rows) {
        LoaderInstall install;
        QImage splash(20, 10, QImage::Format_RGB32);
        splash.fill(Qt::blue);
        ASSERT_TRUE(splash.save(install.programFolder() + "start.png"));
        install.writeSettings("STARTSPLASH=start.png\r\nUPDATEURL=http://127.0.0.1:9/none\r\n");
        install.trust(GenerateKeyPair().publicKey);
        QProcessEnvironment environment = install.environment();
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(name);
        if (row.display)
            environment.insert("DISPLAY", row.display);
        const Finished run = RunLoader(install.loaderFile(), { "doc.txt" }, environment);
        ASSERT_TRUE(run.ended) << row.name << "\n" << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << row.name;
        EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" })) << row.name;
        const QStringList log = install.log();
        EXPECT_EQ(log.value(0), "===== Log Started =====") << row.name;
        EXPECT_TRUE(Contains(log, "Failed to load UpdateInfo from \"http://127.0.0.1:9/none/updateinfo.txt\".")) << row.name;
        EXPECT_EQ(log.last(), "No updates found, or error occurred. Starting \"ZEL\".") << row.name;
    }
}

struct QuestionRow {
    const char* word;
    QByteArray printedStart;
};

TEST(LoaderQuestionsTest, HelpAndVersionAloneAnswerOnStandardOutput)
{
    const std::vector<QuestionRow> rows = {
        { "--help", "usage: ZELLoader [WORD...]\n" },
        { "--version", "ZELLoader " ZEL_PROJECT_VERSION "\n" },
    };
    for (const QuestionRow& row : rows) {
        LoaderInstall install;
        QProcess loader;
        loader.setProcessEnvironment(install.environment());
        loader.start(install.loaderFile(), { row.word });
        ASSERT_TRUE(loader.waitForFinished(30000)) << row.word;
        EXPECT_EQ(loader.exitCode(), 0) << row.word;
        EXPECT_TRUE(loader.readAllStandardOutput().startsWith(row.printedStart)) << row.word;
        // A question is no pass: nothing logged, no host started.
        EXPECT_FALSE(QFileInfo::exists(install.logPath())) << row.word;
        EXPECT_EQ(install.hostArguments("ZEL", 0), std::nullopt) << row.word;
    }
    // With other words they are the host's words.
    LoaderInstall install;
    ASSERT_TRUE(install.run({ "--help", "doc.txt" }));
    EXPECT_EQ(install.hostArguments(), QStringList({ "--help", "doc.txt" }));
}

} // namespace
