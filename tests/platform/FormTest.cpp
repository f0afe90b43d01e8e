#include "platform/Form.h"
#include "platform/Taskbar.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A twip is 1/1440 inch, so 15 twips per pixel means 96 dpi, 12 means 120 dpi and 10 means 144
// dpi.
ScreenMetrics Metrics(double twipsPerPixel)
{
    ScreenMetrics metrics;
    metrics.twipsPerPixelX = twipsPerPixel;
    metrics.twipsPerPixelY = twipsPerPixel;
    return metrics;
}

// A form together with the top-level widget it made.
struct FormUnderTest {
    std::unique_ptr<Form> form;
    // Not owned here; null when creating the form added no top-level widget.
    QWidget* widget = nullptr;
};

// The form does not hand out its widget, so it is found as the top-level widget that was not there
// before CreateForm. If a form made several, the last one listed would be taken.
FormUnderTest MakeForm(FormKind kind, const ScreenMetrics& metrics = Metrics(15.0))
{
    // By default Qt quits the application when the last visible window closes, and these tests
    // hide and close windows repeatedly.
    QApplication::setQuitOnLastWindowClosed(false);
    const QWidgetList before = QApplication::topLevelWidgets();
    FormUnderTest made { CreateForm(kind, metrics), nullptr };
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget))
            made.widget = widget;
    }
    return made;
}

// Counts the show and hide events that reach a watched widget, which reveals a brief hide and show
// that a check of the final state would miss.
class ShowHideCounter : public QObject {
public:
    int shows = 0;
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        if (event->type() == QEvent::Hide)
            ++hides;
        // False passes the event on, so the widget behaves as it would without the counter.
        return false;
    }
};

