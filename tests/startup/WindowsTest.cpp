/*
 * Checks how the loading window and the host's other windows are loaded, shown, hidden and
 * unloaded. Each test builds its own TestHost, sets the loading image fields on its host and then
 * calls the Show, Hide and Unload functions, reading the result back from the forms. Loaded and
 * visible are separate states here: hiding keeps a window loaded, and a changed image takes effect
 * at the next load, not at the next show. The last tests cover the unloading of all three forms
 * and the end of the event loop.
 */
#include "host/window/LoadingWindow.h"
#include "host/window/Shutdown.h"

#include "host/script/ScriptError.h"
#include "tests/fetch/TestHost.h"
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

namespace {

// The "LOADING" label of the loading window.
QLabel* LoadingLabel()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Searches the top-level windows for a child by object name, so it also finds a label that
        // is hidden; the callers get null when no window holds one.
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("Label1")))
            return label;
    }
    return nullptr;
}

bool LabelShows(const TestHost& t)
{
    // isVisibleTo ignores whether the window itself is on screen, so the form's own visibility is
    // tested as well.
    const QLabel* label = LoadingLabel();
    return t.host.frmLoading->isVisible() && label && label->isVisibleTo(label->window());
}

// A picture of mask colour with a red bar from (1, 1) to (3, 1) and a blue
// pixel at (0, 2).
QImage ShapedPicture(const MaskColor& mask)
{
    // Width and height differ, so a swapped pair would show in the size checks.
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(QColor(mask.red, mask.green, mask.blue));
    for (int x = 1; x <= 3; ++x)
        image.setPixelColor(x, 1, Qt::red);
    image.setPixelColor(0, 2, Qt::blue);
    return image;
}

QString SavePicture(TestHost& t, const QString& name, const QImage& image)
{
    const QString path = t.write(name, "");
    // The format is given outright, so the file is a PNG whatever ending its name has.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

}

TEST(LoadingWindow, ShowsItsLabelWithoutALoadingImage)
{
    TestHost t;
    ShowLoadingWindow(t.host);
    EXPECT_TRUE(t.host.frmLoading->isLoaded());
    EXPECT_TRUE(LabelShows(t));
    EXPECT_TRUE(t.host.frmLoading->picture().isNull());
    HideLoadingWindow(t.host);
    EXPECT_FALSE(t.host.frmLoading->isVisible());
    EXPECT_TRUE(t.host.frmLoading->isLoaded());
}

TEST(LoadingWindow, TakesTheSizeAndOptionallyTheShapeOfTheLoadingImage)
{
    for (const bool shaped : { false, true }) {
        SCOPED_TRACE(shaped);
        // The two axes have different scales on purpose. The 5 x 4 picture gives 5 * 12 = 60 and 4
        // * 15 = 60; with the scales swapped it would be 75 and 48.
        TestHost t(ScreenMetrics { 1024, 768, 12.0, 15.0 });
        t.host.baseFolder = t.moxletFolder();
        const QImage picture = ShapedPicture(t.host.maskColor);
        SavePicture(t, "wait.png", picture);
        t.host.loadingImagePath = "wait.png";
        t.host.loadingImageShaped = shaped;

        ShowLoadingWindow(t.host);

        EXPECT_TRUE(t.host.frmLoading->isVisible());
        EXPECT_FALSE(LabelShows(t));
        EXPECT_EQ(t.host.frmLoading->picture().size(), picture.size());
        EXPECT_EQ(t.host.frmLoading->width(), 5 * 12);
        EXPECT_EQ(t.host.frmLoading->height(), 4 * 15);
        const std::optional<QRegion> mask = t.host.frmLoading->mask();
        // Unshaped means no mask at all, not a mask of the full rectangle. The continue keeps the
        // mask from being read when there is none.
        if (!shaped) {
            EXPECT_FALSE(mask.has_value());
            continue;
        }
        ASSERT_TRUE(mask.has_value());
        // The pixels that differ from the mask colour: the three of the red bar and the single
        // blue one.
        EXPECT_EQ(*mask, QRegion(1, 1, 3, 1) + QRegion(0, 2, 1, 1));
    }
}

