// The real ZELLoader in a program folder of its own, with a stand-in host
// and setup that record their arguments, a temporary home and a real HTTP
// server on 127.0.0.1 serving update information and setups.
#include "loader/UpdateSignature.h"
#include "platform/NamedMutex.h"
#include "tests/loader/LoaderInstall.h"
#include "tests/loader/LoaderServer.h"
#include "tests/loader/PerUserSetup.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TestServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace {

QString Quoted(const QString& text) { return '"' + text + '"'; }

TEST(LoaderProcessTest, AFirstPassLogsEveryStepAndStartsTheHost)
{
    LoaderInstall install;
    // Without a key the loader would log that none is configured and make no request, and the two
    // failure messages expected below would be missing.
    install.trust(GenerateKeyPair().publicKey);
    ASSERT_TRUE(install.run({ "a.txt", "-x:5" }));
    ASSERT_EQ(install.hostArguments(), QStringList({ "a.txt", "-x:5" }));
    const QStringList log = install.log();
    const QStringList repositories = QStringLiteral(ZEL_DEFAULT_UPDATE_URLS).split('|');
    // Five messages about the start and the settings, one failure for each of two default
    // repositories, and the final decision make eight. The size is asserted first because the
    // lines below index into the list.
    ASSERT_EQ(log.size(), 8) << install.logText().toStdString();
    EXPECT_EQ(log[0], "===== Log Started =====");
    EXPECT_EQ(log[1], "Started with \"a.txt -x:5\"");
    EXPECT_EQ(log[2], "AppData folder set to " + Quoted(install.dataFolder()));
    EXPECT_EQ(log[3], "Repository set to " + Quoted(install.dataFolder() + "Updates"));
    EXPECT_EQ(log[4], Quoted(install.settingsPath()) + " does not exist, using defaults.");
    for (int i = 0; i < 2; ++i) {
        const QString failed = "Failed to load UpdateInfo from " + Quoted(repositories[i] + "/updateinfo.txt") + ". Error code: ";
        EXPECT_TRUE(log[5 + i].startsWith(failed)) << log[5 + i].toStdString();
        // The failure must carry a real error code. The blank after the 0 limits the check to the
        // code 0 itself.
        EXPECT_FALSE(log[5 + i].startsWith(failed + "0 ")) << log[5 + i].toStdString();
    }
    EXPECT_EQ(log[7], "No updates found, or error occurred. Starting \"ZEL\".");
    EXPECT_TRUE(QFileInfo(install.dataFolder() + "Updates").isDir());
}

// Pairs a command line with two views of it: startedWith is the joined text in the log,
// hostArguments the words that reach the host.
struct CommandLineRow {
    const char* name;
    QStringList arguments;
    QString loaderSubfolder;
    QString startedWith;
    QStringList hostArguments;
};

TEST(LoaderProcessTest, TheHostReceivesThePassThroughWords)
{
    // The words are joined with blanks, so "a", "" and "b" become "a  b", and the two adjacent
    // blanks end what the host receives after "a". The IDE switch is logged but not passed on; in
    // that row the loader sits one folder below the host.
    const std::vector<CommandLineRow> rows = {
        { "run from the IDE", { "-upd_runfromide", "script.txt" }, "bin/", "-upd_runfromide script.txt", { "script.txt" } },
        { "two adjacent blanks end the words", { "a", "", "b" }, "", "a  b", { "a" } },
        { "no words", {}, "", "", {} },
    };
    for (const CommandLineRow& row : rows) {
        LoaderInstall install(row.loaderSubfolder);
        ASSERT_TRUE(install.run(row.arguments)) << row.name;
        EXPECT_EQ(install.hostArguments(), row.hostArguments) << row.name;
        const QStringList log = install.log();
        EXPECT_EQ(log.value(1), "Started with " + Quoted(row.startedWith)) << row.name;
        EXPECT_TRUE(log.contains("No update key configured; updates are not installed.")) << row.name;
        EXPECT_EQ(log.last(), "No updates found, or error occurred. Starting \"ZEL\".") << row.name;
    }
}

