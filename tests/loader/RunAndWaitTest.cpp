/*
 * Runs small shell scripts through RunAndWait to pin what it waits for, how it passes arguments
 * and which result it gives, then checks the mutex probe and the shaped splash window. The scripts
 * live in a temporary folder that each test owns, so that folder must outlast the run.
 */
#include "loader/Processes.h"
#include "loader/SplashShape.h"
#include "platform/NamedMutex.h"
#include "platform/SplashWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& text, bool executable = true)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closed before it is run, since Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    if (executable)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return file.fileName();
}

TEST(RunAndWaitTest, WaitsForItsOwnChildAndLetsEventsRun)
{
    QTemporaryDir dir;
    const QString done = dir.filePath("done");
    const QString program = WriteScript(dir, "setup", "#!/bin/sh\nsleep 0.3\nprintf '%s|' \"$@\" > \"$0.args\"\n");
    // Another process that starts meanwhile and outlives the child is not waited for.
    bool eventRan = false;
    // Fires only if RunAndWait keeps the event loop going while the script sleeps.
    QTimer::singleShot(50, [&] {
        eventRan = true;
        QProcess::startDetached("/bin/sh", { "-c", "exec sleep 3 >/dev/null 2>&1" });
    });
    QElapsedTimer timer;
    timer.start();
    // Inside quotes a doubled quote stands for one, so the script receives /SP- and /pars=a "b".
    EXPECT_EQ(RunAndWait(program, "/SP- /pars=\"a \"\"b\"\"\"", 0), 0);
    // Waiting for the detached 3 second sleep as well would exceed this limit.
    EXPECT_LT(timer.elapsed(), 2500);
    EXPECT_TRUE(eventRan);
    QFile args(program + ".args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "/SP-|/pars=a \"b\"|");
}

// The result tells how the start and the wait went, not how the child ended: exit 3 still gives 0.
// Running past the 100 ms limit gives -1, while a limit of 0 sets none.
TEST(RunAndWaitTest, ResultsKeepTheShellsCodes)
{
    QTemporaryDir dir;
    EXPECT_EQ(RunAndWait(WriteScript(dir, "fails", "#!/bin/sh\nexit 3\n"), "", 0), 0);
    EXPECT_EQ(RunAndWait(WriteScript(dir, "slow", "#!/bin/sh\nexec sleep 5 >/dev/null 2>&1\n"), "", 100), -1);
    EXPECT_EQ(RunAndWait(dir.filePath("missing"), "", 0), 2);
    EXPECT_EQ(RunAndWait(dir.filePath("missing/setup"), "", 0), 2);
    EXPECT_EQ(RunAndWait(WriteScript(dir, "plain", "#!/bin/sh\n", false), "", 0), 5);
    EXPECT_EQ(RunAndWait(WriteScript(dir, "text", "just text, no program\n"), "", 0), 11);
}

TEST(RunAndWaitTest, IsMutexPresentNeverHoldsTheMutex)
{
    EXPECT_FALSE(IsMutexPresent("ZELLoaderTestMutex"));
    // Asked twice, because a probe that kept the mutex it opened would find it the second time.
    EXPECT_FALSE(IsMutexPresent("ZELLoaderTestMutex"));
    const auto held = NamedMutex::Create("ZELLoaderTestMutex");
    EXPECT_TRUE(IsMutexPresent("ZELLoaderTestMutex"));
    EXPECT_TRUE(IsXPOrLater());
}

TEST(SplashWindowTest, TheSplashIsCutToItsPicture)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    // The temporary painter ends with this statement, before the picture is used.
    QPainter(&picture).fillRect(QRect(5, 4, 20, 10), Qt::darkGreen);
    const std::unique_ptr<SplashWindow> splash = CreateSplashWindow();
    splash->setPicture(picture);
    splash->setOuterSize(picture.size());
    ShapeSplashFromPicture(*splash, picture);
    splash->show();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->outerSize(), splash->clientSize());
    EXPECT_EQ(splash->clientSize(), QSize(40, 30));
    EXPECT_EQ(splash->mask(), QRegion(5, 4, 20, 10));
}

} // namespace
