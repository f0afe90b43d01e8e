#include "host/window/AlphaWindow.h"
#include "WindowHost.h"
#include "host/interpreter/parseContent.h"
#include "host/script/Constants.h"
#include "host/window/Background.h"
#include "host/window/Hook.h"
#include "host/window/Shutdown.h"
#include "platform/Form.h"
#include "platform/Taskbar.h"
#include "platform/UserInput.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QRgb MaskRgb = qRgb(254, 1, 254);

// 40 x 30 pixels: a soft shadow of alpha 100 from (2,2), a half-opaque rim of
// alpha 200 from (4,4) and the fully opaque face from (6,6) to (33,23).
QImage SoftSkin()
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Each fill replaces what lies below it. The default mode would blend, and the rim's alpha
    // over the shadow would be about 222 instead of 200.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(2, 2, 36, 26), QColor(0, 0, 0, 100));
    painter.fillRect(QRect(4, 4, 32, 22), QColor(0, 0, 200, 200));
    painter.fillRect(QRect(6, 6, 28, 18), QColor(0, 160, 0, 255));
    return picture;
}

const QRect Face(6, 6, 28, 18);

// Lets the windows handle what is queued: moves, restores, the colour key.
void Settle(int milliseconds = 50)
{
    // Runs for the full time even when the queue is empty, since a timer or the window system may
    // still add something.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A window without a region is not the same as one with an empty region, so nullopt gives false.
// The ^ leaves the pixels that lie in just one of the two.
bool SameRegion(const std::optional<QRegion>& a, const QRegion& b) { return a && (*a ^ b).isEmpty(); }

// Matches the 15 twips per pixel that AlphaHost sets for both axes: 600 twips are 40 pixels.
int Px(int twips) { return twips / 15; }

// A host on a 1024 x 768 screen with the two forms loaded but not yet shown, and with soft.png and
// skin.bmp written for the scripts to name.
struct AlphaHost : WindowHost {
    AlphaHost()
        : WindowHost({ 1024, 768, 15, 15 })
    {
        RegisterConstants(host.store);
        // As start-up leaves the surface: in the mask colour.
        host.clipChildren1.setBackColor(QColor(MaskRgb));
        host.clipChildren1.setMaskColor(QColor(MaskRgb));
        // With no position set, the pair is expected in the middle of the screen.
        host.frmMain->setLeft(UnsetPosition);
        host.frmMain->setTop(UnsetPosition);
        host.frmStartUp->load();
        host.frmMain->load();
        EXPECT_TRUE(writePicture("soft.png", SoftSkin(), "PNG"));
        EXPECT_TRUE(writePicture("skin.bmp", DrawnSkin(), "BMP"));
    }
    static QImage DrawnSkin()
    {
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 255));
        // The unnamed painter ends with this statement, so painting is finished before the picture
        // is returned.
        QPainter(&picture).fillRect(QRect(3, 2, 10, 6), QColor(0, 128, 0));
        return picture;
    }
    // The script runs while frmMain is still hidden; the form is shown afterwards and the queued
    // window work is then handled.
    void run(const QString& script)
    {
        parseContent(host, script);
        host.frmMain->show();
        Settle();
    }
};

// Names neither position nor size, so the size comes from the PNG.
const char* AlphaForm = "OBJECT FORM\nNAME main\nALPHABLENDBITMAP 'soft.png'\nSETSHAPEBMP\nENDOBJECT\n";

TEST(BuildMaskImage, TheMaskColourOnlyWhereThePictureIsFullyOpaque)
{
    struct Row {
        int alpha;
        QRgb expected;
    };
    // 254 is the border case: one step below full opacity already counts as not opaque.
    const Row rows[] = { { 255, MaskRgb }, { 254, qRgb(0, 0, 0) }, { 0, qRgb(0, 0, 0) } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alpha);
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 200, 30, row.alpha));
        const QImage mask = BuildMaskImage(picture, MaskRgb);
        ASSERT_EQ(mask.size(), picture.size());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(mask.pixel(x, y), row.expected | 0xff000000u);
    }
}

