#include "host/startup/Reload.h"

#include "host/Host.h"
#include "platform/ChildProcess.h"
#include "platform/WindowLimits.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char PositionVariable[] = "ZEL_RELOAD_AT";
constexpr char ReportVariable[] = "ZEL_RELOAD_FD";
constexpr QByteArrayView ShownReport = "mapped\n";
constexpr int SettleMs = 30;
constexpr int StartLimitMs = 5000;
constexpr int ShownPollMs = 5;
// How long a successor that closed its report is given to end by itself.
constexpr int EndGraceMs = 500;

std::optional<QPoint> ParsePosition(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(',');
    if (parts.size() != 2)
        return std::nullopt;
    bool xRead = false;
    bool yRead = false;
    const int x = parts[0].trimmed().toInt(&xRead);
    const int y = parts[1].trimmed().toInt(&yRead);
    if (!xRead || !yRead)
        return std::nullopt;
    return QPoint(ClampedPosition(x), ClampedPosition(y));
}

// Only a descriptor that is open counts: the variable may outlive its pipe.
int ParseDescriptor(const QByteArray& text)
{
    bool read = false;
    const int fd = text.toInt(&read);
    if (!read || fd < 0 || ::fcntl(fd, F_GETFD) < 0)
        return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

bool WindowShown(Host& host) { return host.frmMain->isExposed() && (!host.alphaBackgroundOn || host.frmStartUp->isExposed()); }

void PrintReloadNote(const QString& text) { std::fprintf(stderr, "ZEL -reload: %s\n", qPrintable(text)); }

QString StartErrorText(ChildProcess::StartError error)
{
    switch (error) {
    case ChildProcess::StartError::NotFound:
    case ChildProcess::StartError::PathNotFound:
        return QStringLiteral("the program was not found");
    case ChildProcess::StartError::NotPermitted:
    case ChildProcess::StartError::NotExecutable:
        return QStringLiteral("the program cannot be run");
    case ChildProcess::StartError::NoResources:
    case ChildProcess::StartError::None:
        break;
    }
    return QStringLiteral("the system could not start a process");
}

// The new window shows: this host ends at once, and the window system takes
// its windows away with its connection.
[[noreturn]] void EndForSuccessor()
{
    std::fflush(nullptr);
    ::_exit(0);
}

}

ReloadRequest TakeReloadRequest()
{
    ReloadRequest request;
    request.position = ParsePosition(qgetenv(PositionVariable));
    request.reportFd = qEnvironmentVariableIsSet(ReportVariable) ? ParseDescriptor(qgetenv(ReportVariable)) : -1;
    qunsetenv(PositionVariable);
    qunsetenv(ReportVariable);
    return request;
}

void ReportWhenShown(Host& host, int reportFd, std::function<void()> shown)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(ShownPollMs);
    QObject::connect(poll, &QTimer::timeout, poll, [&host, poll, reportFd, shown = std::move(shown)] {
        if (!WindowShown(host))
            return;
        ssize_t written;
        do
            written = ::write(reportFd, ShownReport.data(), ShownReport.size());
        while (written < 0 && errno == EINTR);
        ::close(reportFd);
        poll->stop();
        poll->deleteLater();
        shown();
    });
    poll->start();
}

ReloadWatch::ReloadWatch(Host& host, QStringList words)
    : m_host(host)
    , m_words(std::move(words))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { startSuccessor(); });
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(StartLimitMs);
    connect(&m_deadline, &QTimer::timeout, this,
        [this] { successorFailed(QStringLiteral("it showed no window within %1 s").arg(StartLimitMs / 1000)); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& file) { fileChanged(file); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) { folderChanged(folder); });
    for (const QString& file : m_host.localSources)
        watch(file);
    m_host.localSourceRead = [this](const QString& file) { watch(file); };
}

ReloadWatch::~ReloadWatch()
{
    m_host.localSourceRead = {};
    dropSuccessor();
}

// The folder is watched too: an editor that saves by renaming replaces the
// file, and a file that is missing for a moment comes back there.
void ReloadWatch::watch(const QString& file)
{
    if (QFileInfo(file).isFile() && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
}

void ReloadWatch::fileChanged(const QString& file)
{
    // A replaced file's watch has gone with its old contents.
    m_watcher.removePath(file);
    watch(file);
    m_settle.start();
}

void ReloadWatch::folderChanged(const QString& folder)
{
    for (const QString& file : std::as_const(m_host.localSources)) {
        if (QFileInfo(file).absolutePath() != folder || m_watcher.files().contains(file) || !QFileInfo(file).isFile())
            continue;
        watch(file);
        m_settle.start();
    }
}

// A save while a new host is still starting replaces that host.
void ReloadWatch::startSuccessor()
{
    dropSuccessor();
    const QPoint at = m_host.frmMain->screenPosition();
    const QStringList environment { QStringLiteral("%1=%2,%3").arg(QLatin1String(PositionVariable)).arg(at.x()).arg(at.y()),
        QStringLiteral("%1=%2").arg(QLatin1String(ReportVariable)).arg(ChildProcess::ReportDescriptor) };
    ChildProcess::StartError error = ChildProcess::StartError::None;
    m_successor = ChildProcess::StartReporting(m_host.platform.programFile, m_words, environment, m_reportFd, error);
    if (!m_successor) {
        PrintReloadNote(
            QStringLiteral("the changed Moxlet did not start: %1; the window stays as it was").arg(StartErrorText(error)));
        return;
    }
    m_report.clear();
    m_reportNotifier = std::make_unique<QSocketNotifier>(m_reportFd, QSocketNotifier::Read);
    connect(m_reportNotifier.get(), &QSocketNotifier::activated, this, [this] { readSuccessorReport(); });
    m_deadline.start();
}

void ReloadWatch::readSuccessorReport()
{
    char buffer[64];
    ssize_t count;
    do
        count = ::read(m_reportFd, buffer, sizeof buffer);
    while (count < 0 && errno == EINTR);
    if (count > 0) {
        // The report is one short line: more than a few of them is no report.
        if (m_report.size() < 256)
            m_report.append(buffer, count);
        if (m_report.contains(ShownReport))
            EndForSuccessor();
        return;
    }
    // The successor closed its end without a report: it is ending.
    QElapsedTimer waited;
    waited.start();
    while (!m_successor->hasEnded() && waited.elapsed() < EndGraceMs)
        QThread::msleep(5);
    const QString ended = m_successor->endDescription();
    successorFailed(ended.isEmpty() ? QStringLiteral("it stopped reporting") : QStringLiteral("its host ended (%1)").arg(ended));
}

void ReloadWatch::successorFailed(const QString& reason)
{
    dropSuccessor();
    PrintReloadNote(QStringLiteral("the changed Moxlet did not start: %1; the window stays as it was").arg(reason));
}

void ReloadWatch::dropSuccessor()
{
    m_deadline.stop();
    m_reportNotifier.reset();
    if (m_reportFd >= 0)
        ::close(m_reportFd);
    m_reportFd = -1;
    if (m_successor)
        m_successor->end();
    m_successor.reset();
}
