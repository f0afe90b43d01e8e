// The real ZEL's count of running hosts: NEW never passes 64 hosts, a host
// killed by a signal leaves a file that the next start purges, and lock
// folders that another user made first are never used.
#include "tests/e2e/MoxletFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int HostLimit = 64;
constexpr uid_t OtherUser = 54322;

// A session of its own: a home, its data folder and, when wanted, a runtime
// folder. The hosts it runs are the ZEL processes whose environment names
// its home; they are all killed when the session goes.
class Session {
public:
    explicit Session(bool withRuntime = true)
        : m_withRuntime(withRuntime)
    {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~Session()
    {
        for (int round = 0; round < 50 && !hosts().isEmpty(); ++round) {
            for (const pid_t pid : hosts())
                ::kill(pid, SIGKILL);
            QThread::msleep(100);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QString root() const { return m_root.path(); }
    QString home() const { return m_root.path() + "/home"; }
    QString runtime() const { return m_root.path() + "/runtime"; }
    QString hostsFolder() const
    {
        return m_withRuntime ? runtime() + "/ZELHosts"
                             : home() + "/.local/share/ZEL/runtime-" + QSysInfo::machineHostName() + "/ZELHosts";
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home());
        environment.insert("XDG_DATA_HOME", home() + "/.local/share");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        if (m_withRuntime)
            environment.insert("XDG_RUNTIME_DIR", runtime());
        else
            environment.remove("XDG_RUNTIME_DIR");
        return environment;
    }

    void startHost(const QString& launch, const QStringList& prefix = {}) const
    {
        QProcess host;
        host.setProcessEnvironment(environment());
        const QStringList command = prefix + QStringList { ZEL_PROGRAM, launch };
        host.setProgram(command.first());
        host.setArguments(command.mid(1));
        ASSERT_TRUE(host.startDetached());
    }

    // The ZEL processes of this session that run now.
    QList<pid_t> hosts() const
    {
        const QByteArray marker = "HOME=" + QFile::encodeName(home()) + '\0';
        QList<pid_t> found;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number || QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != QFileInfo(ZEL_PROGRAM).canonicalFilePath())
                continue;
            QFile environ("/proc/" + entry + "/environ");
            if (environ.open(QIODevice::ReadOnly) && ('\0' + environ.readAll()).contains('\0' + marker))
                found.append(pid);
        }
        return found;
    }

    // The slot files in the hosts folder, held or not.
    QStringList slotFiles() const { return QDir(hostsFolder()).entryList({ "host-*" }, QDir::Files | QDir::System); }

private:
    QTemporaryDir m_root;
    bool m_withRuntime;
};

bool WaitUntil(const std::function<bool()>& done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The most hosts seen at once while they start; sampling stops when the
// count has stayed the same for two seconds, or at once past the limit.
int MostHostsAtOnce(const Session& session)
{
    int most = 0;
    int last = -1;
    QElapsedTimer unchanged;
    unchanged.start();
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && unchanged.elapsed() < 2000) {
        const int now = int(session.hosts().size());
        most = std::max(most, now);
        if (most > HostLimit)
            break;
        if (now != last) {
            last = now;
            unchanged.restart();
        }
        QThread::msleep(10);
    }
    return most;
}

void PlantAs(uid_t user, const QStringList& command)
{
    const QString id = QString::number(user);
    ASSERT_EQ(QProcess::execute("setpriv", QStringList { "--reuid=" + id, "--regid=" + id, "--clear-groups", "--" } + command), 0)
        << command.join(' ').toStdString();
}

struct LimitRow {
    const char* name;
    QByteArray parent;
};

TEST(HostSlots, NewNeverPassesTheLimit)
{
    QByteArray twoHundred;
    for (int i = 0; i < 200; ++i)
        twoHundred += "NEW 'child.txt'\r\n";
    const std::vector<LimitRow> rows = {
        { "200 NEW lines", twoHundred },
        { "a Moxlet that opens itself twice", "NEW 'launch.txt'\r\nNEW 'launch.txt'\r\n" },
    };
    for (const LimitRow& row : rows) {
        SCOPED_TRACE(row.name);
        Session session;
        MoxletFolder moxlet;
        moxlet.write("main.zel", "TITLE 'parent'\r\n" + row.parent);
        moxlet.write("child.zel", "TITLE 'child'\r\n");
        moxlet.write("child.txt", "child.zel\r\n");
        session.startHost(moxlet.launch("main.zel"));
        EXPECT_EQ(MostHostsAtOnce(session), HostLimit);
        EXPECT_EQ(session.slotFiles().size(), HostLimit);
    }
}

TEST(HostSlots, TheNextStartPurgesTheFilesOfKilledHosts)
{
    Session session;
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'host'\r\n");
    const QString launch = moxlet.launch("main.zel");
    for (int i = 0; i < 20; ++i)
        session.startHost(launch);
    ASSERT_TRUE(WaitUntil([&] { return session.hosts().size() == 20 && session.slotFiles().size() == 20; }));
    for (const pid_t pid : session.hosts())
        ::kill(pid, SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return session.hosts().isEmpty(); }));
    EXPECT_EQ(session.slotFiles().size(), 20) << "a host ended by a signal leaves its file";

    session.startHost(launch);
    ASSERT_TRUE(WaitUntil([&] { return session.hosts().size() == 1 && session.slotFiles().size() == 1; }))
        << session.slotFiles().size() << " files";
    const int fd = ::open(QFile::encodeName(session.hostsFolder() + "/" + session.slotFiles().first()).constData(), O_RDONLY);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the one file left is the running host's";
    ::close(fd);
}