TEST(Form, IsAFramelessTopLevelWindowOfItsKind)
{
    for (const FormKind kind : { FormKind::StartUp, FormKind::Main, FormKind::Loading }) {
        const FormUnderTest made = MakeForm(kind);
        // Asserted and not just expected, because the following lines dereference the pointer.
        ASSERT_NE(made.widget, nullptr);
        EXPECT_TRUE(made.widget->isWindow());
        EXPECT_TRUE(made.widget->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(made.form->kind(), kind);
        // Creating a form neither loads nor shows it; the loaded flag is first set by show.
        EXPECT_FALSE(made.form->isLoaded());
        EXPECT_FALSE(made.form->isVisible());
    }
}

TEST(Form, HoldsTwipsAndPlacesTheWidgetInPixels)
{
    struct Case {
        double twipsPerPixel;
        int left, top, width, height;
        QRect pixels;
    };
    // Pixels are twips divided by the scale, and a size is at least 1 pixel. At 15, a width of 7
    // gives 0.47, which rounds to 0 and is raised to 1, while a height of 8 gives 0.53 and rounds
    // to 1. At 10, a top of 1006 gives 100.6 and so 101, and a width of 333 gives 33.
    const std::vector<Case> cases = {
        { 15.0, 1500, 750, 3000, 1500, QRect(100, 50, 200, 100) },
        { 15.0, 0, 0, 0, 0, QRect(0, 0, 1, 1) },
        { 15.0, -300, 15, 7, 8, QRect(-20, 1, 1, 1) },
        // 120 dpi; 1206 and 1218 twips are 100.5 and 101.5 pixels: halves go
        // to the even neighbour.
        { 12.0, 1206, 1218, 2400, 1200, QRect(100, 102, 200, 100) },
        { 12.0, 1500, 750, 3000, 1500, QRect(125, 62, 250, 125) },
        // 144 dpi: the width is held as given though it is not whole pixels.
        { 10.0, 1001, 1006, 333, 1, QRect(100, 101, 33, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twipsPerPixel << " " << c.left << " " << c.top);
        const FormUnderTest made = MakeForm(FormKind::Main, Metrics(c.twipsPerPixel));
        made.form->setLeft(c.left);
        made.form->setTop(c.top);
        made.form->setWidth(c.width);
        made.form->setHeight(c.height);
        // The form returns the twips it was given and does not work them out from the pixels: a
        // width of 333 at scale 10 is 33 pixels and would otherwise come back as 330.
        EXPECT_EQ(made.form->left(), c.left);
        EXPECT_EQ(made.form->top(), c.top);
        EXPECT_EQ(made.form->width(), c.width);
        EXPECT_EQ(made.form->height(), c.height);
        EXPECT_EQ(made.widget->geometry(), c.pixels);
        made.form->show();
        // Checked again because showing a window can make Qt or the platform adjust its geometry.
        EXPECT_EQ(made.widget->geometry(), c.pixels);
    }
}

TEST(Form, HoldsTheUnsetMarkWithoutMovingThere)
{
    const FormUnderTest made = MakeForm(FormKind::Main);
    made.form->setLeft(1500);
    made.form->setTop(3000);
    made.form->setWidth(1500);
    made.form->setHeight(1500);
    made.form->show();

    // The mark is stored and returned like a position, but the widget stays where 1500 and 3000
    // twips had put it, at 100 and 200 pixels.
    made.form->setLeft(UnsetPosition);
    EXPECT_EQ(made.form->left(), UnsetPosition);
    EXPECT_EQ(made.widget->pos(), QPoint(100, 200));

    made.form->setTop(UnsetPosition);
    EXPECT_EQ(made.form->top(), UnsetPosition);
    EXPECT_EQ(made.widget->pos(), QPoint(100, 200));

    // A real position for one edge moves only that edge.
    made.form->setTop(750);
    // 750 twips move the top to pixel 50, while the left edge keeps pixel 100 although the form
    // still holds the unset mark for it.
    EXPECT_EQ(made.form->left(), UnsetPosition);
    EXPECT_EQ(made.widget->pos(), QPoint(100, 50));
}

TEST(Form, ShowHideAndUnloadKeepTheLoadedFlag)
{
    const FormUnderTest made = MakeForm(FormKind::Loading);
    made.form->show();
    EXPECT_TRUE(made.form->isLoaded());
    EXPECT_TRUE(made.widget->isVisible());
    made.form->hide();
    // Hiding leaves the form loaded; only unload clears the flag.
    EXPECT_TRUE(made.form->isLoaded());
    EXPECT_FALSE(made.form->isVisible());
    made.form->show();
    made.form->unload();
    EXPECT_FALSE(made.form->isLoaded());
    EXPECT_FALSE(made.widget->isVisible());
    // An unloaded form can be shown again and is then loaded again, so unload must not destroy the
    // widget.
    made.form->show();
    EXPECT_TRUE(made.form->isLoaded());
    EXPECT_TRUE(made.form->isVisible());
}

TEST(Form, TopmostKeepsVisibilityGeometryAndState)
{
    // Qt hides a visible widget when its window flags change, so the shown case needs the form to
    // show it again, and the hidden case must not make it appear.
    for (const bool shown : { false, true }) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        const FormUnderTest made = MakeForm(FormKind::Main);
        made.form->setLeft(450);
        made.form->setTop(600);
        made.form->setWidth(1200);
        made.form->setHeight(900);
        if (shown)
            made.form->show();
        const QRect geometry = made.widget->geometry();

        SetTopmost(*made.form, true);
        EXPECT_TRUE(made.form->isTopmost());
        EXPECT_TRUE(made.widget->windowFlags() & Qt::WindowStaysOnTopHint);
        // Adding or removing the topmost flag must leave the other flags in place, or the window
        // would gain a frame.
        EXPECT_TRUE(made.widget->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(made.form->isVisible(), shown);
        EXPECT_EQ(made.widget->geometry(), geometry);

        SetTopmost(*made.form, false);
        EXPECT_FALSE(made.form->isTopmost());
        EXPECT_FALSE(made.widget->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(made.form->isVisible(), shown);
        EXPECT_EQ(made.widget->geometry(), geometry);
    }

    const FormUnderTest minimized = MakeForm(FormKind::Main);
    minimized.form->show();
    minimized.form->minimize();
    EXPECT_TRUE(minimized.form->isMinimized());
    // Restoring visibility after the flag change must not bring a minimized window back to its
    // normal size.
    SetTopmost(*minimized.form, true);
    EXPECT_TRUE(minimized.form->isMinimized());
}

// A window manager re-iconifies a window that is hidden and shown again: the
// button changes on the shown window, which stays a window of its own kind.
TEST(Taskbar, SwitchesWithoutHidingTheWindow)
{
    struct Case {
        FormKind kind;
        bool initial;
        bool wanted;
    };
    const std::vector<Case> cases = {
        { FormKind::Main, true, true },
        { FormKind::Main, true, false },
        { FormKind::StartUp, false, false },
        { FormKind::StartUp, false, true },
        { FormKind::Loading, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " -> " << c.wanted);
        const FormUnderTest made = MakeForm(c.kind);
        made.form->setWidth(1500);
        made.form->setHeight(1500);
        made.form->setLeft(300);
        made.form->setTop(300);
        made.form->show();
        const QRect geometry = made.widget->geometry();
        EXPECT_EQ(HasTaskbarButton(*made.form), c.initial);

        ShowHideCounter counter;
        made.widget->installEventFilter(&counter);
        SetTaskbarButton(*made.form, c.wanted);
        made.widget->removeEventFilter(&counter);

        EXPECT_EQ(counter.hides, 0);
        EXPECT_EQ(counter.shows, 0);
        EXPECT_EQ(HasTaskbarButton(*made.form), c.wanted);
        EXPECT_EQ(made.widget->windowType(), Qt::Window);
        EXPECT_TRUE(made.form->isVisible());
        EXPECT_EQ(made.widget->geometry(), geometry);
    }
}

TEST(Form, AppWindowStyleAloneDoesNotShowAHiddenWindow)
{
    const FormUnderTest made = MakeForm(FormKind::Main);
    // The style setter changes the flag on a form that was never shown; unlike a switch on a
    // visible window, it must not end with a show.
    made.form->setAppWindowStyle(false);
    EXPECT_FALSE(made.form->hasAppWindowStyle());
    EXPECT_FALSE(made.form->isVisible());
    EXPECT_TRUE(made.widget->isWindow());
}

TEST(Form, MaskCutsTheWindowAndItsImage)
{
    const FormUnderTest made = MakeForm(FormKind::StartUp);
    // 300 twips at 15 per pixel make a window of 20 by 20 pixels, so the mask below covers its
    // left half, x from 0 to 9.
    made.form->setWidth(300);
    made.form->setHeight(300);
    made.form->setBackColor(Qt::red);
    QImage picture(5, 5, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    made.form->setPicture(picture);
    made.form->show();

    const QRegion leftHalf(0, 0, 10, 20);
    made.form->setMask(leftHalf);
    EXPECT_EQ(made.form->mask(), leftHalf);
    EXPECT_EQ(made.widget->mask(), leftHalf);
    const QImage cut = made.form->grabImage();
    ASSERT_EQ(cut.size(), QSize(20, 20));
    // The 5 by 5 picture lies in the top left corner, so (2,2) is blue. (7,7) is beyond the
    // picture but inside the mask and shows the red back colour, while (15,5) is outside the mask
    // and transparent.
    EXPECT_EQ(cut.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(cut.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(cut.pixel(15, 5)), 0);

    // An empty region leaves nothing of the window, unlike no region.
    made.form->setMask(QRegion());
    ASSERT_TRUE(made.form->mask().has_value());
    EXPECT_TRUE(made.form->mask()->isEmpty());
    // In Qt an empty widget mask means no mask, so the form cannot pass an empty region on. The
    // widget gets a region that is not empty but lies wholly outside its rectangle, and nothing of
    // the window remains.
    EXPECT_FALSE(made.widget->mask().isEmpty());
    EXPECT_FALSE(made.widget->mask().intersects(made.widget->rect()));
    EXPECT_EQ(qAlpha(made.form->grabImage().pixel(2, 2)), 0);

    made.form->setMask(std::nullopt);
    EXPECT_FALSE(made.form->mask().has_value());
    EXPECT_TRUE(made.widget->mask().isEmpty());
    const QImage whole = made.form->grabImage();
    EXPECT_EQ(whole.pixel(15, 5), qRgb(255, 0, 0));
    // The mask cuts only what is shown and grabbed; the stored picture stays complete through both
    // changes.
    EXPECT_EQ(made.form->picture(), picture);
}

TEST(Form, ClipSurfaceCoversTheMainWindowBelowItsControls)
{
    const FormUnderTest made = MakeForm(FormKind::Main);
    // The window is 40 by 30 pixels, so (20,20) lies on the surface and (2,2) on the 5 by 5
    // control added below.
    made.form->setWidth(600);
    made.form->setHeight(450);
    made.form->setBackColor(Qt::white);
    made.form->show();
    // Found by its object name, so renaming the surface breaks this lookup. It exists from the
    // start but is hidden until it is switched on.
    auto* surface = made.widget->findChild<QWidget*>(QStringLiteral("ClipChildren1"));
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(surface->isVisible());

    // The parent widget owns the control and deletes it. It is a sibling of the surface and must
    // stay above it when the surface is shown.
    auto* control = new QWidget(made.widget);
    control->setGeometry(0, 0, 5, 5);
    // A plain child QWidget does not paint its palette background unless this is set, and the
    // green pixel would be missing.
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, Qt::green);
    control->setPalette(palette);
    control->show();

    made.form->setClipSurface(QColor(254, 1, 254), true);
    EXPECT_TRUE(surface->isVisible());
    EXPECT_EQ(surface->geometry(), made.widget->rect());
    QImage image = made.form->grabImage();
    EXPECT_EQ(image.pixel(20, 20), qRgb(254, 1, 254));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 255, 0));

    made.form->setWidth(900);
    // The surface follows a resize while it is on: 900 twips widen the window to 60 pixels.
    EXPECT_EQ(surface->geometry(), made.widget->rect());

    made.form->setClipSurface(QColor(254, 1, 254), false);
    EXPECT_FALSE(surface->isVisible());
    image = made.form->grabImage();
    // With the surface off, the white back colour shows again at the same pixel.
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
}

TEST(Form, LoadingWindowShowsItsLabelUntilHidden)
{
    const FormUnderTest made = MakeForm(FormKind::Loading);
    made.form->show();
    auto* label = made.widget->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("LOADING"));
    EXPECT_TRUE(label->isVisible());
    made.form->setLabelVisible(false);
    EXPECT_FALSE(label->isVisible());
    // The temporary form lives until the end of the full expression, so its widget still exists
    // while findChild searches it.
    EXPECT_EQ(MakeForm(FormKind::Main).widget->findChild<QLabel*>(), nullptr);
}

TEST(Form, SystemCloseGoesToTheHandler)
{
    const FormUnderTest made = MakeForm(FormKind::Main);
    made.form->show();
    int calls = 0;
    // With a handler set, a system close only calls it; the form stays visible and loaded unless
    // the handler does something about it.
    made.form->setSystemCloseHandler([&] { ++calls; });
    made.form->closeThroughSystem();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(made.form->isVisible());
    EXPECT_TRUE(made.form->isLoaded());

    // Replaces the first handler: the total of 2 afterwards shows that a single handler ran for
    // the second close.
    made.form->setSystemCloseHandler([&] {
        ++calls;
        made.form->unload();
    });
    made.form->closeThroughSystem();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(made.form->isVisible());
    EXPECT_FALSE(made.form->isLoaded());
}

// Without a handler the close falls back to unloading, so the window can still be closed.
TEST(Form, SystemCloseWithoutHandlerUnloads)
{
    const FormUnderTest made = MakeForm(FormKind::StartUp);
    made.form->show();
    made.form->closeThroughSystem();
    EXPECT_FALSE(made.form->isVisible());
    EXPECT_FALSE(made.form->isLoaded());
}

}

