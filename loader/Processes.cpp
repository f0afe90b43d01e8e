/*
 * Starts a child program and polls until it ends or the time runs out, turning a failed start into
 * a shell code. Window events are handled between polls, so the calling thread's windows stay
 * responsive.
 */
#include "loader/Processes.h"

#include "loader/ArgumentText.h"
#include "platform/ChildProcess.h"
#include "platform/NamedMutex.h"
#include <QCoreApplication>
#include <QThread>

namespace {

constexpr int PollMilliseconds = 10;
constexpr int TimedOut = -1;

int ShellCode(ChildProcess::StartError error)
{
    switch (error) {
    case ChildProcess::StartError::None:
        return 0;
    case ChildProcess::StartError::NotFound:
        return 2;
    case ChildProcess::StartError::PathNotFound:
        return 3;
    case ChildProcess::StartError::NotPermitted:
        return 5;
    case ChildProcess::StartError::NoResources:
        return 8;
    case ChildProcess::StartError::NotExecutable:
        return 11;
    }
    return 8;
}

} // namespace

bool IsMutexPresent(const QString& name) { return NamedMutex::Exists(name); }

bool IsXPOrLater() { return true; }

int RunAndWait(const QString& file, const QString& parameters, int timeoutMs)
{
    ChildProcess::StartError error = ChildProcess::StartError::None;
    const std::unique_ptr<ChildProcess> child = ChildProcess::Start(file, SplitArgumentText(parameters), error);
    if (!child)
        return ShellCode(error);
    // Adds up the pauses only, not the time spent on events, so the real wait can be longer than
    // timeoutMs.
    int elapsed = 0;
    while (!child->hasEnded()) {
        QThread::msleep(PollMilliseconds);
        QCoreApplication::processEvents();
        elapsed += PollMilliseconds;
        // With a timeout of 25 the loop gives up after the third pause, at 30. A timeout of 0 or
        // less waits without end.
        if (timeoutMs > 0 && elapsed >= timeoutMs)
            return TimedOut;
    }
    return 0;
}
