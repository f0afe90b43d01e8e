#include "platform/LocalFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Text files are read in pieces of 64 KiB: these bytes put the first
// inFirst bytes of across at the end of the first piece, the rest after it.
QByteArray AcrossPieces(const QByteArray& before, const QByteArray& across, qsizetype inFirst, const QByteArray& after = "z\r\n")
{
    constexpr qsizetype Piece = 64 * 1024;
    return before + QByteArray(Piece - before.size() - inFirst, 'a') + across + after;
}

}

// A file reads as the text that DecodeText makes of its bytes, whatever
// falls on the border of two pieces: sequences cut in two, a broken one, a
// character U+FEFF that is no mark there, Windows-1252 bytes after a long
// ASCII start, and a BOM with broken sequences after it.
TEST(ReadLocalTextFile, ReadsAsItsBytesDecode)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray brokenTwo = QByteArray("\xC3") + "A";
    const QByteArray brokenThree = QByteArray("\xE2") + "A";
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        { "two-byte sequence across", AcrossPieces("", "\xC3\xA9", 1) },
        { "three-byte sequence across after one", AcrossPieces("", "\xE2\x82\xAC", 1) },
        { "three-byte sequence across after two", AcrossPieces("", "\xE2\x82\xAC", 2) },
        { "four-byte sequence across after one", AcrossPieces("", "\xF0\x9F\x98\x80", 1) },
        { "four-byte sequence across after three", AcrossPieces("", "\xF0\x9F\x98\x80", 3) },
        { "four-byte sequence ending the first piece", AcrossPieces("", "\xF0\x9F\x98\x80", 4) },
        { "a sequence ending the file unfinished", AcrossPieces("", "\xE2\x82", 2, "") },
        { "a broken sequence across", AcrossPieces("", brokenThree, 1) },
        { "a stray continuation starting the second piece", AcrossPieces("", "\x80", 0) },
        { "U+FEFF starting the second piece", AcrossPieces("", bom, 0) },
        { "Windows-1252 in the second piece", AcrossPieces("", "\xE9\x80", 0) },
        { "a BOM then a sequence across", AcrossPieces(bom, "\xC3\xA9", 1) },
        { "a BOM then a broken sequence across", AcrossPieces(bom, brokenTwo, 1) },
        { "a BOM then a second BOM", bom + bom + "x" },
        { "only a BOM", bom },
        { "part of a BOM", "\xEF\xBB" },
        { "empty", "" },
    };
    QTemporaryDir folder;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath("text.zel");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const std::optional<QString> text = ReadLocalTextFile(path);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, DecodeText(bytes));
    }
}
