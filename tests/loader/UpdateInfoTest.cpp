/*
 * Checks how update info text is recognised, how its entries turn into loader settings and an
 * update offer, and how a signed copy is verified. The settings rows pass through ParseEntries and
 * ApplyUpdateInfo on fresh defaults, and the whole settings object is compared afterwards, so a
 * key that changes the wrong setting fails its row as well. The signature rows share one signed
 * file, from which the damaged variants are cut, edited or extended.
 */
#include "loader/UpdateInfo.h"
#include "loader/EntryText.h"
#include "loader/LoaderLog.h"
#include "loader/LoaderSettings.h"
#include "loader/UpdateSignature.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const QByteArray SetupBytes = "#!/bin/sh\nexit 0\n";

// Both values come from SetupBytes (17 bytes, so SETUPSIZE=17), which lets the test compare an
// offer with the same bytes. An offer needs hash and size beside VERSION, so rows that expect one
// append these lines.
QString SetupLines()
{
    return "SETUPSHA256=" + QString::fromLatin1(Sha256(SetupBytes).toHex())
        + "\r\nSETUPSIZE=" + QString::number(SetupBytes.size()) + "\r\n";
}

struct ApplyRow {
    const char* name;
    QString text;
    QString offered; // "" for none
    // Edits a copy of the starting settings into what the row should leave behind; an empty body
    // means that nothing may change.
    std::function<void(LoaderSettings&)> expected;
};

TEST(UpdateInfoTest, ValidityIsTheFirstFiveBytes)
{
    EXPECT_TRUE(IsUpdateInfoText("#!PUF"));
    // Case does not matter, and whatever follows the five characters is not looked at.
    EXPECT_TRUE(IsUpdateInfoText("#!puf VERSION=9\r\n"));
    // Line breaks, a byte order mark or blanks in front are not skipped: the mark must stand at
    // the very start.
    EXPECT_FALSE(IsUpdateInfoText("\r\n#!PUF"));
    EXPECT_FALSE(IsUpdateInfoText("\xEF\xBB\xBF#!PUF"));
    EXPECT_FALSE(IsUpdateInfoText("  #!PUF"));
    EXPECT_FALSE(IsUpdateInfoText("<html>not found"));
}

TEST(UpdateInfoTest, KeysApplyInTableOrderFromTheirFirstEntry)
{
    // An empty value is not handled alike for each key: SPLASHTIME becomes 0, while REPOSITORY and
    // APPNAME keep what they had. The row that replaces settings has no VERSION, so entries can
    // change settings without an offer being made.
    const std::vector<ApplyRow> rows = {
        { "keys ignore case", "#!PUF\r\nversion=2.2.0\r\n" + SetupLines(), "2.2.0", [](LoaderSettings&) {} },
        { "a blank before = is another key", "#!PUF\r\nVERSION = 2.2.0\r\n" + SetupLines(), "", [](LoaderSettings&) {} },
        { "an empty VERSION offers nothing, an empty SPLASHTIME is 0", "#!PUF\r\nVERSION=\r\nSPLASHTIME=\r\n" + SetupLines(), "",
            [](LoaderSettings& s) { s.splashTime = 0; } },
        { "SILENTUPDATE=yes is false", "#!PUF\r\nSILENTUPDATE=yes\r\n", "", [](LoaderSettings& s) { s.silentUpdate = false; } },
        { "the first VERSION counts", "#!PUF\r\nVERSION=3.0.0\r\nVERSION=4.0.0\r\n" + SetupLines(), "3.0.0",
            [](LoaderSettings&) {} },
        { "the first line is a comment", "#!PUF VERSION=5.0.0\r\n" + SetupLines(), "", [](LoaderSettings&) {} },
        { "without the setup's hash no version is offered", "#!PUF\r\nVERSION=3.0.0\r\nSETUPSIZE=10\r\n", "",
            [](LoaderSettings&) {} },
        { "a size that is no number offers nothing",
            "#!PUF\r\nVERSION=3.0.0\r\nSETUPSHA256=" + QString(64, 'a') + "\r\nSETUPSIZE=ten\r\n", "", [](LoaderSettings&) {} },
        { "empty texts keep the settings", "#!PUF\r\nREPOSITORY=\r\nAPPNAME=\r\nHISTORYCOUNT=4\r\n", "",
            [](LoaderSettings& s) { s.historyCount = 4; } },
        { "settings are replaced",
            "#!PUF\r\nUPDATEURL=http://a/|https://b/\r\nUPDATEFILE=u.txt\r\nSETUPURL=ftp://c/s.sh\r\nSTARTSPLASH=s.png\r\n"
            "UPDATESPLASH=u.gif\r\nREPOSITORY=New_1\r\nAPPNAME=ZEL2\r\nSILENTUPDATEPARS=-q\r\nNORMALUPDATEPARS=-n\r\nOTHER=x\r\n",
            "",
            [](LoaderSettings& s) {
                // Both addresses stay in one string with the "|" between them. OTHER=x from the
                // row's text has no counterpart here because an unknown key changes nothing.
                s.updateUrl = "http://a/|https://b/";
                s.updateFile = "u.txt";
                s.setupUrl = "ftp://c/s.sh";
                s.startSplash = "s.png";
                s.updateSplash = "u.gif";
                s.repository = "New_1";
                s.appName = "ZEL2";
                s.silentUpdatePars = "-q";
                s.normalUpdatePars = "-n";
            } },
        { "names that leave their folders are kept as they were",
            "#!PUF\r\nREPOSITORY=..\r\nAPPNAME=../../usr/bin/xterm\r\nSTARTSPLASH=/etc/x.png\r\nUPDATESPLASH=a/b.gif\r\n"
            "SETUPURL=file:///bin/sh\r\nUPDATEURL=gopher://x/\r\n",
            "", [](LoaderSettings&) {} },
    };
    for (const ApplyRow& row : rows) {
        LoaderSettings settings = DefaultSettings();
        // Starts from true so that the SILENTUPDATE=yes row shows a real change to false, whatever
        // the default is. It must come before the copy into expected, or the two would differ from
        // the start.
        settings.silentUpdate = true;
        LoaderSettings expected = settings;
        row.expected(expected);
        LoaderLog log;
        const std::optional<UpdateOffer> offer = ApplyUpdateInfo(ParseEntries(row.text), settings, log);
        // No offer becomes a null QString, which Qt compares as equal to the "" in the row.
        EXPECT_EQ(offer ? offer->version : QString(), row.offered) << row.name;
        EXPECT_EQ(settings, expected) << row.name;
        if (offer) {
            // The offer holds the raw digest, not the hex text that stood in the entry.
            EXPECT_EQ(offer->setupSha256, Sha256(SetupBytes)) << row.name;
            EXPECT_EQ(offer->setupSize, SetupBytes.size()) << row.name;
        }
    }
}

