#include "platform/ProcessStarter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QByteArray WaitForContents(const QString& path)
{
    const QDeadlineTimer deadline(10000);
    QByteArray contents;
    while (contents.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(10);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contents = file.readAll();
    }
    return contents;
}

TEST(SpawningProcessStarter, PassesArgumentsWithoutAShell)
{
    QTemporaryDir dir;
    const QString odd = dir.path() + "/a b;touch injected $(touch injected2)";
    SpawningProcessStarter starter;
    ASSERT_TRUE(starter.start("/usr/bin/touch", { odd, dir.path() + "/second" }));
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(dir.path() + "/second") && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(odd));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/injected"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/injected2"));
}

// The started program leads a session of its own, as a detached start's
// would: a terminal the loader was started from that closes does not end it.
TEST(SpawningProcessStarter, StartsTheProgramInASessionOfItsOwn)
{
    QTemporaryDir dir;
    SpawningProcessStarter starter;
    // cp copies its own /proc/self/stat: "pid (comm) state ppid pgrp session ...".
    ASSERT_TRUE(starter.start("/bin/cp", { "/proc/self/stat", dir.path() + "/stat" }));
    const QByteArray stat = WaitForContents(dir.path() + "/stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    ASSERT_GE(fields.size(), 4);
    EXPECT_EQ(fields[3], stat.left(stat.indexOf(' ')));
}

// The child finds the inherited descriptor through the variable, which
// replaces one of the same name in this process's environment.
TEST(SpawningProcessStarter, HandsOverAnOpenDescriptorNamedInTheEnvironment)
{
    QTemporaryDir dir;
    QFile handed(dir.path() + "/handed");
    ASSERT_TRUE(handed.open(QIODevice::WriteOnly));
    qputenv("ZEL_TEST_SLOT", "stale");
    SpawningProcessStarter starter;
    const QString script = "n=${ZEL_TEST_SLOT%%:*}; echo \"$ZEL_TEST_SLOT\" > \"$1/variable\"; echo written >&\"$n\"";
    ASSERT_TRUE(starter.startInheriting("/bin/sh", { "-c", script, "sh", dir.path() }, handed.handle(), "ZEL_TEST_SLOT", "label"));
    qunsetenv("ZEL_TEST_SLOT");
    const QByteArray variable = WaitForContents(dir.path() + "/variable");
    EXPECT_TRUE(variable.endsWith(":label\n")) << variable.toStdString();
    EXPECT_EQ(WaitForContents(handed.fileName()), "written\n");
}

TEST(SpawningProcessStarter, ReportsAProgramThatCannotStart)
{
    SpawningProcessStarter starter;
    EXPECT_FALSE(starter.start("/nonexistent/ZEL", {}));
    EXPECT_FALSE(starter.start(QString(), {}));
}

} // namespace