// Controls made by the window lie below the clip surface whether they are
// made while it is hidden or while it shows: what the window draws and what
// the pointer hits put the surface on top.
TEST(Form, ControlsMadeBeforeOrAfterTheClipSurfaceShowsLieBelowIt)
{
    for (const bool showFirst : { false, true }) {
        SCOPED_TRACE(showFirst ? "made while it shows" : "made while it is hidden");
        const FormUnderTest made = MakeForm(FormKind::Main);
        made.form->setWidth(600);
        made.form->setHeight(450);
        made.form->show();
        if (showFirst)
            made.form->setClipSurface(QColor(254, 1, 254), true);
        Control* control = made.form->createControl(ControlKind::TxtButton, 1);
        ASSERT_NE(control, nullptr);
        control->setLeft(0);
        control->setTop(0);
        control->setWidth(30);
        control->setHeight(20);
        control->setVisible(true);
        if (!showFirst)
            made.form->setClipSurface(QColor(254, 1, 254), true);
        // The window's next update puts the surface back on top.
        QCoreApplication::processEvents();
        auto* surface = made.widget->findChild<QWidget*>(QStringLiteral("ClipChildren1"));
        EXPECT_EQ(made.widget->childAt(5, 5), surface);
        EXPECT_EQ(made.form->grabImage().pixel(5, 5), qRgb(254, 1, 254));
    }
}