TEST_F(LoaderServerTest, A404PageIsLoggedAndTheNextRepositoryTried)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories());
    serve("/repo2/updateinfo.txt", m_publisher.info("0.0.0", "setup", "HISTORYCOUNT=7\r\n"));
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
    const QString first = m_server.url("/repo1/updateinfo.txt");
    const QString second = m_server.url("/repo2/updateinfo.txt");
    const QString text = install.logText();
    EXPECT_TRUE(text.contains("Found UpdateInfo at " + Quoted(first) + "\r\n")) << text.toStdString();
    EXPECT_TRUE(
        text.contains(": " + Quoted(first) + " is not a valid update file. Contents follow:\r\n\r\nnot found\r\n\r\n\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Found UpdateInfo at " + Quoted(second) + "\r\n"));
    EXPECT_TRUE(text.contains("Saving " + Quoted(install.settingsPath()) + "."));
    EXPECT_FALSE(text.contains("A new version has been detected"));
    // The entry from the second repository's file was taken over into the saved settings.
    EXPECT_TRUE(ReadFile(install.settingsPath()).contains("\r\nHISTORYCOUNT=7\r\n"));
    EXPECT_TRUE(install.log().last().startsWith("No updates found, or error occurred."));
}

TEST_F(LoaderServerTest, AVersionThatIsNotNewerStartsTheHost)
{
    LoaderInstall install;
    // The real host carries the project's version; the stand-in is started.
    QFile::remove(install.programFolder() + "ZEL");
    ASSERT_TRUE(QFile::copy(BuildBin + "ZEL", install.programFolder() + "ZEL"));
    WriteFile(install.programFolder() + "ZELrec", RecordingScript, true);
    install.trust(m_publisher.publicKey());
    // APPNAME makes the loader start the recording script, while the version is still read from
    // the real ZEL.
    install.writeSettings(repositories() + "APPNAME=ZELrec\r\n");
    serve("/repo1/updateinfo.txt",
        m_publisher.info(ZEL_PROJECT_VERSION, "setup", "SETUPURL=" + m_server.url("/setup/ZELSetup.sh").toUtf8() + "\r\n"));
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments("ZELrec"), QStringList({ "doc.txt" }));
    EXPECT_FALSE(install.logText().contains("A new version has been detected"));
    EXPECT_EQ(install.log().last(), "No updates found, or error occurred. Starting \"ZELrec\".");
    // The update information offers a setup URL, so a count of zero shows that equal versions stop
    // the pass before any download.
    EXPECT_EQ(m_server.count("GET /setup/ZELSetup.sh"), 0);
}

