/*
 * Checks the functions that cut a form, a button or a browser to the outline of a picture. For a
 * form the picture also decides the size, and the position where an edge is unset; a button keeps
 * its own place and size. Most expected masks come from FramedPicture, whose black rectangle has a
 * known inset, and are one column and one row smaller than that rectangle. A picture with no
 * outline removes an earlier mask.
 */
#include "Pictures.h"
#include "WindowHost.h"
#include "host/window/Regions.h"
#include "platform/Form.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A white picture with a black rectangle inset by `inset` on every side.
QImage FramedPicture(int width, int height, int inset)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(inset, inset, width - 2 * inset, height - 2 * inset), Qt::black);
    return picture;
}

TEST(ShapeFormFromPicture, SizesTheFormInTwipsAndCentresOnlyUnsetEdges)
{
    struct Case {
        const char* name;
        ScreenMetrics screen;
        // A pointer to member, because each case builds its own host and the form exists only
        // after that.
        std::unique_ptr<Form> Host::*form;
        QSize picture;
        int left;
        int top;
        QRect expected; // left, top, width, height in twips
    };
    // Screen width and height in pixels, then twips per pixel across and down. The uneven screen
    // tells the two directions apart: 40 x 30 pixels become 40 * 12 = 480 by 30 * 18 = 540 twips.
    const ScreenMetrics at96 { 1024, 768, 15, 15 };
    const ScreenMetrics uneven { 1280, 1024, 12, 18 };
    // An unset edge becomes half of the screen size less the form size: (1024 * 15 - 600) / 2 =
    // 7380. With 41 x 31 pixels the halves are 7372.5 and 5527.5, which round to the even 7372 and
    // 5528. Zero and negative positions count as set, and a picture wider than the screen gives a
    // negative left edge.
    const Case cases[] = {
        { "unset: centred", at96, &Host::frmMain, { 40, 30 }, UnsetPosition, UnsetPosition, { 7380, 5535, 600, 450 } },
        { "twips per pixel of each direction", uneven, &Host::frmMain, { 40, 30 }, UnsetPosition, UnsetPosition,
            { 7440, 8946, 480, 540 } },
        { "left set: only the top is centred", at96, &Host::frmMain, { 40, 30 }, 300, UnsetPosition, { 300, 5535, 600, 450 } },
        { "top set: only the left is centred", at96, &Host::frmMain, { 40, 30 }, UnsetPosition, 450, { 7380, 450, 600, 450 } },
        { "both set: not moved", at96, &Host::frmMain, { 40, 30 }, -75, 0, { -75, 0, 600, 450 } },
        { "odd sizes: halves to even", at96, &Host::frmMain, { 41, 31 }, UnsetPosition, UnsetPosition, { 7372, 5528, 615, 465 } },
        { "wider than the screen", at96, &Host::frmMain, { 2000, 10 }, UnsetPosition, UnsetPosition,
            { -7320, 5685, 30000, 150 } },
        { "the loading window", at96, &Host::frmLoading, { 40, 30 }, UnsetPosition, UnsetPosition, { 7380, 5535, 600, 450 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHost window(c.screen);
        Form& form = *(window.host.*c.form);
        form.setLeft(c.left);
        form.setTop(c.top);
        ShapeFormFromPicture(window.host, form, FramedPicture(c.picture.width(), c.picture.height(), 2));
        EXPECT_EQ(QRect(form.left(), form.top(), form.width(), form.height()), c.expected);
        // The traced rectangle loses its last column and row.
        EXPECT_EQ(form.mask(), QRegion(2, 2, c.picture.width() - 5, c.picture.height() - 5));
    }
}

TEST(ShapeFormFromPicture, APictureWithoutOutlineLeavesTheFormUncut)
{
    WindowHost window({ 1024, 768, 15, 15 });
    Form& form = *window.host.frmMain;
    // The form is cut first, so that the blank picture has a mask to remove.
    ShapeFormFromPicture(window.host, form, FramedPicture(20, 10, 2));
    ASSERT_TRUE(form.mask().has_value());

    QImage blank(8, 6, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ShapeFormFromPicture(window.host, form, blank);
    EXPECT_EQ(form.mask(), std::nullopt);
    // The size still follows the picture: 8 * 15 and 6 * 15 twips.
    EXPECT_EQ(form.width(), 120);
    EXPECT_EQ(form.height(), 90);
}

TEST(ShapeFormFromPicture, ShapedPixelsShowAndCutPixelsAreTransparent)
{
    WindowHost window({ 1024, 768, 15, 15 });
    Form& form = *window.host.frmMain;
    // The ring spans (1,1) to (5,4), so the region kept is (1,1) to (4,3). That is why the black
    // pixel at (5,4) is expected to be transparent.
    const QImage picture = DrawnPicture({ ".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......." });
    form.setPicture(picture);
    ShapeFormFromPicture(window.host, form, picture);
    form.show();
    const QImage shown = form.grabImage();
    ASSERT_EQ(shown.size(), QSize(7, 6));
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(5, 4)), 0);
    EXPECT_EQ(shown.pixel(1, 1), qRgb(0, 0, 0));
    // The ring's hole is not cut out.
    EXPECT_EQ(shown.pixel(3, 2), qRgb(255, 255, 255));
}

TEST(ShapeFormFromPicture, LeavesTheClipboardAlone)
{
    WindowHost window({ 1024, 768, 15, 15 });
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("copied by the user"));
    ShapeFormFromPicture(window.host, *window.host.frmMain, FramedPicture(20, 10, 2));
    EXPECT_EQ(clipboard->text(), QStringLiteral("copied by the user"));
}

