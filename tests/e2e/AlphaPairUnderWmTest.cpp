// The alpha window pair, and a bitmap Moxlet beside it, on a desktop with a
// window manager: moves the window manager makes, minimising and restoring,
// activation and the keyboard, closing through the system, stacking and
// the pointer's cursors, each seen in the X server's answers.
#include "tests/e2e/WindowManagerRun.h"
#include "tests/e2e/XWindowClose.h"
#include "tests/support/PlainBitmap.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Compositor = WindowManagerDesktop::Compositor;

constexpr int SkinWidth = 160;
constexpr int SkinHeight = 120;
constexpr QRgb Face = qRgb(200, 40, 40);

// A face of alpha 255 over most of it, a soft shadow of alpha 100 at its
// right and bottom edges.
QByteArray SkinPng()
{
    QImage picture(SkinWidth, SkinHeight, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(4, 4, SkinWidth - 4, SkinHeight - 4), QColor(0, 0, 0, 100));
    painter.fillRect(QRect(0, 0, SkinWidth - 10, SkinHeight - 10), QColor(Face));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

std::string Text(QPoint p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()).toStdString(); }

// The two windows of the pair: frmStartUp is one pixel wider than frmMain.
struct Pair {
    unsigned long main = 0;
    unsigned long startUp = 0;
};

Pair FindPair(XServerAnswers& x, const QString& caption)
{
    Pair pair;
    for (unsigned long window : x.windowsNamed(caption)) {
        const int width = x.geometry(window).width();
        if (width == SkinWidth)
            pair.main = window;
        else if (width == SkinWidth + 1)
            pair.startUp = window;
    }
    return pair;
}

// Waits until both windows of the pair are managed and shown.
Pair WaitForPair(WindowManagerDesktop& desktop, const QString& caption, ZelOnDesktop& zel)
{
    Pair pair;
    WindowManagerDesktop::waitFor(
        [&] {
            pair = FindPair(desktop.x(), caption);
            return !zel.isRunning()
                || (pair.main && pair.startUp && desktop.x().wmState(pair.main) == 1 && desktop.x().wmState(pair.startUp) == 1);
        },
        20000);
    return pair;
}

QPoint PlaceOf(XServerAnswers& x, unsigned long window) { return x.geometry(window).topLeft(); }

bool PairAt(XServerAnswers& x, const Pair& pair, QPoint at)
{
    return PlaceOf(x, pair.main) == at && PlaceOf(x, pair.startUp) == at;
}

std::string Places(XServerAnswers& x, const Pair& pair)
{
    return "frmMain at " + Text(PlaceOf(x, pair.main)) + ", frmStartUp at " + Text(PlaceOf(x, pair.startUp));
}

// A press, a move in two steps and a release with the real pointer; with a
// key held (alt for the window manager's move) when one is given.
void DragBy(WindowManagerDesktop& desktop, QPoint from, QPoint delta, const QString& key = {})
{
    const auto at = [](QPoint p) { return QStringList { "mousemove", QString::number(p.x()), QString::number(p.y()) }; };
    desktop.xdotool(at(from));
    QThread::msleep(200);
    if (!key.isEmpty())
        desktop.xdotool({ "keydown", key });
    desktop.xdotool({ "mousedown", "1" });
    QThread::msleep(300);
    desktop.xdotool(at(from + delta / 2));
    QThread::msleep(200);
    desktop.xdotool(at(from + delta));
    QThread::msleep(200);
    desktop.xdotool({ "mouseup", "1" });
    if (!key.isEmpty())
        desktop.xdotool({ "keyup", key });
    QThread::msleep(200);
}

void ClickAt(WindowManagerDesktop& desktop, QPoint at)
{
    desktop.xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1" });
    QThread::msleep(300);
}

long IndexIn(const std::vector<unsigned long>& windows, unsigned long window)
{
    const auto found = std::find(windows.begin(), windows.end(), window);
    return found == windows.end() ? -1 : long(found - windows.begin());
}

// frmStartUp lies directly below frmMain in the window manager's stacking.
bool StackedAsOne(XServerAnswers& x, const Pair& pair)
{
    const std::vector<unsigned long> stacking = x.stacking();
    const long main = IndexIn(stacking, pair.main);
    return main > 0 && IndexIn(stacking, pair.startUp) == main - 1;
}

