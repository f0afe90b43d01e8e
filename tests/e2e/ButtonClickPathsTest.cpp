// The real ZEL on a desktop with a window manager: every way a user clicks a
// text button runs its CLICK script, the mouse's after its MOUSEDOWN and
// MOUSEUP scripts.
#include "tests/e2e/WindowManagerRun.h"
#include "tests/support/PlainBitmap.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The buttons are made in the order of the tab chain: the first has the
// focus once the window is active.
const char* const ClickScript
    = "TITLE 'Waiting for clicks'\r\n"
      "OBJECT FORM\r\n NAME main\r\n LEFT 40\r\n TOP 40\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
      "OBJECT BUTTON\r\n NAME focused\r\n CAPTION 'Focused'\r\n LEFT 10\r\n TOP 10\r\n WIDTH 100\r\n"
      " EVENT CLICK\r\n  TITLE 'Space clicked'\r\n ENDEVENT\r\nENDOBJECT\r\n"
      "OBJECT BUTTON\r\n NAME marked\r\n CAPTION '&Marked'\r\n LEFT 10\r\n TOP 50\r\n WIDTH 100\r\n"
      " EVENT CLICK\r\n  TITLE 'Mnemonic clicked'\r\n ENDEVENT\r\nENDOBJECT\r\n"
      "OBJECT BUTTON\r\n NAME pointed\r\n CAPTION 'Pointed'\r\n LEFT 10\r\n TOP 90\r\n WIDTH 100\r\n"
      " EVENT MOUSEDOWN\r\n  TITLE 'down'\r\n ENDEVENT\r\n"
      " EVENT MOUSEUP\r\n  TITLE 'up'\r\n ENDEVENT\r\n"
      " EVENT CLICK\r\n  TITLE 'Mouse clicked'\r\n ENDEVENT\r\nENDOBJECT\r\n";

struct ClickStep {
    const char* name;
    // xdotool's words, with WINDOW for the Moxlet's window.
    QStringList input;
    const char* caption;
};

TEST(ButtonClickPaths, EveryWayOfClickingRunsTheClickScript)
{
    if (const QString missing = WindowManagerDesktop::missingProgram(WindowManagerDesktop::Compositor::None); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    WindowManagerDesktop desktop;
    ASSERT_TRUE(desktop.isRunning()) << "no X server with openbox could be started: " << desktop.failure();

    MoxletFolder moxlet;
    moxlet.write("skin.bmp", PlainBitmap(200, 140, qRgb(0, 0x80, 0)));
    moxlet.write("click.zel", ClickScript);
    ZelOnDesktop zel(desktop, moxlet.launch("click.zel"));
    QString window;
    ASSERT_TRUE(WindowManagerDesktop::waitFor([&] {
        window = desktop.xdotool({ "search", "--onlyvisible", "--name", "^Waiting for clicks$" }).section('\n', 0, 0);
        return !window.isEmpty() || !zel.isRunning();
    }) && !window.isEmpty())
        << zel.said();
    // The window manager activates the new window; the keys go to it.
    ASSERT_TRUE(WindowManagerDesktop::waitFor([&] { return desktop.xdotool({ "getactivewindow" }).trimmed() == window; }))
        << zel.said();

    const ClickStep steps[] = {
        { "the space key on the focused button", { "key", "space" }, "Space clicked" },
        { "the caption's mnemonic", { "key", "alt+m" }, "Mnemonic clicked" },
        // The centre of the third button; its up script runs before the click.
        { "the mouse", { "mousemove", "--window", "WINDOW", "60", "105", "click", "1" }, "Mouse clicked" },
    };
    for (const ClickStep& step : steps) {
        SCOPED_TRACE(step.name);
        QStringList input = step.input;
        input.replaceInStrings("WINDOW", window);
        desktop.xdotool(input);
        QString caption;
        WindowManagerDesktop::waitFor([&] {
            caption = desktop.xdotool({ "getwindowname", window }).trimmed();
            return caption == step.caption || !zel.isRunning();
        });
        // A later script of the same input would change it again.
        QThread::msleep(300);
        caption = desktop.xdotool({ "getwindowname", window }).trimmed();
        EXPECT_EQ(caption.toStdString(), step.caption) << zel.said();
    }
}

}