struct VerifyRow {
    const char* name;
    QByteArray file;
    // Empty means the file must be accepted; then the body is compared as well.
    QString reason;
};

TEST(UpdateInfoTest, OnlyTheSignedBytesOfAValidSignatureAreAccepted)
{
    const KeyPair pair = GenerateKeyPair();
    // Only signs; verification uses the public key of pair, so a well-formed signature from this
    // key must still be refused.
    const KeyPair other = GenerateKeyPair();
    const QByteArray body = "#!PUF\r\nVERSION=2.0.0\r\n";
    const QByteArray signedFile = SignUpdateInfo(body, pair.secretKey);
    QByteArray tampered = signedFile;
    // The replacement has the same length and leaves the signature line alone, so the file is
    // still well formed and only the match can fail.
    tampered.replace("2.0.0", "2.0.1");
    // chopped(2) takes off the final line break, which the verifier tolerates. Adding "x" at that
    // point lengthens the signature itself, hence "malformed" and not "does not match".
    // mid(body.size()) leaves the signature line with no text before it.
    const std::vector<VerifyRow> rows = {
        { "signed", signedFile, "" },
        { "signed, without a final line break", signedFile.chopped(2), "" },
        { "tampered", tampered, "its signature does not match" },
        { "signed by another key", SignUpdateInfo(body, other.secretKey), "its signature does not match" },
        { "unsigned", body, "it carries no signature" },
        { "signature not last", signedFile + "VERSION=9.0.0\r\n", "it carries no signature" },
        { "text after the signature", signedFile.chopped(2) + "x\r\n", "its signature is malformed" },
        { "signature alone", signedFile.mid(body.size()), "it carries no signature" },
        { "empty", "", "it carries no signature" },
    };
    for (const VerifyRow& row : rows) {
        const VerifiedUpdateInfo verified = VerifyUpdateInfo(row.file, pair.publicKey);
        EXPECT_EQ(verified.reason, row.reason) << row.name;
        if (row.reason.isEmpty()) {
            // The accepted body is the signed text without its signature line, so a caller parses
            // just what was signed.
            EXPECT_EQ(verified.body, body) << row.name;
        }
    }
    // Text without a final line break gets one before signing, so that the signature starts on a
    // line of its own.
    EXPECT_EQ(SignUpdateInfo("#!PUF", pair.secretKey).left(7), "#!PUF\r\n");
    // The file itself is good here, so the reason can come only from the key, whose five bytes are
    // the wrong length.
    EXPECT_EQ(VerifyUpdateInfo(signedFile, QByteArray(5, 'k')).reason, "no valid update key");
}

} // namespace
