// zeltool's publisher commands as a publisher runs them: a key pair, an
// update information file for a setup, and its check.
#include "loader/EntryText.h"
#include "loader/UpdateSignature.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The exit code stays -1 when the tool did not finish, which differs from the codes 0, 1 and 2
// that the tests expect.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

// Runs the built tool and waits up to 30 seconds for it. ZEL_BUILD_DIR must name the build folder.
// Standard error stays on its own channel, so the output can be compared byte for byte.
ToolRun Zeltool(const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(qEnvironmentVariable("ZEL_BUILD_DIR") + "/bin/zeltool", arguments);
    // Also false when the program could not be started, so a missing build shows as exit code -1.
    if (!tool.waitForFinished(30000))
        return {};
    return { tool.exitCode(), tool.readAllStandardOutput() };
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives each test its own folder with a fresh key pair and a small setup script. If keygen fails,
// the fatal assertion in SetUp keeps the test body from running.
class PublisherToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Zeltool({ "keygen", m_dir.path() }).exitCode, 0);
        WriteFile(path("setup.sh"), "#!/bin/sh\necho new release\n");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Puts the options that every update needs first and the caller's KEY=value entries after
    // them, so a test names just the entries it is about.
    ToolRun makeUpdate(const QStringList& entries) const
    {
        return Zeltool(
            QStringList { "make-update", "--key", path("ZELLoader.key"), "--version", "2.1.0", "--setup", path("setup.sh") }
            + entries);
    }

    QTemporaryDir m_dir;
};