std::string CompositorName(Compositor compositor) { return compositor == Compositor::None ? "openbox" : "openbox + xcompmgr"; }

#define START_DESKTOP(desktop, compositor)                                                                                       \
    if (const QString missing = WindowManagerDesktop::missingProgram(compositor); !missing.isEmpty()) {                          \
        GTEST_SKIP() << missing.toStdString() << " is not installed";                                                            \
    }                                                                                                                            \
    WindowManagerDesktop desktop(compositor);                                                                                    \
    ASSERT_TRUE(desktop.isRunning()) << "no X server with " << CompositorName(compositor) << " could be started"

const char* const AlphaForm
    = "OBJECT FORM\r\n NAME main\r\n LEFT 100\r\n TOP 100\r\n ALPHABLENDBITMAP 'skin.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n";

// A button over the PNG's face, at (120, 120) to (170, 144) on the screen.
const char* const GoButton = "OBJECT BUTTON\r\n NAME go\r\n CAPTION 'Go'\r\n LEFT 20\r\n TOP 20\r\n WIDTH 50\r\n HEIGHT 24\r\n";

// The alpha Moxlet, its directives before the form and its objects after
// it, running on the desktop with both of its windows shown.
struct AlphaMoxletRun {
    AlphaMoxletRun(WindowManagerDesktop& desktop, const QString& caption, const QByteArray& directives, const QByteArray& objects)
        : zel(desktop, Write(moxlet, caption, directives, objects))
        , pair(WaitForPair(desktop, caption, zel))
    {
    }
    static QString Write(
        const MoxletFolder& folder, const QString& caption, const QByteArray& directives, const QByteArray& objects)
    {
        folder.write("skin.png", SkinPng());
        folder.write("alpha.zel", "TITLE '" + caption.toUtf8() + "'\r\n" + directives + AlphaForm + objects);
        return folder.launch("alpha.zel");
    }

    MoxletFolder moxlet;
    ZelOnDesktop zel;
    Pair pair;
};

// A move by the window manager, of either window, moves both; the next drag
// by the PNG starts from the new place.
TEST(AlphaPairUnderWindowManager, AWindowManagersMoveOfEitherWindowMovesThePair)
{
    struct Case {
        Compositor compositor;
        bool startUpByAltDrag;
    };
    for (const Case& c : { Case { Compositor::None, false }, Case { Compositor::None, true },
             Case { Compositor::Xcompmgr, false }, Case { Compositor::Xcompmgr, true } }) {
        SCOPED_TRACE(CompositorName(c.compositor) + (c.startUpByAltDrag ? ", alt-drag of the PNG" : ", move of frmMain"));
        START_DESKTOP(desktop, c.compositor);
        AlphaMoxletRun run(desktop, "Moves", "", "");
        ASSERT_TRUE(run.pair.main && run.pair.startUp) << run.zel.said();
        const Pair& pair = run.pair;
        ZelOnDesktop& zel = run.zel;
        XServerAnswers& x = desktop.x();
        ASSERT_TRUE(WindowManagerDesktop::waitFor([&] { return PairAt(x, pair, QPoint(100, 100)); })) << Places(x, pair);

        QPoint moved(300, 200);
        if (c.startUpByAltDrag) {
            DragBy(desktop, QPoint(140, 140), QPoint(200, 100), "alt");
        } else {
            desktop.xdotool({ "windowmove", QString::number(pair.main), "300", "200" });
        }
        EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return PairAt(x, pair, moved); })) << Places(x, pair);

        // The hook's drag by the PNG goes on from there.
        DragBy(desktop, moved + QPoint(40, 40), QPoint(20, 10));
        EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return PairAt(x, pair, moved + QPoint(20, 10)); })) << Places(x, pair);
        EXPECT_TRUE(zel.isRunning()) << zel.said();
    }
}

