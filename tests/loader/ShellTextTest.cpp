/*
 * Pins the text helpers through small tables of input and result: trimming, searching, splitting,
 * replacing, list lookup and the splitting of a command line into arguments. Positions count from
 * 1, but the result for "not found" and the meaning of the case flag differ between helpers, so
 * neither can be carried over from one to another.
 */
#include "loader/ShellText.h"
#include "loader/ArgumentText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ShellTextTest, EnsureTrailing)
{
    EXPECT_EQ(EnsureTrailing("  C:\\x  ", "\\"), "C:\\x\\");
    EXPECT_EQ(EnsureTrailing("/a/", "/"), "/a/");
    EXPECT_EQ(EnsureTrailing("", "/"), "/");
}

// The flag true means ignore case, and 0 means not found. With it, abc is last found in abcABC at
// 4; without it, at 1.
TEST(ShellTextTest, LastIndexOf)
{
    EXPECT_EQ(LastIndexOf("http://x/a/setup.sh", "/", false), 11);
    EXPECT_EQ(LastIndexOf("abcABC", "abc", true), 4);
    EXPECT_EQ(LastIndexOf("abcABC", "abc", false), 1);
    EXPECT_EQ(LastIndexOf("abc", "x", false), 0);
    EXPECT_EQ(LastIndexOf("", "x", false), 0);
}

// Empty text still gives one field, and n separators give n + 1. Line ends after a field are
// dropped. Matches do not overlap, so aa occurs twice in aaaa, not three times.
TEST(ShellTextTest, SplitFieldsAndCountOccurrences)
{
    EXPECT_EQ(SplitFields("a|b", "|"), QStringList({ "a", "b" }));
    EXPECT_EQ(SplitFields("", "|"), QStringList({ "" }));
    EXPECT_EQ(SplitFields("a||", "|"), QStringList({ "a", "", "" }));
    EXPECT_EQ(SplitFields("a\r\n|b\r\n", "|"), QStringList({ "a", "b" }));
    EXPECT_EQ(SplitFields("a|b", ""), QStringList({ "a|b" }));
    EXPECT_EQ(SplitFields(QString(1000000, '|'), "|").size(), 1000001);
    EXPECT_EQ(CountOccurrences("aaaa", "aa", CompareMode::Exact), 2);
    EXPECT_EQ(CountOccurrences("aXax", "x", CompareMode::IgnoreCase), 2);
    EXPECT_EQ(CountOccurrences("abc", "", CompareMode::Exact), 0);
}

// Here the flag true means match case, the reverse of LastIndexOf. Replacing each a in aAa by aa
// gives six letters; rescanning the inserted text would never end.
TEST(ShellTextTest, ReplaceTextNeverRescansReplacements)
{
    EXPECT_EQ(ReplaceText("say \"hi\"", "\"", "\"\"", true), "say \"\"hi\"\"");
    EXPECT_EQ(ReplaceText("aAa", "a", "aa", false), "aaaaaa");
    EXPECT_EQ(ReplaceText("aAa", "a", "b", true), "bAb");
    EXPECT_EQ(ReplaceText("abc", "", "x", true), "abc");
}

// The first flag asks for a whole match instead of a part, the second for matching case. A miss
// gives -1, not 0.
TEST(ShellTextTest, FindInList)
{
    const QStringList list = { "VERSION", "version", "REPOSITORY" };
    EXPECT_EQ(FindInList(list, "version", true, false), 1);
    EXPECT_EQ(FindInList(list, "version", true, true), 2);
    EXPECT_EQ(FindInList(list, "REPO", false, true), 3);
    EXPECT_EQ(FindInList(list, "REPO", true, true), -1);
    EXPECT_EQ(FindInList({}, "x", true, true), -1);
}

TEST(ShellTextTest, FileExistsOnlyForPlainFiles)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("f"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(FileExists(dir.filePath("f")));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir.filePath("missing")));
    EXPECT_FALSE(FileExists(""));
}

// Quotes may open and close inside an argument, and an unclosed one runs to the end. A pair of
// quotes alone makes an empty argument, while extra blanks make none. A backslash is plain text
// here, even before a blank.
TEST(ShellTextTest, SplitArgumentTextAsAWindowsRuntime)
{
    const std::vector<std::pair<QString, QStringList>> rows = {
        { "/SP- /VERYSILENT /pars=\"a.txt -x:5\"", { "/SP-", "/VERYSILENT", "/pars=a.txt -x:5" } },
        { "/pars=\"say \"\"hi\"\"\"", { "/pars=say \"hi\"" } },
        { "/pars=\"\"", { "/pars=" } },
        { "  a   b  ", { "a", "b" } },
        { "\"\"", { "" } },
        { "a\"b c\"d", { "ab cd" } },
        { "C:\\dir\\ x", { "C:\\dir\\", "x" } },
        { "\"unclosed x", { "unclosed x" } },
        { "", {} },
    };
    for (const auto& [text, arguments] : rows)
        EXPECT_EQ(SplitArgumentText(text), arguments) << text.toStdString();
}

} // namespace