// Without XDG_RUNTIME_DIR another user made the shared temporary folder's
// lock folder and lock file first (a pipe): the host's own private folder is
// used instead, and the limit holds.
TEST(HostSlots, LockFoldersOfTheSharedTemporaryFolderAreNeverUsed)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "running as other users needs root and setpriv";
    const uid_t user = 54321;
    const QString id = QString::number(user);
    QDir("/tmp").mkdir("ZELHosts-" + id);
    ::chown(QFile::encodeName("/tmp/ZELHosts-" + id).constData(), OtherUser, OtherUser);
    ::chmod(QFile::encodeName("/tmp/ZELHosts-" + id).constData(), 0755);
    const QString mutex = "/tmp/ZELMutex-" + id + ".lock";
    if (!QFileInfo(mutex).exists())
        PlantAs(OtherUser, { "mkfifo", mutex });

    Session session(false);
    QDir().mkpath(session.home());
    ::chmod(QFile::encodeName(session.root()).constData(), 0755);
    ASSERT_EQ(::chown(QFile::encodeName(session.home()).constData(), user, user), 0);
    QTemporaryDir program;
    ::chmod(QFile::encodeName(program.path()).constData(), 0755);
    ASSERT_TRUE(QFile::copy(ZEL_PROGRAM, program.path() + "/ZEL"));
    MoxletFolder moxlet;
    ::chmod(QFile::encodeName(moxlet.folder()).constData(), 0755);
    moxlet.write("main.zel", "TITLE 'parent'\r\nNEW 'launch.txt'\r\nNEW 'launch.txt'\r\n");
    const QString launch = moxlet.launch("main.zel");
    for (const QString& file : { launch, moxlet.path("main.zel") })
        ::chmod(QFile::encodeName(file).constData(), 0644);

    QProcess host;
    QProcessEnvironment environment = session.environment();
    host.setProcessEnvironment(environment);
    host.setProgram("setpriv");
    host.setArguments({ "--reuid=" + id, "--regid=" + id, "--clear-groups", "--", program.path() + "/ZEL", launch });
    ASSERT_TRUE(host.startDetached());
    // The hosts run from the copy, which the session's scan does not name.
    int most = 0;
    QElapsedTimer unchanged;
    unchanged.start();
    int last = -1;
    QDeadlineTimer deadline(60000);
    const QByteArray marker = "HOME=" + QFile::encodeName(session.home());
    const auto count = [&] {
        int n = 0;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            if (QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != program.path() + "/ZEL")
                continue;
            QFile environ("/proc/" + entry + "/environ");
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(marker))
                ++n;
        }
        return n;
    };
    while (!deadline.hasExpired() && unchanged.elapsed() < 2000 && most <= HostLimit) {
        const int now = count();
        most = std::max(most, now);
        if (now != last) {
            last = now;
            unchanged.restart();
        }
        QThread::msleep(10);
    }
    EXPECT_EQ(most, HostLimit);
    EXPECT_EQ(session.slotFiles().size(), HostLimit);
    struct stat status { };
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(session.hostsFolder()).path()).constData(), &status), 0);
    EXPECT_EQ(status.st_uid, user);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(QFileInfo(session.hostsFolder()).path() + "/ZELMutex.lock").isFile());
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        if (QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == program.path() + "/ZEL")
            ::kill(entry.toInt(), SIGKILL);
    }
}

// A private lock folder that another user made first cannot count the
// hosts: NEW starts nothing and says why.
TEST(HostSlots, HostsThatCannotBeCountedStartNone)
{
    Session session(false);
    const QString lockFolder = QFileInfo(session.hostsFolder()).path();
    QDir().mkpath(lockFolder);
    ASSERT_EQ(::chown(QFile::encodeName(lockFolder).constData(), OtherUser, OtherUser), 0);
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'parent'\r\nNEW 'child.txt'\r\n");
    moxlet.write("child.zel", "TITLE 'child'\r\n");
    moxlet.write("child.txt", "child.zel\r\n");

    QProcess tool;
    tool.setProcessEnvironment(session.environment());
    tool.start(ZELTOOL_PROGRAM, { "state", moxlet.launch("main.zel") });
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QJsonObject state = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    EXPECT_EQ(state["processes"].toArray().size(), 0);
    const QJsonArray diagnostics = state["diagnostics"].toArray();
    ASSERT_EQ(diagnostics.size(), 1) << QJsonDocument(state).toJson().toStdString();
    EXPECT_EQ(diagnostics[0].toObject()["message"].toString(), "NEW starts no host: the running hosts cannot be counted.");

    session.startHost(moxlet.launch("main.zel"));
    ASSERT_TRUE(WaitUntil([&] { return session.hosts().size() == 1; }));
    QThread::msleep(1500);
    EXPECT_EQ(session.hosts().size(), 1);
}

}