// A bitmap Moxlet moved by the window manager: a drag by its background
// starts from the new place, and NEW counts -relative from there.
TEST(AlphaPairUnderWindowManager, ABitmapMoxletMovedByTheWindowManagerDragsAndOpensFromItsNewPlace)
{
    START_DESKTOP(desktop, Compositor::None);
    MoxletFolder moxlet;
    moxlet.write("skin.bmp", PlainBitmap(200, 100));
    moxlet.write("child.zel", "TITLE 'Child'\r\nOBJECT FORM\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n");
    moxlet.write("child.txt", "child.zel\r\n");
    moxlet.write("bitmap.zel",
        "TITLE 'Bitmap'\r\n"
        "OBJECT FORM\r\n LEFT 100\r\n TOP 100\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME spawn\r\n CAPTION 'New'\r\n LEFT 10\r\n TOP 10\r\n WIDTH 60\r\n HEIGHT 24\r\n"
        " EVENT CLICK\r\n  NEW 'child.txt' -relative -x:0 -y:0\r\n ENDEVENT\r\nENDOBJECT\r\n");
    ZelOnDesktop zel(desktop, moxlet.launch("bitmap.zel"));
    XServerAnswers& x = desktop.x();
    unsigned long window = 0;
    ASSERT_TRUE(WindowManagerDesktop::waitFor(
        [&] {
            const std::vector<unsigned long> found = x.windowsNamed("Bitmap");
            window = found.empty() ? 0 : found.front();
            return window && x.wmState(window) == 1 && PlaceOf(x, window) == QPoint(100, 100);
        },
        20000))
        << zel.said();

    desktop.xdotool({ "windowmove", QString::number(window), "300", "200" });
    ASSERT_TRUE(WindowManagerDesktop::waitFor([&] { return PlaceOf(x, window) == QPoint(300, 200); }))
        << Text(PlaceOf(x, window));

    ClickAt(desktop, QPoint(340, 222));
    unsigned long child = 0;
    EXPECT_TRUE(WindowManagerDesktop::waitFor(
        [&] {
            const std::vector<unsigned long> found = x.windowsNamed("Child");
            child = found.empty() ? 0 : found.front();
            return child && x.wmState(child) == 1;
        },
        20000))
        << "the child Moxlet did not show";
    if (child) {
        EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return PlaceOf(x, child) == QPoint(300, 200); }))
            << "child at " << Text(PlaceOf(x, child));
        RequestWindowClose(desktop.display(), child);
    }

    // Every step of the drag goes from where the window is.
    desktop.xdotool({ "mousemove", "400", "270", "mousedown", "1" });
    QThread::msleep(300);
    desktop.xdotool({ "mousemove", "410", "275" });
    EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return PlaceOf(x, window) == QPoint(310, 205); }, 3000))
        << Text(PlaceOf(x, window));
    desktop.xdotool({ "mousemove", "420", "280" });
    QThread::msleep(200);
    desktop.xdotool({ "mouseup", "1" });
    EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return PlaceOf(x, window) == QPoint(320, 210); }))
        << Text(PlaceOf(x, window));
    EXPECT_TRUE(zel.isRunning()) << zel.said();
}