TEST(AlphaBackground, BuildsTheWindowPairAboveThePng)
{
    AlphaHost window;
    Host& host = window.host;
    window.run(AlphaForm);

    EXPECT_EQ(host.backgroundMode, 2);
    EXPECT_TRUE(host.alphaBackgroundOn);
    EXPECT_TRUE(host.alphaPair.mouseHook);
    // frmStartUp: the PNG, its client area one pixel wider and higher.
    EXPECT_TRUE(host.frmStartUp->isVisible());
    // The PNG is 40 x 30, so one more pixel each way gives 41 x 31.
    EXPECT_EQ(Px(host.frmStartUp->width()), 41);
    EXPECT_EQ(Px(host.frmStartUp->height()), 31);
    EXPECT_TRUE(host.frmStartUp->hasAlphaPicture());
    // No compositing manager here: the PNG's pixels of alpha 128 or more.
    EXPECT_FALSE(host.frmStartUp->isComposited());
    // The shadow's alpha of 100 is below 128 and drops out. The rim at 200 stays, and its
    // rectangle encloses the face.
    EXPECT_TRUE(SameRegion(host.frmStartUp->shownRegion(), QRegion(4, 4, 32, 22)));
    // frmMain: the PNG's size, centred, over frmStartUp, colour-keyed.
    EXPECT_EQ(Px(host.frmMain->width()), 40);
    EXPECT_EQ(Px(host.frmMain->height()), 30);
    EXPECT_EQ(Px(host.frmMain->left()), 512 - 20);
    EXPECT_EQ(Px(host.frmMain->top()), 384 - 15);
    EXPECT_EQ(host.frmStartUp->left(), host.frmMain->left());
    EXPECT_EQ(host.frmStartUp->top(), host.frmMain->top());
    EXPECT_EQ(host.frmMain->colorKey(), QColor(MaskRgb));
    // Everything frmMain draws is the mask colour: nothing of it shows.
    ASSERT_TRUE(host.frmMain->shownRegion());
    // An empty region hides all of the window, whereas no region would leave it whole; so the
    // region must exist before it is found empty.
    EXPECT_TRUE(host.frmMain->shownRegion()->isEmpty());
    EXPECT_TRUE(host.clipChildren1.Visible());
    // (10,10) lies in the opaque face, so the mask picture has the mask colour there.
    EXPECT_EQ(host.clipChildren1.MaskPicture().pixel(10, 10), MaskRgb | 0xff000000u);
}

// With CLIPOBJECTS TRUE the objects show only over the PNG's fully opaque
// pixels; with FALSE everywhere.
TEST(AlphaBackground, ClipObjectsDecidesWhereObjectsShow)
{
    for (const bool clip : { true, false }) {
        SCOPED_TRACE(clip);
        AlphaHost window;
        Host& host = window.host;
        window.run(QStringLiteral("CLIPOBJECTS %1\n").arg(clip ? "TRUE" : "FALSE") + AlphaForm
            + "OBJECT INPUTBOX\nNAME box\nLEFT 0\nTOP 0\nWIDTH 20\nHEIGHT 12\nENDOBJECT\n");
        const std::optional<QRegion> shown = host.frmMain->shownRegion();
        ASSERT_TRUE(shown);
        // The box covers (0,0) to (19,11) and the face begins at (6,6). (10,8) is in both, so it
        // shows either way; (2,2) lies in the shadow and shows only when nothing is clipped.
        EXPECT_TRUE(shown->contains(QPoint(10, 8)));
        EXPECT_EQ(shown->contains(QPoint(2, 2)), !clip);
        EXPECT_TRUE((*shown - QRegion(0, 0, 20, 12)).isEmpty());
        if (clip) {
            EXPECT_TRUE((*shown - QRegion(Face)).isEmpty());
        }
    }
}

TEST(AlphaBackground, ABitmapBackgroundTakesThePairDown)
{
    AlphaHost window;
    Host& host = window.host;
    window.run(AlphaForm);
    // The bitmap comes second and the PNG third. With the PNG left empty the bitmap is used, which
    // is mode 1.
    ApplyBackground(host, "skin.bmp", "");
    EXPECT_EQ(host.backgroundMode, 1);
    EXPECT_FALSE(host.alphaBackgroundOn);
    EXPECT_FALSE(host.alphaPair.mouseHook);
    EXPECT_FALSE(host.alphaPair.picturesHeld);
    EXPECT_TRUE(host.alphaPair.bgPic.isNull());
    EXPECT_FALSE(host.frmStartUp->isVisible());
    // The green area was drawn as 10 x 6 pixels from (3,2); the expected mask starts there too but
    // has one column and one row fewer.
    EXPECT_EQ(host.frmMain->mask(), QRegion(3, 2, 9, 5));
}

