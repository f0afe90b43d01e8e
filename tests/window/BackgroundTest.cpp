/*
 * Checks that applying a bitmap background sizes, places and cuts frmMain, and that a bitmap which
 * fails to load changes nothing. StateOf gathers the forms' and the host's values into one
 * WindowState, so a single comparison catches a change in any of them. The order matters: picture
 * files are written first, PrepareHost puts the forms in their start-up state, the state is taken,
 * and only then is the background applied.
 */
#include "host/window/Background.h"
#include "WindowHost.h"
#include "host/script/ScriptError.h"
#include "platform/Form.h"
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// What a background can change.
struct WindowState {
    QRect geometry; // twips
    // No value means the form is uncut, which differs from an empty region.
    std::optional<QRegion> mask;
    QImage picture;
    int32_t backgroundMode = 0;
    bool alphaBackgroundOn = false;
    bool startUpVisible = false;

    bool operator==(const WindowState&) const = default;
};

WindowState StateOf(const Host& host)
{
    const Form& main = *host.frmMain;
    // The picture is brought to one pixel format because QImage comparison also looks at the
    // format, and a loaded file need not have the format of the drawn picture.
    return { QRect(main.left(), main.top(), main.width(), main.height()), main.mask(),
        main.picture().convertToFormat(QImage::Format_RGB32), host.backgroundMode, host.alphaBackgroundOn,
        host.frmStartUp->isVisible() };
}

// 20 x 10 pixels, the shape from (3,2) to (12,7).
QImage SkinPicture()
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    // The painter is a temporary, so it has finished with the picture before the return.
    QPainter(&picture).fillRect(QRect(3, 2, 10, 6), QColor(0, 128, 0));
    return picture;
}

// The skin applied to an unplaced frmMain on a 1024 x 768 screen at 96 dpi.
WindowState SkinnedState() { return { QRect(7530, 5685, 300, 150), QRegion(3, 2, 9, 5), SkinPicture(), 1, false, false }; }

// frmMain as start-up leaves it: unplaced, frmStartUp still showing.
void PrepareHost(Host& host)
{
    host.frmMain->setLeft(UnsetPosition);
    host.frmMain->setTop(UnsetPosition);
    host.frmStartUp->show();
}

TEST(ApplyBackground, CutsFrmMainToTheBitmap)
{
    struct Case {
        const char* name;
        QString bitmap;
        QString alpha;
        bool alphaUp;
        bool shaped;
    };
    const Case cases[] = {
        { "bitmap", "skin.bmp", "", false, true },
        { "neither: nothing", "", "", false, false },
        { "alpha up, bitmap", "skin.bmp", "", true, true },
        { "alpha up, neither: taken down to mode 0", "", "", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHost window({ 1024, 768, 15, 15 });
        Host& host = window.host;
        ASSERT_TRUE(window.writePicture("skin.bmp", SkinPicture(), "BMP"));
        ASSERT_TRUE(window.writePicture("glow.png", SkinPicture(), "PNG"));
        PrepareHost(host);
        host.alphaBackgroundOn = c.alphaUp;
        host.backgroundMode = c.alphaUp ? 2 : 0;
        // Taken before the call, so a case without a shape expects geometry, mask, picture and the
        // visible frmStartUp to stay as they are.
        WindowState expected = StateOf(host);
        if (c.shaped) {
            // The left edge is (1024 * 15 - 20 * 15) / 2 = 7530 twips and the top (768 * 15 - 10 *
            // 15) / 2 = 5685. The block is 10 x 6 pixels but the mask 9 x 5.
            expected = SkinnedState();
        } else {
            // An alpha background that was up is taken down to mode 0.
            expected.alphaBackgroundOn = false;
            expected.backgroundMode = 0;
        }
        ApplyBackground(host, c.bitmap, c.alpha);
        EXPECT_EQ(StateOf(host), expected);
    }
}

TEST(ApplyBackground, ABitmapThatCannotBeLoadedLeavesTheWindowAsItWas)
{
    struct Case {
        const char* name;
        QString location;
        QByteArray content; // empty: no file
    };
    const Case cases[] = {
        { "missing file", "missing.bmp", {} },
        { "not a picture", "broken.bmp", "BM but no bitmap" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHost window({ 1024, 768, 15, 15 });
        Host& host = window.host;
        ASSERT_TRUE(window.writePicture("skin.bmp", SkinPicture(), "BMP"));
        if (!c.content.isEmpty()) {
            QFile file(window.folder.filePath(c.location));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        PrepareHost(host);
        ApplyBackground(host, "skin.bmp", "");
        // The successful call hid frmStartUp. Showing it again lets the comparison notice if the
        // failing call hides it too.
        host.frmStartUp->show();
        const WindowState before = StateOf(host);

        EXPECT_THROW(ApplyBackground(host, c.location, ""), ScriptError);
        EXPECT_EQ(StateOf(host), before);
        // Asked for again, the location gives no picture and no error.
        EXPECT_NO_THROW(ApplyBackground(host, c.location, ""));
        EXPECT_EQ(StateOf(host), before);
    }
}

}
