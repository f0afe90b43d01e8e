/*
 * Checks how LoaderSettings are written to and read from a KEY=value text file, using real files
 * in a temporary folder. Each test gets a new folder with a log opened in it, calls SaveSettings
 * or LoadSettings, and compares the resulting struct, the file's bytes or the logged messages.
 * Loading overlays a struct that already holds values, so a key that is missing or refused leaves
 * the earlier value standing; that is why the tests begin from DefaultSettings.
 */
#include "loader/LoaderSettings.h"
#include "loader/LoaderLog.h"
#include "tests/loader/LogLines.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class LoaderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { m_log.OpenLog(logPath(), 1048576); }
    QString logPath() const { return m_dir.filePath("ZELLoader.log"); }
    QString settingsPath() const { return m_dir.filePath("ZELLoader.set"); }
    // WriteOnly truncates, so a later call replaces the earlier text. The QFile closes on return,
    // which flushes the bytes before LoadSettings opens the same path.
    void writeSettings(const QByteArray& text) const
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Drops the entry that is already in the log when the test body starts, leaving what the load
    // or save itself logged.
    QStringList messagesAfterStart() const { return LogMessages(logPath()).mid(1); }

    // Declared before the log, hence destroyed after it: the folder is removed once m_log is gone.
    QTemporaryDir m_dir;
    LoaderLog m_log;
};

// Values chosen to differ from the defaults, such as a splashTime of -7 against 5 and a
// historyCount of 3 against 1, so a field lost in saving or loading shows up as a mismatch.
LoaderSettings OtherSettings()
{
    LoaderSettings s;
    s.updateUrl = "http://127.0.0.1:1/a|ftp://127.0.0.1:2/b";
    s.updateFile = "info.txt";
    s.setupUrl = "https://127.0.0.1:3/setup.sh";
    s.startSplash = "start.png";
    s.updateSplash = "";
    s.splashTime = -7;
    s.silentUpdate = true;
    s.repository = "Downloads";
    s.historyCount = 3;
    s.appName = "ZELhost";
    s.silentUpdatePars = "--quiet";
    s.normalUpdatePars = "--ask";
    return s;
}

TEST_F(LoaderSettingsTest, AMissingFileKeepsTheDefaults)
{
    LoaderSettings settings = DefaultSettings();
    LoadSettings(settings, settingsPath(), m_log);
    EXPECT_EQ(settings, DefaultSettings());
    EXPECT_EQ(messagesAfterStart(), QStringList({ "\"" + settingsPath() + "\" does not exist, using defaults." }));
}

TEST_F(LoaderSettingsTest, SavedSettingsReadBack)
{
    SaveSettings(OtherSettings(), settingsPath(), m_log);
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Pins the exact bytes: CRLF line ends, a fixed key order, booleans as True, and a line for
    // UPDATESPLASH even though its value is empty.
    EXPECT_EQ(file.readAll(),
        "UPDATEURL=http://127.0.0.1:1/a|ftp://127.0.0.1:2/b\r\nUPDATEFILE=info.txt\r\nSETUPURL=https://127.0.0.1:3/setup.sh\r\n"
        "STARTSPLASH=start.png\r\nUPDATESPLASH=\r\nSPLASHTIME=-7\r\nSILENTUPDATE=True\r\nREPOSITORY=Downloads\r\n"
        "HISTORYCOUNT=3\r\nAPPNAME=ZELhost\r\nSILENTUPDATEPARS=--quiet\r\nNORMALUPDATEPARS=--ask\r\n");
    LoaderSettings read = DefaultSettings();
    LoadSettings(read, settingsPath(), m_log);
    EXPECT_EQ(read, OtherSettings());
    EXPECT_EQ(messagesAfterStart(), QStringList({ "Saving \"" + settingsPath() + "\".", "\"" + settingsPath() + "\" loaded." }));
}

// A stored -1 counts as no value, so the defaults 5 and 1 remain. Other negative numbers do load,
// as the -7 in OtherSettings shows.
TEST_F(LoaderSettingsTest, MinusOneIsNotReadBack)
{
    LoaderSettings saved = DefaultSettings();
    saved.splashTime = -1;
    saved.historyCount = -1;
    SaveSettings(saved, settingsPath(), m_log);
    LoaderSettings read = DefaultSettings();
    LoadSettings(read, settingsPath(), m_log);
    EXPECT_EQ(read.splashTime, 5);
    EXPECT_EQ(read.historyCount, 1);
}

