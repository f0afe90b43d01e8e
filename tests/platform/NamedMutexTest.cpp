/*
 * Exercises a mutex that is found by name and backed by a lock file, both from this process and
 * from a second one. The tests work out the path of the lock file themselves and use the flock
 * program as an independent observer and holder, which ties the mutex to flock locks on exactly
 * that path. A share lasts as long as the object that Create returns, so resetting it or leaving
 * its scope gives the share up. Names are random, so a file left by one run does not disturb the
 * next.
 */
#include "platform/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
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

TEST(NamedMutex, FallsBackToTheTempFolderWithoutRuntimeFolder)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The empty entry stands for an unset variable, the other for a folder that does not exist.
    for (const QByteArray& unusable : { QByteArray(), QByteArray("/nonexistent/runtime") }) {
        SCOPED_TRACE(unusable.constData());
        if (unusable.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", unusable);
        const QString name = UniqueName();
        const QString file
            = QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(getuid()) + QStringLiteral(".lock");
        {
            const auto mutex = NamedMutex::Create(name);
            EXPECT_TRUE(QFile::exists(file));
            EXPECT_TRUE(NamedMutex::Exists(name));
        }
        EXPECT_FALSE(NamedMutex::Exists(name));
        QFile::remove(file);
    }
    // Other tests build their paths from this variable, so it must be put back.
    qputenv("XDG_RUNTIME_DIR", runtime);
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