// MINIMIZE on a Moxlet without a taskbar button, then a restore request as a
// taskbar or pager makes it: the pair comes back, the button goes again.
TEST(AlphaPairUnderWindowManager, ARestoreAfterMinimizeBringsBothWindowsBack)
{
    for (const Compositor compositor : { Compositor::None, Compositor::Xcompmgr }) {
        SCOPED_TRACE(CompositorName(compositor));
        START_DESKTOP(desktop, compositor);
        AlphaMoxletRun run(desktop, "Minimize", "SHOWINTASKBAR FALSE\r\n",
            "OBJECT BUTTON\r\n NAME down\r\n CAPTION 'Min'\r\n LEFT 20\r\n TOP 20\r\n WIDTH 50\r\n HEIGHT 24\r\n"
            " EVENT CLICK\r\n  MINIMIZE\r\n ENDEVENT\r\nENDOBJECT\r\n");
        ASSERT_TRUE(run.pair.main && run.pair.startUp) << run.zel.said();
        const Pair& pair = run.pair;
        ZelOnDesktop& zel = run.zel;
        XServerAnswers& x = desktop.x();
        ASSERT_TRUE(WindowManagerDesktop::waitFor([&] { return x.states(pair.main).contains("_NET_WM_STATE_SKIP_TASKBAR"); }))
            << x.states(pair.main).join(' ').toStdString();

        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            ClickAt(desktop, QPoint(145, 132));
            EXPECT_TRUE(WindowManagerDesktop::waitFor([&] {
                return x.wmState(pair.main) == 3 && x.states(pair.main).contains("_NET_WM_STATE_HIDDEN");
            })) << "frmMain: WM_STATE "
                << x.wmState(pair.main) << ", " << x.states(pair.main).join(' ').toStdString();
            // The PNG does not stay on screen alone.
            EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return x.wmState(pair.startUp) != 1; }))
                << "frmStartUp: WM_STATE " << x.wmState(pair.startUp);

            desktop.xdotool({ "windowactivate", QString::number(pair.main) });
            EXPECT_TRUE(WindowManagerDesktop::waitFor([&] {
                const QStringList states = x.states(pair.main);
                return x.wmState(pair.main) == 1 && !states.contains("_NET_WM_STATE_HIDDEN")
                    && states.contains("_NET_WM_STATE_SKIP_TASKBAR") && states.contains("_NET_WM_STATE_SKIP_PAGER");
            })) << "frmMain: WM_STATE "
                << x.wmState(pair.main) << ", " << x.states(pair.main).join(' ').toStdString();
            EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return x.wmState(pair.startUp) == 1 && StackedAsOne(x, pair); }))
                << "frmStartUp: WM_STATE " << x.wmState(pair.startUp);
            EXPECT_TRUE(PairAt(x, pair, QPoint(100, 100))) << Places(x, pair);
        }
        EXPECT_TRUE(zel.isRunning()) << zel.said();
    }
}

// A press on the PNG makes frmMain the active window: typing goes on in
// the input box, and Enter runs its CHANGED script.
TEST(AlphaPairUnderWindowManager, APressOnThePngKeepsTheKeyboardWithTheObjects)
{
    for (const Compositor compositor : { Compositor::None, Compositor::Xcompmgr }) {
        SCOPED_TRACE(CompositorName(compositor));
        START_DESKTOP(desktop, compositor);
        AlphaMoxletRun run(desktop, "Typing", "",
            "OBJECT INPUTBOX\r\n NAME box\r\n LEFT 20\r\n TOP 20\r\n WIDTH 100\r\n HEIGHT 24\r\n"
            " EVENT CHANGED\r\n  TITLE box.TEXT\r\n ENDEVENT\r\nENDOBJECT\r\n");
        ASSERT_TRUE(run.pair.main && run.pair.startUp) << run.zel.said();
        const Pair& pair = run.pair;
        XServerAnswers& x = desktop.x();

        ClickAt(desktop, QPoint(170, 132));
        desktop.xdotool({ "type", "--delay", "50", "ab" });
        ClickAt(desktop, QPoint(160, 190));
        EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return x.activeWindow() == pair.main; }))
            << "active: " << x.activeWindow() << ", frmMain " << pair.main << ", frmStartUp " << pair.startUp;
        desktop.xdotool({ "type", "--delay", "50", "cd" });
        desktop.xdotool({ "key", "Return" });
        EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return FindPair(x, "abcd").main == pair.main; }))
            << "frmMain is named '" << desktop.xdotool({ "getwindowname", QString::number(pair.main) }).trimmed().toStdString()
            << "'";
    }
}

// Closing the Moxlet through the system after a press on its PNG, or
// closing the PNG's own window, ends the host as closing frmMain does.
TEST(AlphaPairUnderWindowManager, ASystemCloseAfterAPressOnThePngEndsTheMoxlet)
{
    for (const bool closeThePng : { false, true }) {
        SCOPED_TRACE(closeThePng ? "WM_DELETE_WINDOW to frmStartUp" : "Alt+F4 after a press on the PNG");
        START_DESKTOP(desktop, Compositor::None);
        AlphaMoxletRun run(desktop, "Close", "", QByteArray(GoButton) + "ENDOBJECT\r\n");
        ASSERT_TRUE(run.pair.main && run.pair.startUp) << run.zel.said();
        const Pair& pair = run.pair;
        ZelOnDesktop& zel = run.zel;

        ClickAt(desktop, QPoint(160, 190));
        if (closeThePng)
            RequestWindowClose(desktop.display(), pair.startUp);
        else
            desktop.xdotool({ "key", "alt+F4" });
        EXPECT_TRUE(zel.process().waitForFinished(20000))
            << "ZEL went on running; frmStartUp WM_STATE " << desktop.x().wmState(pair.startUp);
        EXPECT_EQ(zel.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zel.process().exitCode(), 0) << zel.said();
    }
}

