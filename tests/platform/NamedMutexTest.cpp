#include "platform/NamedMutex.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString UniqueName() { return QStringLiteral("ZELMutex-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString RuntimeLockFile(const QString& name)
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name + QStringLiteral(".lock");
}

// Whether another process can take the lock file exclusively right now.
bool OtherProcessCanLockExclusively(const QString& file)
{
    // With --nonblock, flock fails at once when the lock is taken; otherwise it runs /bin/true and
    // passes on its exit code 0. A flock that cannot be started gives a negative code, which also
    // reads as not lockable.
    const int code = QProcess::execute(QStringLiteral("/usr/bin/flock"),
        { QStringLiteral("--nonblock"), QStringLiteral("--exclusive"), file, QStringLiteral("/bin/true") });
    return code == 0;
}

TEST(NamedMutex, ExistsExactlyWhileHeld)
{
    const QString name = UniqueName();
    EXPECT_FALSE(NamedMutex::Exists(name));
    {
        const auto mutex = NamedMutex::Create(name);
        ASSERT_NE(mutex, nullptr);
        EXPECT_TRUE(NamedMutex::Exists(name));
        EXPECT_TRUE(NamedMutex::Exists(name)) << "asking must not take the mutex away";
        EXPECT_FALSE(OtherProcessCanLockExclusively(RuntimeLockFile(name)));
    }
    EXPECT_FALSE(NamedMutex::Exists(name));
    EXPECT_TRUE(OtherProcessCanLockExclusively(RuntimeLockFile(name)));
}

TEST(NamedMutex, SeveralHoldersShareIt)
{
    const QString name = UniqueName();
    auto first = NamedMutex::Create(name);
    auto second = NamedMutex::Create(name);
    first.reset();
    EXPECT_TRUE(NamedMutex::Exists(name));
    second.reset();
    EXPECT_FALSE(NamedMutex::Exists(name));
}

TEST(NamedMutex, SeesAHolderInAnotherProcessUntilItEnds)
{
    const QString name = UniqueName();
    const QString file = RuntimeLockFile(name);
    // The shell opens the file for reading with 9<, which fails on a missing file, so it has to be
    // created first.
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));

    // One process that takes a shared lock and keeps it until it is killed.
    QProcess holder;
    holder.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral("exec 9<\"$1\" && /usr/bin/flock --shared 9 && echo held && exec /usr/bin/sleep 60"),
            QStringLiteral("holder"), file });
    // The word held is printed only after flock has the lock, so arriving output means the share
    // is in place. The exec into sleep keeps descriptor 9, and the lock with it, open.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_TRUE(NamedMutex::Exists(name));

    // A host that starts while another runs still holds its share.
    auto mutex = NamedMutex::Create(name);
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(NamedMutex::Exists(name));
    mutex.reset();
    EXPECT_FALSE(NamedMutex::Exists(name));
}

// Without a usable runtime folder the lock lives in a private folder of the
// user's data folder named with the machine's host name, never in the
// shared temporary folder.
TEST(NamedMutex, FallsBackToAPrivateFolderOfTheDataFolder)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + "/ZEL/runtime-" + QSysInfo::machineHostName();
    for (const QByteArray& unusable : { QByteArray(), QByteArray("/nonexistent/runtime"), QByteArray("/tmp") }) {
        SCOPED_TRACE(unusable.constData());
        if (unusable.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", unusable);
        const QString name = UniqueName();
        {
            const auto mutex = NamedMutex::Create(name);
            EXPECT_TRUE(QFile::exists(folder + "/" + name + ".lock"));
            EXPECT_TRUE(NamedMutex::Exists(name));
        }
        EXPECT_FALSE(NamedMutex::Exists(name));
        EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/" + name + "-" + QString::number(getuid()) + ".lock"));
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "others may not enter the folder";
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// A lock file that is a pipe, a link or another user's file is no lock: the
// host holds nothing there and the loader sees no host, at once.
TEST(NamedMutex, OnlyAnOwnRegularFileIsALock)
{
    const QString name = UniqueName();
    const QString file = RuntimeLockFile(name);
    const QString elsewhere = qEnvironmentVariable("HOME") + "/elsewhere.lock";
    const struct {
        const char* name;
        std::function<bool()> plant;
    } rows[] = {
        { "a pipe", [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; } },
        { "a link", [&] { return QFile(elsewhere).open(QIODevice::WriteOnly) && QFile::link(elsewhere, file); } },
        { "another user's file",
            [&] {
                return QFile(file).open(QIODevice::WriteOnly)
                    && (getuid() != 0 || ::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (std::string(row.name) == "another user's file" && getuid() != 0)
            continue;
        QFile::remove(file);
        ASSERT_TRUE(row.plant());
        QElapsedTimer timer;
        timer.start();
        // The loader asks before any host holds it: a pipe would wait for a writer.
        EXPECT_FALSE(NamedMutex::Exists(name));
        const auto mutex = NamedMutex::Create(name);
        EXPECT_FALSE(NamedMutex::Exists(name));
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_TRUE(OtherProcessCanLockExclusively(elsewhere));
    }
    QFile::remove(file);
}

TEST(NamedMutex, NameStaysInsideTheRuntimeFolder)
{
    const QString name = QStringLiteral("../") + UniqueName();
    const auto mutex = NamedMutex::Create(name);
    EXPECT_TRUE(NamedMutex::Exists(name));
    QString stem = name;
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    EXPECT_TRUE(QFile::exists(RuntimeLockFile(stem)));
    EXPECT_FALSE(QFile::exists(RuntimeLockFile(name)));
}

}