// The undo releases what the mode took, but leaves the windows as they are.
TEST(AlphaBackground, BothLocationsEmptyUndoesTheModeAndKeepsTheWindows)
{
    AlphaHost window;
    Host& host = window.host;
    window.run(AlphaForm);
    ApplyBackground(host, "", "");
    EXPECT_EQ(host.backgroundMode, 0);
    EXPECT_FALSE(host.alphaBackgroundOn);
    EXPECT_FALSE(host.alphaPair.mouseHook);
    EXPECT_FALSE(host.alphaPair.picturesHeld);
    // Compare the test above, where changing to a bitmap does hide frmStartUp.
    EXPECT_TRUE(host.frmStartUp->isVisible());
    EXPECT_TRUE(host.frmStartUp->hasAlphaPicture());
    EXPECT_EQ(host.frmMain->colorKey(), QColor(MaskRgb));
    EXPECT_TRUE(host.clipChildren1.Visible());
}

TEST(AlphaBackground, APngThatGivesNoPictureChangesNothing)
{
    struct Case {
        const char* name;
        QByteArray content; // empty: no file
    };
    const Case cases[] = { { "missing", {} }, { "not a picture", "\x89PNG but broken" } };
    for (const Case& c : cases) {
        // Each bad PNG is tried from both starting points, so neither an absent nor a standing
        // pair may change.
        for (const bool alphaUp : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (alphaUp ? ", alpha up" : ", mode 0"));
            AlphaHost window;
            Host& host = window.host;
            // The file object ends with this block, which closes it and writes its buffer out
            // before ApplyBackground reads the file.
            if (!c.content.isEmpty()) {
                QFile file(window.folder.filePath("bad.png"));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(c.content);
            }
            if (alphaUp)
                window.run(AlphaForm);
            // Taken before the call, as the right values depend on whether the pair is up.
            const int mode = host.backgroundMode;
            const bool visible = host.frmStartUp->isVisible();
            const int width = host.frmMain->width();
            // skin.bmp is a good picture, so an unchanged mode also shows that a failed PNG does
            // not fall back to the bitmap.
            ApplyBackground(host, "skin.bmp", "bad.png");
            EXPECT_EQ(host.backgroundMode, mode);
            EXPECT_EQ(host.alphaBackgroundOn, alphaUp);
            EXPECT_EQ(bool(host.alphaPair.mouseHook), alphaUp);
            EXPECT_EQ(host.alphaPair.picturesHeld, alphaUp);
            EXPECT_EQ(host.frmStartUp->isVisible(), visible);
            EXPECT_EQ(host.frmMain->width(), width);
            ASSERT_FALSE(host.diagnostics.empty());
            EXPECT_TRUE(host.diagnostics.back().message.contains("bad.png"));
        }
    }
}