// Another window comes between the two; a click on an object raises frmMain
// and brings the PNG directly below it again.
TEST(AlphaPairUnderWindowManager, AClickOnAnObjectBringsThePngDirectlyBelowIt)
{
    START_DESKTOP(desktop, Compositor::None);
    AlphaMoxletRun run(desktop, "Stacking", "", QByteArray(GoButton) + "ENDOBJECT\r\n");
    ASSERT_TRUE(run.pair.main && run.pair.startUp) << run.zel.said();
    const Pair& pair = run.pair;
    ZelOnDesktop& zel = run.zel;
    XServerAnswers& x = desktop.x();
    ASSERT_TRUE(WindowManagerDesktop::waitFor([&] { return StackedAsOne(x, pair); }));

    const unsigned long other = x.openWindow(QRect(180, 180, 200, 200), "Other");
    ASSERT_TRUE(WindowManagerDesktop::waitFor([&] {
        const std::vector<unsigned long> stacking = x.stacking();
        return IndexIn(stacking, other) > IndexIn(stacking, pair.main);
    })) << "the other window did not come on top";

    ClickAt(desktop, QPoint(145, 132));
    EXPECT_TRUE(WindowManagerDesktop::waitFor([&] {
        const std::vector<unsigned long> stacking = x.stacking();
        return StackedAsOne(x, pair) && IndexIn(stacking, other) < IndexIn(stacking, pair.startUp);
    })) << "stacking: frmStartUp "
        << IndexIn(x.stacking(), pair.startUp) << ", frmMain " << IndexIn(x.stacking(), pair.main) << ", other "
        << IndexIn(x.stacking(), other) << "\n"
        << zel.said();
}

// The window manager puts either window on another desktop: the other one
// goes along.
TEST(AlphaPairUnderWindowManager, ADesktopChangeOfEitherWindowTakesBoth)
{
    START_DESKTOP(desktop, Compositor::None);
    AlphaMoxletRun run(desktop, "Desktops", "", "");
    ASSERT_TRUE(run.pair.main && run.pair.startUp) << run.zel.said();
    const Pair& pair = run.pair;
    ZelOnDesktop& zel = run.zel;
    XServerAnswers& x = desktop.x();
    ASSERT_EQ(x.desktop(pair.main), 0);

    const struct {
        unsigned long moved;
        unsigned long follower;
        long desktop;
    } steps[] = { { pair.main, pair.startUp, 1 }, { pair.startUp, pair.main, 2 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.moved == pair.main ? "frmMain moved" : "frmStartUp moved");
        desktop.xdotool({ "set_desktop_for_window", QString::number(step.moved), QString::number(step.desktop) });
        EXPECT_TRUE(WindowManagerDesktop::waitFor([&] {
            return x.desktop(step.moved) == step.desktop && x.desktop(step.follower) == step.desktop;
        })) << "frmMain on "
            << x.desktop(pair.main) << ", frmStartUp on " << x.desktop(pair.startUp);
    }
    EXPECT_TRUE(zel.isRunning()) << zel.said();
}

// Switching to a bitmap that cannot be loaded leaves the alpha background
// as it was: the PNG shows and drags the pair.
TEST(AlphaPairUnderWindowManager, ABitmapThatCannotBeLoadedKeepsThePairWorking)
{
    START_DESKTOP(desktop, Compositor::None);
    AlphaMoxletRun run(desktop, "Switch", "",
        QByteArray(GoButton) + " EVENT CLICK\r\n  main.BITMAP 'missing.bmp'\r\n  main.SETSHAPEBMP\r\n ENDEVENT\r\nENDOBJECT\r\n");
    ASSERT_TRUE(run.pair.main && run.pair.startUp) << run.zel.said();
    const Pair& pair = run.pair;
    ZelOnDesktop& zel = run.zel;
    XServerAnswers& x = desktop.x();

    ClickAt(desktop, QPoint(145, 132));
    QThread::msleep(500);
    EXPECT_EQ(x.pixel(160, 190), Face);
    DragBy(desktop, QPoint(160, 190), QPoint(30, 20));
    EXPECT_TRUE(WindowManagerDesktop::waitFor([&] { return PairAt(x, pair, QPoint(130, 120)); })) << Places(x, pair);
    EXPECT_EQ(x.pixel(190, 210), Face);
    EXPECT_TRUE(zel.isRunning()) << zel.said();
}