TEST(LoadingWindow, LoadsTheCurrentImageAgainAfterAnUnload)
{
    TestHost t;
    t.host.baseFolder = t.moxletFolder();
    QImage big(6, 6, QImage::Format_RGB32);
    big.fill(Qt::green);
    SavePicture(t, "big.png", big);
    SavePicture(t, "shaped.png", ShapedPicture(t.host.maskColor));

    t.host.loadingImagePath = "big.png";
    ShowLoadingWindow(t.host);
    // 6 pixels of 15 twips each.
    EXPECT_EQ(t.host.frmLoading->width(), 90);

    // Showing a loaded window again does not run its load handler.
    t.host.loadingImagePath = "shaped.png";
    t.host.loadingImageShaped = true;
    ShowLoadingWindow(t.host);
    EXPECT_EQ(t.host.frmLoading->width(), 90);
    EXPECT_FALSE(t.host.frmLoading->mask().has_value());

    UnloadLoadingWindow(t.host);
    EXPECT_FALSE(t.host.frmLoading->isLoaded());
    ShowLoadingWindow(t.host);
    // The load handler has run again and read the fields as they are now: 5 pixels * 15 = 75, with
    // the mask of the shaped picture.
    EXPECT_EQ(t.host.frmLoading->width(), 75);
    EXPECT_TRUE(t.host.frmLoading->mask().has_value());

    // Without an image the next load shows the label, unshaped, again.
    UnloadLoadingWindow(t.host);
    // loadingImageShaped stays true here, so this also checks that the flag alone gives no mask.
    t.host.loadingImagePath.clear();
    ShowLoadingWindow(t.host);
    EXPECT_TRUE(LabelShows(t));
    EXPECT_TRUE(t.host.frmLoading->picture().isNull());
    EXPECT_FALSE(t.host.frmLoading->mask().has_value());
}

TEST(LoadingWindow, ALoadingImageThatIsNoPictureRaisesToTheCaller)
{
    TestHost t;
    t.host.loadingImagePath = t.write("wait.gif", "no picture");
    EXPECT_THROW(ShowLoadingWindow(t.host), ScriptError);
    // The picture is not tried again: the label shows instead.
    EXPECT_NO_THROW(ShowLoadingWindow(t.host));
    EXPECT_TRUE(LabelShows(t));
}

TEST(UnloadMainForm, UnloadsEveryWindowOfTheHost)
{
    for (const bool loadingShown : { false, true }) {
        SCOPED_TRACE(loadingShown);
        TestHost t;
        // Shown and hidden again, this form is loaded but invisible; the unload must reach it too.
        t.host.frmStartUp->show();
        t.host.frmStartUp->hide();
        t.host.frmMain->show();
        // In the first round frmLoading is never loaded, so the unload has to cope with a form
        // that has nothing to unload.
        if (loadingShown) {
            ShowLoadingWindow(t.host);
            HideLoadingWindow(t.host);
        }
        EXPECT_FALSE(AllFormsUnloaded(t.host));

        UnloadMainForm(t.host);

        EXPECT_FALSE(t.host.frmLoading->isLoaded());
        EXPECT_FALSE(t.host.frmStartUp->isLoaded());
        EXPECT_FALSE(t.host.frmMain->isLoaded());
        EXPECT_FALSE(t.host.frmMain->isVisible());
        EXPECT_TRUE(AllFormsUnloaded(t.host));
    }
}

TEST(UnloadMainForm, EndsTheEventLoop)
{
    TestHost t;
    t.host.frmMain->show();
    ShowLoadingWindow(t.host);
    // The zero timer fires once exec() is running. Called directly, the unload would come before
    // there is a loop to end.
    QTimer::singleShot(0, [&t] { UnloadMainForm(t.host); });
    // A loop that is not ended fails the test instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // Exit code 0 comes from the unload, 1 from the guard, which tells the two ways out apart.
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(AllFormsUnloaded, SeesAnyLoadedWindow)
{
    TestHost t;
    EXPECT_TRUE(AllFormsUnloaded(t.host));
    ShowLoadingWindow(t.host);
    EXPECT_FALSE(AllFormsUnloaded(t.host));
    UnloadLoadingWindow(t.host);
    EXPECT_TRUE(AllFormsUnloaded(t.host));
}