TEST(ShapeButtonFromPicture, CutsTheButtonAndKeepsItsPlaceAndSize)
{
    WindowHost window({ 1024, 768, 15, 15 });
    Control* button = window.host.frmMain->createControl(ControlKind::ShpButton, 1);
    // A platform may return null for a kind of control it cannot make; the test is then skipped,
    // not failed.
    if (!button)
        GTEST_SKIP() << "the platform makes no shaped buttons yet";
    button->setLeft(7);
    button->setTop(9);
    button->setWidth(30);
    button->setHeight(20);
    ShapeButtonFromPicture(*button, FramedPicture(12, 8, 1));
    // The black rectangle is 10 x 6 pixels at (1,1). The mask is in the picture's pixels and is
    // not stretched to the 30 x 20 button.
    EXPECT_EQ(button->mask(), QRegion(1, 1, 9, 5));
    EXPECT_EQ(QRect(button->left(), button->top(), button->width(), button->height()), QRect(7, 9, 30, 20));

    QImage blank(4, 4, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ShapeButtonFromPicture(*button, blank);
    EXPECT_EQ(button->mask(), std::nullopt);
}

TEST(ShapeBrowserFromPicture, CutsTheBrowserItIsGiven)
{
    WindowHost window({ 1024, 768, 15, 15 });
    Form& form = *window.host.frmMain;
    Control* first = form.createControl(ControlKind::Browser, 1);
    Control* second = form.createControl(ControlKind::Browser, 2);
    if (!first || !second)
        GTEST_SKIP() << "the platform makes no browsers here";
    // The second browser is cut, so code that always took the first one would fail both checks.
    ShapeBrowserFromPicture(static_cast<BrowserControl&>(*second), FramedPicture(12, 8, 1));
    EXPECT_EQ(second->mask(), QRegion(1, 1, 9, 5));
    EXPECT_EQ(first->mask(), std::nullopt);
}

}

namespace {

// A region larger than its window is cut to the window.
TEST(ShapeButtonFromPicture, CutsARegionLargerThanTheButtonToIt)
{
    WindowHost window({ 1024, 768, 15, 15 });
    Control* button = window.host.frmMain->createControl(ControlKind::TxtButton, 1);
    ASSERT_NE(button, nullptr);
    button->setWidth(6);
    button->setHeight(4);
    ShapeButtonFromPicture(*button, FramedPicture(40, 30, 2));
    // The picture alone would give 35 x 25 pixels at (2,2). Cut to the 6 x 4 button, 4 x 2 remain.
    EXPECT_EQ(button->mask(), QRegion(2, 2, 4, 2));
}

}