enum class CursorKind { Arrow, IBeam, Hand, Other };

// The names cursor themes give each shape.
CursorKind KindOfCursor(const QString& name)
{
    static const QStringList arrows { "left_ptr", "default", "arrow", "top_left_arrow", "left_arrow" };
    static const QStringList beams { "ibeam", "text", "xterm" };
    static const QStringList hands { "pointing_hand", "pointer", "hand", "hand1", "hand2" };
    if (arrows.contains(name))
        return CursorKind::Arrow;
    if (beams.contains(name))
        return CursorKind::IBeam;
    if (hands.contains(name))
        return CursorKind::Hand;
    return CursorKind::Other;
}

// The pointer over the form, a text button, a picture button and an input
// box: a control shows its own kind's cursor unless its class cursor was
// set, never the form's.
TEST(AlphaPairUnderWindowManager, EachKindOfObjectShowsItsOwnCursor)
{
    struct Case {
        const char* name;
        QByteArray directives;
        CursorKind form;
    };
    const Case cases[] = {
        { "defaults", "", CursorKind::Arrow },
        { "form hand, input boxes restored",
            "SETFORMCURSOR ZEL.MPHand\r\nSETINPUTBOXCURSOR ZEL.MPHand\r\nSETINPUTBOXCURSOR ZEL.MPDefault\r\n", CursorKind::Hand },
    };
    START_DESKTOP(desktop, Compositor::None);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoxletFolder moxlet;
        moxlet.write("skin.bmp", PlainBitmap(300, 120));
        moxlet.write("pic.bmp", PlainBitmap(40, 30));
        moxlet.write("cursors.zel",
            "TITLE 'Cursors'\r\n" + c.directives
                + "OBJECT FORM\r\n LEFT 100\r\n TOP 100\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
                  "OBJECT BUTTON\r\n NAME text\r\n CAPTION 'Text'\r\n LEFT 10\r\n TOP 10\r\n WIDTH 80\r\n HEIGHT "
                  "30\r\nENDOBJECT\r\n"
                  "OBJECT BUTTON\r\n NAME picture\r\n TYPE GRAPHICAL\r\n BITMAP 'pic.bmp'\r\n LEFT 110\r\n TOP "
                  "10\r\nENDOBJECT\r\n"
                  "OBJECT INPUTBOX\r\n NAME box\r\n LEFT 10\r\n TOP 60\r\n WIDTH 120\r\n HEIGHT 24\r\nENDOBJECT\r\n");
        ZelOnDesktop zel(desktop, moxlet.launch("cursors.zel"));
        XServerAnswers& x = desktop.x();
        ASSERT_TRUE(WindowManagerDesktop::waitFor(
            [&] {
                const std::vector<unsigned long> found = x.windowsNamed("Cursors");
                return !found.empty() && x.wmState(found.front()) == 1;
            },
            20000))
            << zel.said();

        const struct {
            const char* where;
            QPoint at;
            CursorKind expected;
        } places[] = {
            { "form", QPoint(350, 200), c.form },
            { "text button", QPoint(150, 125), CursorKind::Arrow },
            { "picture button", QPoint(230, 125), CursorKind::Arrow },
            { "input box", QPoint(170, 172), CursorKind::IBeam },
        };
        for (const auto& place : places) {
            SCOPED_TRACE(place.where);
            desktop.xdotool({ "mousemove", QString::number(place.at.x()), QString::number(place.at.y()) });
            QString name;
            EXPECT_TRUE(WindowManagerDesktop::waitFor(
                [&] {
                    name = x.cursorName();
                    return KindOfCursor(name) == place.expected;
                },
                5000))
                << "cursor '" << name.toStdString() << "'";
        }
        zel.process().kill();
        zel.process().waitForFinished();
    }
}

} // namespace