// A bitmap background that cannot be loaded, the first time and again: the
// alpha pair stays up with its hook and window procedure.
TEST(AlphaBackground, ABitmapThatCannotBeLoadedKeepsThePair)
{
    struct Case {
        const char* name;
        QByteArray content; // empty: no file
    };
    const Case cases[] = { { "missing", {} }, { "not a picture", "BM but no bitmap" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlphaHost window;
        Host& host = window.host;
        if (!c.content.isEmpty()) {
            QFile file(window.folder.filePath("bad.bmp"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        window.run(AlphaForm);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            host.diagnostics.clear();
            parseContent(host, "main.BITMAP 'bad.bmp'\nmain.SETSHAPEBMP\n");
            EXPECT_EQ(host.backgroundMode, 2);
            EXPECT_TRUE(host.alphaBackgroundOn);
            EXPECT_TRUE(host.alphaPair.mouseHook);
            EXPECT_TRUE(host.frmStartUp->isVisible());
            EXPECT_TRUE(host.frmStartUp->hasAlphaPicture());
            EXPECT_EQ(host.frmMain->colorKey(), QColor(MaskRgb));
            ASSERT_FALSE(host.diagnostics.empty());
            EXPECT_TRUE(host.diagnostics.back().message.contains("bad.bmp")) << host.diagnostics.back().message.toStdString();
        }
    }
}

// A press on the PNG, one move of (10, 5) pixels and a release.
TEST(AlphaDrag, MovesThePairWithinTheMoveRestriction)
{
    struct Case {
        int restriction;
        int dx;
        int dy;
    };
    // 0 leaves both directions free, 1 blocks both, 2 allows only sideways moves and 3 only up and
    // down.
    const Case cases[] = { { 0, 10, 5 }, { 1, 0, 0 }, { 2, 10, 0 }, { 3, 0, 5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restriction);
        AlphaHost window;
        Host& host = window.host;
        window.run(QStringLiteral("RESTRICTMOVE %1\n").arg(c.restriction) + AlphaForm);
        const int left = host.frmMain->left();
        const int top = host.frmMain->top();
        UserInput mouse;
        // The press has to start the drag, or the checks after it would mean nothing.
        ASSERT_TRUE(mouse.pointAtWindow(*host.frmStartUp, MouseAction::Down, QPoint(10, 10)));
        EXPECT_TRUE(host.alphaPair.alphaDragging);
        EXPECT_TRUE(host.frmStartUp->hasMouseCapture());
        mouse.pointAtWindow(*host.frmStartUp, MouseAction::Move, QPoint(20, 15));
        mouse.pointAtWindow(*host.frmStartUp, MouseAction::Up, QPoint(20, 15));
        // The forms are moved through the queue, so their positions are final only after this.
        Settle();
        EXPECT_FALSE(host.alphaPair.alphaDragging);
        EXPECT_FALSE(host.frmStartUp->hasMouseCapture());
        // From (10,10) to (20,15) the free move is 150 twips right and 75 down; a blocked
        // direction adds 0.
        EXPECT_EQ(host.frmMain->left(), left + c.dx * 15);
        EXPECT_EQ(host.frmMain->top(), top + c.dy * 15);
        EXPECT_EQ(host.frmStartUp->left(), host.frmMain->left());
        EXPECT_EQ(host.frmStartUp->top(), host.frmMain->top());
    }
}

TEST(AlphaDrag, AScriptMoveOfFrmMainMovesFrmStartUpToo)
{
    AlphaHost window;
    Host& host = window.host;
    window.run(AlphaForm);
    parseContent(host, "main.LEFT 100\nmain.TOP 70");
    Settle();
    // 100 pixels * 15 = 1500 and 70 * 15 = 1050. The script names only frmMain, so frmStartUp has
    // to follow by itself.
    EXPECT_EQ(host.frmStartUp->left(), 1500);
    EXPECT_EQ(host.frmStartUp->top(), 1050);
}

// Messages on the PNG other than a left press start nothing and are
// swallowed; during a drag every message is, whatever window it is for.
TEST(MouseHookProc, SwallowsWhatReachesThePngAndEverythingDuringADrag)
{
    AlphaHost window;
    Host& host = window.host;
    window.run(AlphaForm);
    Form* startUp = host.frmStartUp.get();
    Form* main = host.frmMain.get();
    struct Row {
        MouseMessage message;
        Form* target;
        bool swallowed;
    };
    // Outside a drag the target window decides, not the kind of message. A left press on startUp
    // is left out because it would start a drag.
    const Row idle[] = {
        { MouseMessage::RightDown, startUp, true },
        { MouseMessage::RightUp, startUp, true },
        { MouseMessage::DoubleClick, startUp, true },
        { MouseMessage::Move, startUp, true },
        { MouseMessage::RightDown, main, false },
        { MouseMessage::LeftDown, main, false },
        { MouseMessage::Move, nullptr, false },
    };
    for (const Row& row : idle) {
        EXPECT_EQ(MouseHookProc(host, { row.message, QPoint(5, 5), row.target }), row.swallowed);
        EXPECT_FALSE(host.alphaPair.alphaDragging);
    }
    UserInput mouse;
    // The same rule through simulated input instead of a direct call: a right press takes no
    // capture.
    mouse.pointAtWindow(*startUp, MouseAction::Down, QPoint(10, 10), MouseButton::Right);
    EXPECT_FALSE(host.alphaPair.alphaDragging);
    EXPECT_FALSE(startUp->hasMouseCapture());

    // The rows now run during a drag, so each must be swallowed, also those for main and for no
    // window. RightUp is among them and does not end the drag; LeftUp does.
    ASSERT_TRUE(MouseHookProc(host, { MouseMessage::LeftDown, QPoint(5, 5), startUp }));
    for (const Row& row : idle)
        EXPECT_TRUE(MouseHookProc(host, { row.message, QPoint(5, 5), row.target }));
    EXPECT_TRUE(MouseHookProc(host, { MouseMessage::LeftUp, QPoint(5, 5), startUp }));
    EXPECT_FALSE(host.alphaPair.alphaDragging);
}

TEST(MouseHookProc, ThePointerOnThePngRestoresTheHoveredButton)
{
    AlphaHost window;
    Host& host = window.host;
    QImage over(16, 16, QImage::Format_RGB32);
    over.fill(Qt::yellow);
    ASSERT_TRUE(window.writePicture("over.bmp", over, "BMP"));
    // The pixels are left unset, as the test compares picture locations and not content.
    ASSERT_TRUE(window.writePicture("plain.bmp", QImage(16, 16, QImage::Format_RGB32), "BMP"));
    window.run(QString(AlphaForm)
        + "OBJECT BUTTON\nNAME pic\nTYPE GRAPHICAL\nBITMAP 'plain.bmp'\nOVERBITMAP 'over.bmp'\nLEFT 8\nTOP 8\nENDOBJECT\n");
    Control& button = *host.objects.entry(host.objects.FindObject("PIC")).control;
    UserInput mouse;
    // First brings the button into its hovered state; the asserts make sure there is something to
    // restore.
    ASSERT_TRUE(mouse.point(button, MouseAction::Move));
    ASSERT_EQ(button.pictureLocation(), "over.bmp");
    ASSERT_NE(host.hoveredButton, -1);
    // The pointer goes straight to the PNG's window, with no further event sent to the button, so
    // the reset has to come from the message on frmStartUp.
    mouse.pointAtWindow(*host.frmStartUp, MouseAction::Move, QPoint(2, 2));
    EXPECT_EQ(button.pictureLocation(), "plain.bmp");
    EXPECT_EQ(host.hoveredButton, -1);
    EXPECT_EQ(host.hoveredControl, nullptr);
}

// After MINIMIZE (which gives the window a taskbar button) a restore applies
// SHOWINTASKBAR again only while the alpha background is up.
TEST(AlphaBackground, ARestoreAppliesTheTaskbarSettingOnlyInMode2)
{
    for (const bool alpha : { false, true }) {
        SCOPED_TRACE(alpha);
        AlphaHost window;
        Host& host = window.host;
        const QString form = alpha ? AlphaForm : "OBJECT FORM\nNAME main\nBITMAP 'skin.bmp'\nSETSHAPEBMP\nENDOBJECT\n";
        window.run("SHOWINTASKBAR FALSE\n" + form);
        ASSERT_FALSE(HasTaskbarButton(*host.frmMain));
        parseContent(host, "MINIMIZE");
        Settle();
        ASSERT_TRUE(HasTaskbarButton(*host.frmMain));
        // The PNG does not stay on screen alone.
        EXPECT_FALSE(host.frmStartUp->isVisible());
        host.frmMain->restoreThroughSystem();
        Settle();
        EXPECT_FALSE(host.frmMain->isMinimized());
        EXPECT_EQ(HasTaskbarButton(*host.frmMain), !alpha);
        EXPECT_EQ(host.frmStartUp->isVisible(), alpha);
    }
}

TEST(UnloadMainForm, ClosingAfterAnAlphaBackgroundReleasesEverything)
{
    AlphaHost window;
    Host& host = window.host;
    window.run("SETFORMCURSOR ZEL.MPHand\n" + QString(AlphaForm));
    UserInput mouse;
    // Pressed and not released, so the window is closed in the middle of a drag with the capture
    // held.
    mouse.pointAtWindow(*host.frmStartUp, MouseAction::Down, QPoint(10, 10));
    ASSERT_TRUE(host.frmStartUp->hasMouseCapture());
    // The close request reaches the host through this handler. The reference is good for the whole
    // test, as the host belongs to the window object above.
    host.frmMain->setSystemCloseHandler([&host] { UnloadMainForm(host); });
    host.frmMain->closeThroughSystem();
    Settle();
    EXPECT_FALSE(host.alphaBackgroundOn);
    EXPECT_FALSE(host.alphaPair.mouseHook);
    EXPECT_FALSE(host.alphaPair.picturesHeld);
    EXPECT_FALSE(host.alphaPair.alphaDragging);
    EXPECT_FALSE(host.frmStartUp->hasMouseCapture());
    EXPECT_FALSE(host.frmStartUp->hasAlphaPicture());
    // The script had set another cursor, so the arrow shows that it was put back.
    EXPECT_EQ(host.frmMain->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(AllFormsUnloaded(host));
    // A second unload finds nothing left to release.
    UnloadMainForm(host);
    EXPECT_FALSE(host.alphaPair.mouseHook);
}

}
