// An input box's TEXT, read by a script after the user typed, pasted or
// deleted with real X input, is the text the box shows.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/ZelOnXvfb.h"
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The button copies the box's TEXT into the caption; the box's CHANGED
// script, run on Enter only, marks the caption.
const char* const ReaderMoxlet = "TITLE 'Nothing read'\r\n"
                                 "OBJECT FORM\r\n LEFT 40\r\n TOP 40\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
                                 "OBJECT INPUTBOX\r\n NAME nameBox\r\n LEFT 10\r\n TOP 10\r\n WIDTH 180\r\n HEIGHT 24\r\n"
                                 " EVENT CHANGED\r\n  TITLE 'Entered'\r\n ENDEVENT\r\nENDOBJECT\r\n"
                                 "OBJECT BUTTON\r\n NAME readButton\r\n CAPTION 'Read'\r\n LEFT 10\r\n TOP 50\r\n WIDTH 100\r\n"
                                 " HEIGHT 30\r\n EVENT CLICK\r\n  TITLE nameBox.TEXT\r\n ENDEVENT\r\nENDOBJECT\r\n";

class InputBoxUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        m_server = std::make_unique<XvfbServer>(xvfb);
        ASSERT_FALSE(m_server->display().isEmpty()) << "no Xvfb server could be started";
        m_moxlet.write("skin.bmp", PlainBitmap(200, 100, qRgb(0, 0x80, 0)));
        m_moxlet.write("reader.zel", ReaderMoxlet);
        m_zel = std::make_unique<ZelOnDisplay>(m_server->display(), m_moxlet.launch("reader.zel"));
        ASSERT_TRUE(m_zel->process().waitForStarted()) << m_zel->process().errorString().toStdString();
        const QStringList windows = WaitForWindow(m_server->display(), "Nothing read", m_zel->process());
        ASSERT_EQ(windows.size(), 1) << said();
        m_window = windows.first();
    }

    std::string said() { return "ZEL said:\n" + m_zel->process().readAllStandardError().toStdString(); }

    void xdotool(const QStringList& arguments) { XdoTool(m_server->display(), arguments); }

    // A click into the box puts the keyboard there, with the cursor at the end.
    void focusBox()
    {
        xdotool({ "mousemove", "--window", m_window, "100", "22", "click", "1" });
        xdotool({ "windowfocus", "--sync", m_window });
        xdotool({ "key", "End" });
    }

    // The caption once the read button's script has run.
    QString readBox()
    {
        xdotool({ "mousemove", "--window", m_window, "60", "65", "click", "1" });
        return waitForCaptionOtherThan("Entered");
    }

    QString caption() { return XdoTool(m_server->display(), { "getwindowname", m_window }).trimmed(); }

    template <typename Done> QString waitForCaption(Done done)
    {
        QDeadlineTimer deadline(10000);
        QString now = caption();
        while (!done(now) && !deadline.hasExpired() && m_zel->process().state() == QProcess::Running) {
            QThread::msleep(100);
            now = caption();
        }
        return now;
    }

    QString waitForCaptionOtherThan(const QString& before)
    {
        return waitForCaption([&before](const QString& now) { return now != before; });
    }

    // Enter runs CHANGED, which marks the caption; it changes no text.
    void markCaption()
    {
        focusBox();
        xdotool({ "key", "Return" });
        const QString marked = waitForCaption([](const QString& now) { return now == "Entered"; });
        ASSERT_EQ(marked.toStdString(), "Entered") << said();
    }

    std::unique_ptr<XvfbServer> m_server;
    MoxletFolder m_moxlet;
    std::unique_ptr<ZelOnDisplay> m_zel;
    QString m_window;
};

TEST_F(InputBoxUnderXvfb, AScriptReadsTheTextTheUserTypedPastedAndDeleted)
{
    struct Step {
        const char* what;
        QStringList keys;
        const char* read;
    };
    const std::vector<Step> steps {
        { "typed", { "type", "--delay", "50", "Grace" }, "Grace" },
        { "deleted", { "key", "BackSpace" }, "Grac" },
        { "copied and pasted", { "key", "ctrl+a", "ctrl+c", "End", "ctrl+v" }, "GracGrac" },
        { "cut, then typed", { "key", "ctrl+a", "ctrl+x", "A", "d", "a" }, "Ada" },
        { "pasted what was cut", { "key", "ctrl+v" }, "AdaGracGrac" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        markCaption();
        focusBox();
        xdotool(step.keys);
        EXPECT_EQ(readBox().toStdString(), step.read) << said();
    }
}

} // namespace