TEST_F(LoaderServerTest, AVerifiedNewerSetupIsInstalledInsteadOfStartingTheHost)
{
    LoaderInstall install;
    const QString keyFolder = QFileInfo(install.programFolder()).path() + "/../keys";
    QDir().mkpath(keyFolder);
    QProcess keygen;
    keygen.start(BuildBin + "zeltool", { "keygen", keyFolder });
    ASSERT_TRUE(keygen.waitForFinished(30000));
    ASSERT_EQ(keygen.exitCode(), 0);
    ASSERT_TRUE(QFile::copy(keyFolder + "/ZELLoader.pub", install.programFolder() + "ZELLoader.pub"));
    QImage splash(30, 20, QImage::Format_RGB32);
    splash.fill(Qt::white);
    splash.setPixel(10, 10, qRgb(0, 0, 255));
    ASSERT_TRUE(splash.save(install.programFolder() + "upd.png"));
    install.writeSettings(repositories());
    WriteFile(install.dataFolder() + "Updates/old-setup.sh", "old");

    const QByteArray setup = RecordingScript + "# the new release\n";
    WriteFile(keyFolder + "/setup.sh", setup);
    const QString missing = m_server.url("/setup/missing.sh");
    const QString present = m_server.url("/setup/ZELSetup.sh?v9");
    QProcess make;
    make.start(BuildBin + "zeltool",
        { "make-update", "--key", keyFolder + "/ZELLoader.key", "--version", "9.0.0", "--setup", keyFolder + "/setup.sh",
            "SETUPURL=" + missing + "|" + present, "REPOSITORY=Fresh", "UPDATESPLASH=upd.png" });
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0);
    serve("/repo1/updateinfo.txt", make.readAllStandardOutput());
    serve("/setup/ZELSetup.sh?v9", setup);

    ASSERT_TRUE(install.run({ "doc.txt", "say\"hi\"" }));
    const QString setupPath = install.dataFolder() + "Fresh/ZELSetup.sh";
    EXPECT_EQ(RecordedArguments(setupPath, 0), QStringList({ "/SP-", "/VERYSILENT", "/pars=doc.txt say\"hi\"" }));
    EXPECT_EQ(install.hostArguments("ZEL", 1000), std::nullopt);
    EXPECT_TRUE(QFileInfo(setupPath).isExecutable());
    EXPECT_EQ(ReadFile(install.dataFolder() + "Fresh/old-setup.sh"), "old");
    EXPECT_FALSE(QFileInfo::exists(install.dataFolder() + "Updates"));

    const QStringList log = install.log();
    const QStringList expectedTail = {
        "Saving " + Quoted(install.settingsPath()) + ".",
        "Repository location has changed. Moving Repository.",
        "A new version has been detected. Old version: 0.0.0, new version: 9.0.0",
        "Downloading " + Quoted(missing),
        "Error downloading " + Quoted(missing) + ". HTTP response code: 404",
        "Downloading " + Quoted(present),
        "Setup at " + Quoted(present) + " has the size and SHA-256 its update information names.",
        "Download successfull.",
        "Writing new setup to " + Quoted(setupPath),
        "OS is XP or later. Renaming ZELLoader.exe.",
        "Starting " + Quoted(setupPath) + ".",
        "Done.",
    };
    EXPECT_EQ(log.mid(log.size() - expectedTail.size()), expectedTail) << install.logText().toStdString();
    const QByteArray settings = ReadFile(install.settingsPath());
    EXPECT_TRUE(settings.contains("\r\nREPOSITORY=Fresh\r\n")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("\r\nSETUPURL=" + missing.toUtf8() + "|" + present.toUtf8() + "\r\n"));
    EXPECT_FALSE(settings.contains("VERSION=") || settings.contains("SIGNATURE"));
}

TEST_F(LoaderServerTest, TheRealPerUserSetupIsVerifiedInstalledAndStartsTheHost)
{
    QTemporaryDir packages;
    const QString setupFile = BuildPerUserSetup(packages.path());
    ASSERT_FALSE(setupFile.isEmpty());
    const QByteArray setup = ReadFile(setupFile);
    const QString setupName = QFileInfo(setupFile).fileName();
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories());
    serve("/repo1/updateinfo.txt",
        m_publisher.info("9.0.0", setup, "SETUPURL=" + m_server.url("/setup/" + setupName).toUtf8() + "\r\n"));
    serve("/setup/" + setupName, setup);
    QTemporaryDir documents;
    // The document's single line is the name of the script written beside it.
    WriteFile(documents.filePath("doc.jub"), "moxlet.zel\r\n");
    WriteFile(documents.filePath("moxlet.zel"), "TITLE 'Installed by the loader'\r\n");

    ASSERT_TRUE(install.run({ documents.filePath("doc.jub") }));
    const auto host = WaitForProgram(install.homeFolder() + ".local/lib/ZEL/ZEL");
    ASSERT_TRUE(host.has_value()) << install.logText().toStdString();
    // The installed host would go on running after the test, so it is ended as soon as it is
    // found. The assertion above must come first, because it guarantees that there is a process to
    // read the pid from.
    kill(host->pid, SIGKILL);
    EXPECT_EQ(host->arguments, QStringList({ documents.filePath("doc.jub") }));
    EXPECT_EQ(install.log().last(), "Done.") << install.logText().toStdString();
    EXPECT_EQ(install.hostArguments("ZEL", 0), std::nullopt);
    // The setup stays in the repository folder after it has run, byte for byte as served.
    EXPECT_EQ(ReadFile(install.dataFolder() + "Updates/" + setupName), setup);
}

