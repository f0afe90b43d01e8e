#include "tools/zeltool/EventScript.h"

#include "host/Host.h"
#include "host/startup/Shutdown.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

// Actions of the input-simulation set that need the object handlers.
bool IsPendingAction(const QString& verb)
{
    static const QSet<QString> pending { "click", "doubleclick", "down", "up", "move", "formdown", "formmove", "formup", "type",
        "key", "navigate" };
    return pending.contains(verb);
}

void ReportSkipped(const EventAction& action, const QString& why)
{
    const QString text = QStringLiteral("zeltool: events line %1: %2; skipped\n").arg(action.lineNumber).arg(why);
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

// Runs the event loop for the given time, ending early when the Moxlet ends.
void WaitFor(Host& host, int milliseconds)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&host, &loop] {
        if (AllFormsUnloaded(host))
            loop.quit();
    });
    deadline.start(milliseconds);
    watch.start(10);
    loop.exec();
}

void ApplyWait(Host& host, const EventAction& action)
{
    bool ok = false;
    const int milliseconds = action.operand.toInt(&ok);
    if (!ok || milliseconds < 0) {
        ReportSkipped(action, QStringLiteral("\"wait\" needs a number of milliseconds, not \"%1\"").arg(action.operand));
        return;
    }
    WaitFor(host, milliseconds);
}

void ApplyAction(Host& host, const EventAction& action)
{
    if (action.verb == QLatin1String("wait"))
        ApplyWait(host, action);
    else if (action.verb == QLatin1String("close"))
        host.frmMain->closeThroughSystem();
    else if (IsPendingAction(action.verb))
        ReportSkipped(action, QStringLiteral("\"%1\" cannot be applied yet").arg(action.verb));
    else
        ReportSkipped(action, QStringLiteral("unknown action \"%1\"").arg(action.verb));
}

} // namespace

std::vector<EventAction> ParseEventScript(const QString& text)
{
    std::vector<EventAction> actions;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype blank = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        EventAction action;
        action.lineNumber = static_cast<int>(i + 1);
        action.verb = line.left(blank).toLower();
        action.operand = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        actions.push_back(action);
    }
    return actions;
}

bool ApplyEvents(Host& host, const std::vector<EventAction>& actions)
{
    for (const EventAction& action : actions) {
        if (AllFormsUnloaded(host))
            return true;
        ApplyAction(host, action);
        ProcessPendingEvents();
    }
    return AllFormsUnloaded(host);
}

void ProcessPendingEvents()
{
    // Handling an event may post further events (a show posts a resize, a
    // close posts a hide); a few passes let such chains settle.
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