TEST_F(PublisherToolTest, KeygenWritesAKeyPairOnceAndKeepsTheSecretPrivate)
{
    // No read permission may be left for the group or for others on the secret key.
    EXPECT_EQ(QFileInfo(path("ZELLoader.key")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile publicFile(path("ZELLoader.pub"));
    ASSERT_TRUE(publicFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(DecodeKey(publicFile.readLine(), PublicKeyBytes).has_value());
    QFile secretFile(path("ZELLoader.key"));
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    const QByteArray secret = secretFile.readAll();
    EXPECT_TRUE(DecodeKey(secret, SecretKeyBytes).has_value());

    // A second keygen in the same folder must fail and leave the existing secret as it was; a
    // replaced key would no longer match a public key already handed out.
    EXPECT_EQ(Zeltool({ "keygen", m_dir.path() }).exitCode, 1);
    // The first readAll left the position at the end of the file, so reading again needs a rewind.
    secretFile.seek(0);
    EXPECT_EQ(secretFile.readAll(), secret);
    EXPECT_EQ(Zeltool({ "keygen" }).exitCode, 2);
}

TEST_F(PublisherToolTest, MakeUpdatePrintsASignedFileTheLoaderReads)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const ToolRun made = makeUpdate({ "SETUPURL=https://example.org/download/setup.sh", "REPOSITORY=Releases" });
    ASSERT_EQ(made.exitCode, 0);
    EXPECT_TRUE(made.output.startsWith("#!PUF\r\nVERSION=2.1.0\r\nSERIAL="));
    QFile publicFile(path("ZELLoader.pub"));
    ASSERT_TRUE(publicFile.open(QIODevice::ReadOnly));
    const VerifiedUpdateInfo verified = VerifyUpdateInfo(made.output, *DecodeKey(publicFile.readLine(), PublicKeyBytes));
    ASSERT_EQ(verified.reason, "");
    const Entries entries = ParseEntries(QString::fromUtf8(verified.body));
    EXPECT_EQ(entries.keys, QStringList({ "VERSION", "SERIAL", "SETUPSHA256", "SETUPSIZE", "SETUPURL", "REPOSITORY" }));
    // Without --serial the serial is the time of making, in seconds.
    EXPECT_GE(entries.values[1].toLongLong(), before);
    EXPECT_LE(entries.values[1].toLongLong(), QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(entries.values[2], QString::fromLatin1(Sha256("#!/bin/sh\necho new release\n").toHex()));
    EXPECT_EQ(entries.values[3], "27");
    EXPECT_EQ(entries.values[4], "https://example.org/download/setup.sh");
    EXPECT_TRUE(makeUpdate({ "--serial", "42" }).output.contains("\r\nSERIAL=42\r\n"));
}

TEST_F(PublisherToolTest, KeygenCreatesAMissingFolderForItsOwnerOnly)
{
    const QString folder = path("new-keys");
    ASSERT_EQ(Zeltool({ "keygen", folder }).exitCode, 0);
    struct stat status { };
    ASSERT_EQ(stat(folder.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_TRUE(QFileInfo(folder + "/ZELLoader.key").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/ZELLoader.pub").isFile());
    // Only the last folder is made: a mistyped path is not built up.
    EXPECT_EQ(Zeltool({ "keygen", path("no/such/keys") }).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(PublisherToolTest, MakeUpdateRefusesEntriesTheFormatCannotCarry)
{
    for (const char* entry : { "SETUPURL=https://x/s.sh?a=b", "NOTE=a#b", "VERSION=3.0.0", "SERIAL=9", "novalue", "=x" })
        EXPECT_EQ(makeUpdate({ entry }).exitCode, 2) << entry;
    for (const char* serial : { "0", "-5", "12x", "" })
        EXPECT_EQ(makeUpdate({ "--serial", serial }).exitCode, 2) << serial;
    EXPECT_EQ(Zeltool({ "make-update", "--key", path("ZELLoader.key") }).exitCode, 2);
    EXPECT_EQ(Zeltool({ "make-update", "--key", path("setup.sh"), "--version", "1", "--setup", path("setup.sh") }).exitCode, 1);
}

// A null setup leaves out the --setup option, so the information file is checked alone.
struct VerifyRow {
    const char* name;
    QByteArray info;
    QByteArray setup;
    QByteArray printed;
    int exitCode;
};

TEST_F(PublisherToolTest, VerifyUpdateAcceptsOnlyWhatTheLoaderInstalls)
{
    const QByteArray good = makeUpdate({}).output;
    QByteArray tampered = good;
    tampered.replace("VERSION=2.1.0", "VERSION=2.1.1");
    const QByteArray escaping = makeUpdate({ "REPOSITORY=../x" }).output;
    const QByteArray setup = "#!/bin/sh\necho new release\n";
    QFile secretFile(path("ZELLoader.key"));
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    QByteArray oldStyle = good.left(good.indexOf("SIGNATURE="));
    oldStyle.remove(oldStyle.indexOf("SERIAL="), oldStyle.indexOf("SETUPSHA256=") - oldStyle.indexOf("SERIAL="));
    const QByteArray withoutSerial = SignUpdateInfo(oldStyle, *DecodeKey(secretFile.readLine(), SecretKeyBytes));
    const std::vector<VerifyRow> rows = {
        { "good", good, setup, "accepted\n", 0 },
        { "good without the setup", good, {}, "accepted\n", 0 },
        { "tampered", tampered, setup, "rejected: its signature does not match\n", 1 },
        { "unsigned", good.left(good.indexOf("SIGNATURE=")), setup, "rejected: it carries no signature\n", 1 },
        { "other setup", good, "#!/bin/sh\necho old release\n", "rejected: the setup does not match SETUPSHA256\n", 1 },
        { "shorter setup", good, "#!/bin/sh\n", "rejected: the setup has 10 bytes, not 27\n", 1 },
        { "not an update file", "<html>", setup, "rejected: it does not begin with #!PUF\n", 1 },
        { "signed without a serial", withoutSerial, setup,
            "rejected: it carries no SERIAL, so it may be older than one already applied\n", 1 },
        { "a repository outside the data folder", escaping, setup,
            "rejected: REPOSITORY: a folder name holds only letters, digits, \".\", \"_\" and \"-\"\n", 1 },
    };
    for (const VerifyRow& row : rows) {
        WriteFile(path("info.txt"), row.info);
        QStringList arguments = { "verify-update", "--pub", path("ZELLoader.pub"), path("info.txt") };
        if (!row.setup.isNull()) {
            WriteFile(path("candidate.sh"), row.setup);
            arguments += { "--setup", path("candidate.sh") };
        }
        const ToolRun run = Zeltool(arguments);
        EXPECT_EQ(run.output, row.printed) << row.name;
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name;
    }
    EXPECT_EQ(Zeltool({ "verify-update", "--pub", path("ZELLoader.key"), path("info.txt") }).exitCode, 2);
    EXPECT_EQ(Zeltool({ "verify-update", path("info.txt") }).exitCode, 2);
}

} // namespace