// One way an update can fail its checks. The logged text is matched as the beginning of a message,
// so it may leave out the end.
struct RefusedRow {
    const char* name;
    QByteArray info;
    QByteArray servedSetup;
    QString logged;
};

TEST_F(LoaderServerTest, AnUpdateThatIsNotVerifiedIsNeverWrittenOrRun)
{
    const QByteArray setup = RecordingScript;
    const QString setupUrl = m_server.url("/setup/ZELSetup.sh");
    const QString infoUrl = m_server.url("/repo1/updateinfo.txt");
    const QByteArray entries = "SETUPURL=" + setupUrl.toUtf8() + "\r\n";
    const QByteArray good = m_publisher.info("9.0.0", setup, entries);
    QByteArray tampered = good;
    // Changes signed text and leaves the old signature in place.
    tampered.replace("VERSION=9.0.0", "VERSION=9.0.1");
    QByteArray otherSetup = setup;
    // The last byte is the line break and the one before it the closing quote. Replacing the quote
    // keeps the size, so the SHA-256 check alone can tell the two setups apart.
    otherSetup[otherSetup.size() - 2] = 'X';
    // Cuts the file where its signature entry begins. The same body serves as the unsigned row and
    // as the text signed with another key.
    const QByteArray unsignedBody = good.left(good.indexOf("SIGNATURE="));
    const QString notVerified = "UpdateInfo at " + Quoted(infoUrl) + " is not verified: ";
    // One byte too few is noticed after the download, while extra bytes break the transfer off at
    // the promised size. The oversized update information is 7 + 1048576 = 1048583 bytes, 7 above
    // its limit. In the last row the signature is valid, and the refusal rests on the URL alone.
    const std::vector<RefusedRow> rows = {
        { "tampered file", tampered, setup, notVerified + "its signature does not match" },
        { "unsigned file", unsignedBody, setup, notVerified + "it carries no signature" },
        { "signed by another key", m_publisher.infoSignedByOther(unsignedBody), setup,
            notVerified + "its signature does not match" },
        { "tampered setup", good, otherSetup, "Setup at " + Quoted(setupUrl) + " does not match its SHA-256. It is not used." },
        { "shorter setup", good, setup.chopped(1),
            "Setup at " + Quoted(setupUrl)
                + QStringLiteral(" has %1 bytes, not %2. It is not used.").arg(setup.size() - 1).arg(setup.size()) },
        { "longer setup", good, setup + "rm -rf \"$HOME\"\n",
            "Error downloading " + Quoted(setupUrl)
                + QStringLiteral(". Error code: 63 (The answer passed the size limit of %1 bytes)").arg(setup.size()) },
        { "update information beyond 1 MiB", "#!PUF\r\n" + QByteArray(1024 * 1024, 'x'), setup,
            "Failed to load UpdateInfo from " + Quoted(infoUrl)
                + ". Error code: 63 (The answer passed the size limit of 1048576 bytes)" },
        { "setup URL without a file name",
            m_publisher.info("9.0.0", setup, "SETUPURL=" + m_server.url("/setup/").toUtf8() + "\r\n"), setup,
            "Setup URL " + Quoted(m_server.url("/setup/")) + " names no file. It is not used." },
    };
    for (const RefusedRow& row : rows) {
        LoaderInstall install;
        install.trust(m_publisher.publicKey());
        install.writeSettings(repositories());
        // The server is shared by the rows, so the routes are set again for each one, while the
        // install is new.
        serve("/repo1/updateinfo.txt", row.info);
        serve("/setup/ZELSetup.sh", row.servedSetup);
        serve("/setup/", row.servedSetup);
        ASSERT_TRUE(install.run({ "doc.txt" })) << row.name;
        // A refused update does not cost the user the start: the host still runs with the
        // arguments given.
        EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" })) << row.name;
        const QStringList log = install.log();
        const bool logged = std::any_of(log.begin(), log.end(), [&](const QString& m) { return m.startsWith(row.logged); });
        EXPECT_TRUE(logged) << row.name << "\n" << install.logText().toStdString();
        EXPECT_FALSE(install.logText().contains("Writing new setup to")) << row.name;
        EXPECT_TRUE(QDir(install.dataFolder() + "Updates").isEmpty()) << row.name;
        EXPECT_EQ(log.last(), "No updates found, or error occurred. Starting \"ZEL\".") << row.name;
    }
}