// One file text and its effect. The expected function edits a copy of the starting settings, so a
// row states just what changes; an empty function means the file changes nothing.
struct ReadRow {
    const char* name;
    QByteArray file;
    std::function<void(LoaderSettings&)> expected;
    bool silentBefore = false;
};

TEST_F(LoaderSettingsTest, ReadingFollowsTheEntryRules)
{
    const std::vector<ReadRow> rows = {
        { "an empty value is taken", "UPDATEURL=\r\n", [](LoaderSettings& s) { s.updateUrl = ""; } },
        { "a blank before = makes another key", "REPOSITORY = Other\r\n", [](LoaderSettings&) {} },
        { "a query keeps only its first part", "SETUPURL=http://h/s.sh?a=b\r\n",
            [](LoaderSettings& s) { s.setupUrl = "http://h/s.sh?a"; } },
        { "a # cuts the value", "APPNAME=ZEL#comment\r\nUPDATEFILE=x#y\r\n", [](LoaderSettings& s) { s.updateFile = "x"; } },
        { "integers take their numeric prefix", "SPLASHTIME=7.5s\r\nHISTORYCOUNT=abc\r\n",
            [](LoaderSettings& s) {
                // 7.5s has the numeric prefix 7.5, which rounds to 8; abc has none and gives 0
                // instead of keeping the default.
                s.splashTime = 8;
                s.historyCount = 0;
            } },
        { "an integer beyond 32 bits is kept", "SPLASHTIME=99999999999\r\n", [](LoaderSettings&) {} },
        { "SILENTUPDATE is true only for TRUE", "SILENTUPDATE=yes\r\n", [](LoaderSettings& s) { s.silentUpdate = false; }, true },
        { "an empty SILENTUPDATE is not read", "SILENTUPDATE=\r\n", [](LoaderSettings&) {}, true },
        { "SILENTUPDATE in any case", "SILENTUPDATE=true\r\n", [](LoaderSettings& s) { s.silentUpdate = true; } },
        { "an empty first line holds no entries", "\r\nREPOSITORY=Other\r\n", [](LoaderSettings&) {} },
        { "a repository outside the data folder is refused", "REPOSITORY=../../bin\r\n", [](LoaderSettings&) {} },
        { "a host outside the program folder is refused", "APPNAME=/bin/sh\r\n", [](LoaderSettings&) {} },
        { "a file URL is refused", "UPDATEURL=http://ok/|file:///etc\r\n", [](LoaderSettings&) {} },
    };
    for (const ReadRow& row : rows) {
        writeSettings(row.file);
        LoaderSettings read = DefaultSettings();
        // Starting from true makes a change to false visible, and shows that an empty SILENTUPDATE
        // leaves the flag alone.
        read.silentUpdate = row.silentBefore;
        LoaderSettings expected = read;
        row.expected(expected);
        LoadSettings(read, settingsPath(), m_log);
        EXPECT_EQ(read, expected) << row.name;
    }
    // The rows share one log, so the refusal is looked up among the messages of the whole table.
    const QStringList messages = messagesAfterStart();
    EXPECT_TRUE(messages.contains("Refused REPOSITORY=\"../../bin\": a folder name holds only letters, digits, \".\", \"_\" and "
                                  "\"-\"; keeping \"Updates\"."))
        << messages.join("\n").toStdString();
}

TEST_F(LoaderSettingsTest, AFailedSaveIsLogged)
{
    // The folder "missing" is not created, so the file cannot be opened for writing.
    const QString path = m_dir.filePath("missing/ZELLoader.set");
    SaveSettings(DefaultSettings(), path, m_log);
    const QStringList messages = messagesAfterStart();
    // Must stop the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Saving \"" + path + "\".");
    EXPECT_TRUE(messages[1].startsWith("Could not save \"" + path + "\". ErrorNum=")) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(", ErrorDesc=") && messages[1].contains(", ErrorLDLL="));
}

} // namespace
