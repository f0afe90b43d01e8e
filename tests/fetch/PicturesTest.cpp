/*
 * Checks how pictures from local files are decoded, remembered and refused. The host keeps a table
 * keyed by the resolved location, and a failed local file stays in it as an entry without a
 * picture, so the error is raised once only. A remote picture that cannot be had offline leaves no
 * entry.
 */
#include "host/fetch/Pictures.h"

#include "host/script/ScriptError.h"
#include "tests/fetch/TestHost.h"
#include <QBuffer>
#include <QImage>

namespace {

// Encodes a picture of one color in memory. PNG is lossless, so tests can compare pixel colors
// exactly after decoding.
QByteArray PngBytes(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}

TEST(GetPicture, DecodesARelativeLocalFileOnceForTheWholeRun)
{
    TestHost t;
    t.host.baseFolder = t.moxletFolder();
    // The file holds PNG data under a .gif name, so decoding has to go by the content and not by
    // the extension.
    const QString path = t.write("img/Back.gif", PngBytes(QSize(7, 5), Qt::red));

    const QImage first = GetPicture(t.host, "img\\back.GIF");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(7, 5));
    EXPECT_EQ(first.pixelColor(3, 2), QColor(Qt::red));

    // Neither a deleted nor a changed file is seen again in this run.
    ASSERT_TRUE(QFile::remove(path));
    const QImage second = GetPicture(t.host, "img\\back.GIF");
    EXPECT_EQ(second, first);
    EXPECT_EQ(t.host.pictures.count(), 1);
    // The key is the base folder plus the name as the script wrote it, with its backslash and
    // letter case, and not the path found on disk.
    ASSERT_NE(t.host.pictures.find(t.moxletFolder() + "img\\back.GIF"), nullptr);
}

TEST(GetPicture, AFailedLocationRaisesOnceThenGivesNoPicture)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool create;
    };
    const std::vector<Case> cases = {
        { "not-a-picture.gif", "GIF89a but not really", true },
        { "empty.bmp", "", true },
        { "missing.png", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost t;
        t.host.baseFolder = t.moxletFolder();
        if (c.create)
            t.write(c.name, c.bytes);
        const QString location = t.moxletFolder() + c.name;
        try {
            GetPicture(t.host, c.name);
            // Reached only when GetPicture returns instead of throwing.
            ADD_FAILURE() << "no error raised";
        } catch (const ScriptError& error) {
            EXPECT_TRUE(error.message().contains(location)) << error.what();
        }
        // Even a file that turns up later is not tried again.
        t.write(c.name, PngBytes(QSize(2, 2), Qt::blue));
        // The first failure left an entry without a picture, so the second call returns a null
        // image from the table without reading the file that now exists.
        EXPECT_NO_THROW(EXPECT_TRUE(GetPicture(t.host, c.name).isNull()));
        EXPECT_EQ(t.host.pictures.count(), 1);
    }
}

TEST(GetPicture, AFolderIsNoPicture)
{
    TestHost t;
    QDir(t.moxlets.path()).mkpath("folder.png");
    EXPECT_THROW(GetPicture(t.host, t.moxletFolder() + "folder.png"), ScriptError);
}

TEST(GetPicture, LocationsCompareExactly)
{
    TestHost t;
    t.host.baseFolder = t.moxletFolder();
    t.write("a.png", PngBytes(QSize(1, 1), Qt::green));
    EXPECT_FALSE(GetPicture(t.host, "a.png").isNull());
    EXPECT_FALSE(GetPicture(t.host, "A.png").isNull());
    EXPECT_FALSE(GetPicture(t.host, t.moxletFolder() + "a.png").isNull());
    // Three calls give two entries: "a.png" and its full path resolve to the same key, while
    // "A.png" makes its own although it finds the same file.
    EXPECT_EQ(t.host.pictures.count(), 2);
}

TEST(GetPicture, AnUncachedRemotePictureOfflineLeavesNoEntry)
{
    TestHost t;
    t.network.setOnline(false);
    for (const QString& location : { QStringLiteral("HTTP://127.0.0.1:9/a.gif"), QStringLiteral("ftp://127.0.0.1:9/b.gif") }) {
        EXPECT_TRUE(GetPicture(t.host, location).isNull());
        // The second call would behave differently if the first had left an entry behind.
        EXPECT_TRUE(GetPicture(t.host, location).isNull());
    }
    EXPECT_EQ(t.host.pictures.count(), 0);
    EXPECT_TRUE(t.shown().empty());
}