TEST_F(LoaderServerTest, NamesThatWouldLeaveTheirFoldersAreKept)
{
    LoaderInstall install;
    install.trust(m_publisher.publicKey());
    install.writeSettings(repositories());
    // The signature is good, which shows that the names are checked even in verified information.
    // Version 0.0.0 keeps a setup from being started, so the pass goes on to the host.
    serve("/repo1/updateinfo.txt", m_publisher.info("0.0.0", "setup", "REPOSITORY=../../escape\r\nAPPNAME=../ZEL\r\n"));
    ASSERT_TRUE(install.run({ "doc.txt" }));
    EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" }));
    const QStringList log = install.log();
    EXPECT_TRUE(log.contains("Refused REPOSITORY=\"../../escape\": a folder name holds only letters, digits, \".\", \"_\" and "
                             "\"-\"; keeping \"Updates\"."))
        << install.logText().toStdString();
    EXPECT_TRUE(log.contains("Refused APPNAME=\"../ZEL\": not a plain file name in the program folder; keeping \"ZEL\"."));
    // The refused names must not be saved either, or the next pass would read them back from the
    // settings.
    EXPECT_FALSE(ReadFile(install.settingsPath()).contains(".."));
    EXPECT_FALSE(log.contains("Repository location has changed. Moving Repository."));
}

struct SkippedRow {
    const char* name;
    bool hostRunning;
    bool trusted;
    QString logged;
};

TEST_F(LoaderServerTest, TheUpdateCheckIsSkippedWhileTheHostRunsOrWithoutAKey)
{
    // In the first row the key is present and the running host is the sole reason to skip; in the
    // second it is the missing key.
    const std::vector<SkippedRow> rows = {
        { "host running", true, true, "ZEL Engine already running. Skipping update check." },
        { "no key", false, false, "No update key configured; updates are not installed." },
    };
    for (const SkippedRow& row : rows) {
        LoaderInstall install;
        if (row.trusted)
            install.trust(m_publisher.publicKey());
        install.writeSettings(repositories());
        // Version 9.0.0 would count as newer, so an update check that was not skipped would have
        // something to act on.
        serve("/repo1/updateinfo.txt", m_publisher.info("9.0.0", "setup", ""));
        m_server.reset();
        // The lock a running host holds, in the runtime folder the loader shares.
        const std::unique_ptr<NamedMutex> hostLock = row.hostRunning ? NamedMutex::Create("ZELMutex") : nullptr;
        // hostLock is held by this test process throughout the run and released at the end of the
        // iteration, before the next row starts.
        ASSERT_TRUE(install.run({ "doc.txt" })) << row.name;
        EXPECT_EQ(install.hostArguments(), QStringList({ "doc.txt" })) << row.name;
        EXPECT_TRUE(install.log().contains(row.logged)) << row.name;
        // No request at all was made: the skip happens before the update information is fetched,
        // not after it is read.
        EXPECT_EQ(m_server.count("GET /repo1/updateinfo.txt"), 0) << row.name;
    }
}

} // namespace
