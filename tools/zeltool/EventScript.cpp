/*
 * Parses a text of user actions, one a line, and replays them on a running Host. ApplyEvents looks
 * up each verb in a table of handlers; a handler checks its operand and target, then acts through
 * the host or the shared UserInput. An action that fails a check is reported on stderr and
 * skipped, so a bad line does not stop the run. Queued Qt events are processed after each action,
 * so the next one finds the windows settled.
 */
#include "tools/zeltool/EventScript.h"

#include "host/Host.h"
#include "host/window/Shutdown.h"
#include "platform/Controls.h"
#include "platform/UserInput.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QPoint>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// The highest Unicode code point; ApplyKey refuses codes above it.
constexpr int LargestCharacterCode = 0x10FFFF;

void ReportSkipped(const EventAction& action, const QString& why)
{
    // The verb and the reason go in with a single arg call, which fills both places in one pass.
    // With chained calls, a "%3" inside the verb would itself be taken for a place to fill.
    const QString text
        = QStringLiteral("zeltool: events line %1: \"%2\" %3; skipped\n").arg(action.lineNumber).arg(action.verb, why);
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

// Runs the event loop for the given time, ending early when the Moxlet ends.
void WaitFor(Host& host, int milliseconds)
{
    // A nested event loop rather than a sleep, so that timers, painting and the host's own events
    // go on during the wait. The deadline timer ends it on time; the watch timer looks every 10 ms
    // whether all forms are unloaded and ends it early.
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

void ApplyWait(Host& host, UserInput&, const EventAction& action)
{
    bool ok = false;
    const int milliseconds = action.operand.toInt(&ok);
    // toInt clears ok for an empty operand, for text such as "2s" and for numbers too large for an
    // int. Zero is allowed and just lets the loop run briefly.
    if (!ok || milliseconds < 0) {
        ReportSkipped(action, QStringLiteral("needs a number of milliseconds, not \"%1\"").arg(action.operand));
        return;
    }
    WaitFor(host, milliseconds);
}

void ApplyClose(Host& host, UserInput&, const EventAction&) { host.frmMain->closeThroughSystem(); }

// The operand's first word and what follows the blank after it.
std::pair<QString, QString> SplitFirstWord(const QString& operand)
{
    // Only the one blank after the name is dropped, so further blanks belong to the text: "box  a"
    // with two blanks gives "box" and " a". Without a blank the whole operand is the name and the
    // rest is empty.
    const qsizetype blank = operand.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (blank < 0)
        return { operand, QString() };
    return { operand.left(blank), operand.mid(blank + 1) };
}

// The control of the object the operand names first, where a user could
// reach it; nullptr, after a report, where not.
Control* ReachableControl(Host& host, const EventAction& action, const QString& name)
{
    if (name.isEmpty()) {
        ReportSkipped(action, QStringLiteral("needs an object name"));
        return nullptr;
    }
    // The name is upper-cased before the lookup, so a script may write it in any mix of cases.
    const int number = host.objects.FindObject(name.toUpper());
    if (number < 0) {
        ReportSkipped(action, QStringLiteral("names an unknown object \"%1\"").arg(name));
        return nullptr;
    }
    // An entry without a control stands for the window, which is pointed at by pixel through the
    // form verbs instead.
    Control* control = host.objects.entry(number).control;
    if (!control) {
        ReportSkipped(action, QStringLiteral("names the window \"%1\"; formdown, formmove and formup point at it").arg(name));
        return nullptr;
    }
    if (!control->isVisible()) {
        ReportSkipped(action, QStringLiteral("names the hidden object \"%1\"").arg(name));
        return nullptr;
    }
    return control;
}

// Adds a check of the kind to ReachableControl. A nullptr from there has already been reported, so
// it is passed on without a second message. The wording knows two kinds: anything but Browser is
// announced as an input box, so a caller asking for a third kind needs a new text here.
Control* ReachableControlOfKind(Host& host, const EventAction& action, const QString& name, ControlKind kind)
{
    Control* control = ReachableControl(host, action, name);
    if (control && control->kind() != kind) {
        const QString what = kind == ControlKind::Browser ? QStringLiteral("a browser") : QStringLiteral("an input box");
        ReportSkipped(action, QStringLiteral("needs %1; \"%2\" is none").arg(what, name));
        return nullptr;
    }
    return control;
}

void ApplyPointer(Host& host, UserInput& input, const EventAction& action)
{
    // The whole operand is the object name; these verbs take no position.
    Control* control = ReachableControl(host, action, action.operand);
    if (!control)
        return;
    bool applied = false;
    if (action.verb == QLatin1String("click"))
        applied = input.click(*control);
    else if (action.verb == QLatin1String("doubleclick"))
        applied = input.doubleClick(*control);
    else if (action.verb == QLatin1String("down"))
        applied = input.point(*control, MouseAction::Down);
    else if (action.verb == QLatin1String("up"))
        applied = input.point(*control, MouseAction::Up);
    else
        applied = input.point(*control, MouseAction::Move);
    if (!applied)
        ReportSkipped(action, QStringLiteral("cannot point at \"%1\", which takes no mouse input").arg(action.operand));
}

// Expects exactly two whole numbers: "12 40" gives the point (12,40). With one word or three,
// neither number is read, both flags stay false and the action is reported. Negative values pass.
std::optional<QPoint> WindowPixel(const EventAction& action)
{
    const QStringList words = action.operand.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool xOk = false;
    bool yOk = false;
    const int x = words.size() == 2 ? words[0].toInt(&xOk) : 0;
    const int y = words.size() == 2 ? words[1].toInt(&yOk) : 0;
    if (!xOk || !yOk) {
        ReportSkipped(action, QStringLiteral("needs a window pixel X Y, not \"%1\"").arg(action.operand));
        return std::nullopt;
    }
    return QPoint(x, y);
}

// The handler table sends only formdown, formmove and formup here, so what is left after the two
// tests is formmove.
MouseAction FormMouseAction(const QString& verb)
{
    if (verb == QLatin1String("formdown"))
        return MouseAction::Down;
    if (verb == QLatin1String("formup"))
        return MouseAction::Up;
    return MouseAction::Move;
}

void ApplyFormPointer(Host& host, UserInput& input, const EventAction& action)
{
    // The operand is checked before the window, so a line with both problems is reported for its
    // operand alone.
    const std::optional<QPoint> position = WindowPixel(action);
    if (!position)
        return;
    if (!host.frmMain->isVisible()) {
        ReportSkipped(action, QStringLiteral("needs the main window shown"));
        return;
    }
    input.point(*host.frmMain, FormMouseAction(action.verb), *position);
}

MouseAction StartUpMouseAction(const QString& verb)
{
    if (verb == QLatin1String("startupdown"))
        return MouseAction::Down;
    if (verb == QLatin1String("startupup"))
        return MouseAction::Up;
    return MouseAction::Move;
}

// The left button and the pointer on frmStartUp, delivered to its window as
// the system does, so the mouse hook sees them first.
void ApplyStartUpPointer(Host& host, UserInput& input, const EventAction& action)
{
    const std::optional<QPoint> position = WindowPixel(action);
    if (!position)
        return;
    if (!host.frmStartUp->isVisible()) {
        ReportSkipped(action, QStringLiteral("needs the start-up window shown (an alpha background)"));
        return;
    }
    if (!input.pointAtWindow(*host.frmStartUp, StartUpMouseAction(action.verb), *position))
        ReportSkipped(action, QStringLiteral("cannot reach the start-up window"));
}

void ApplyRestore(Host& host, UserInput&, const EventAction& action)
{
    if (!host.frmMain->isMinimized()) {
        ReportSkipped(action, QStringLiteral("needs the main window minimised"));
        return;
    }
    host.frmMain->restoreThroughSystem();
}

void ApplyType(Host& host, UserInput& input, const EventAction& action)
{
    const auto [name, text] = SplitFirstWord(action.operand);
    // The lookup reports its own failures, so nothing more is said here. With nothing after the
    // name, the text handed on is empty.
    if (Control* control = ReachableControlOfKind(host, action, name, ControlKind::InputBox))
        input.type(*control, text);
}

void ApplyKey(Host& host, UserInput& input, const EventAction& action)
{
    const auto [name, codeText] = SplitFirstWord(action.operand);
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    // For "key box 65" the name is "box" and the code 65. Zero, negative numbers and codes above
    // the Unicode range are refused before the object is looked up.
    if (!ok || code <= 0 || code > LargestCharacterCode) {
        ReportSkipped(action, QStringLiteral("needs a character code, not \"%1\"").arg(codeText));
        return;
    }
    if (Control* control = ReachableControlOfKind(host, action, name, ControlKind::InputBox))
        input.key(*control, code);
}

void ApplyNavigate(Host& host, UserInput&, const EventAction& action)
{
    const auto [name, url] = SplitFirstWord(action.operand);
    if (url.trimmed().isEmpty()) {
        ReportSkipped(action, QStringLiteral("needs an address"));
        return;
    }
    // The cast relies on the kind check just made; without it, another kind of control would be
    // treated as a BrowserControl.
    if (Control* control = ReachableControlOfKind(host, action, name, ControlKind::Browser))
        static_cast<BrowserControl*>(control)->FollowLink(url.trimmed());
}

using ActionHandler = void (*)(Host&, UserInput&, const EventAction&);

// Keys must be lower case, because ParseEventScript lowers the verbs before they are looked up.
// Several verbs share a handler, which reads the verb again to choose the mouse action. A verb
// added to such a group needs its own branch there, or it acts as a move.
const QHash<QString, ActionHandler>& ActionHandlers()
{
    static const QHash<QString, ActionHandler> handlers {
        { "wait", ApplyWait },
        { "close", ApplyClose },
        { "click", ApplyPointer },
        { "doubleclick", ApplyPointer },
        { "down", ApplyPointer },
        { "up", ApplyPointer },
        { "move", ApplyPointer },
        { "formdown", ApplyFormPointer },
        { "formmove", ApplyFormPointer },
        { "formup", ApplyFormPointer },
        { "startupdown", ApplyStartUpPointer },
        { "startupmove", ApplyStartUpPointer },
        { "startupup", ApplyStartUpPointer },
        { "restore", ApplyRestore },
        { "type", ApplyType },
        { "key", ApplyKey },
        { "navigate", ApplyNavigate },
    };
    return handlers;
}

void ApplyAction(Host& host, UserInput& input, const EventAction& action)
{
    // value() gives a null pointer for a verb that is not in the table.
    if (const ActionHandler handler = ActionHandlers().value(action.verb))
        handler(host, input, action);
    else
        ReportSkipped(action, QStringLiteral("is no action"));
}

} // namespace

std::vector<EventAction> ParseEventScript(const QString& text)
{
    std::vector<EventAction> actions;
    // The two-character line end comes first in the pattern; otherwise "\r\n" would split twice
    // and the reported line numbers would run ahead of the file.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype blank = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        EventAction action;
        // Counts from 1 and includes skipped lines: after a comment and a blank line, the first
        // action has number 3.
        action.lineNumber = static_cast<int>(i + 1);
        // For a verb standing alone blank is -1, and left(-1) returns the whole line. mid(blank +
        // 1) would return the whole line as well, so the operand needs its own test.
        action.verb = line.left(blank).toLower();
        action.operand = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        actions.push_back(action);
    }
    return actions;
}

bool ApplyEvents(Host& host, const std::vector<EventAction>& actions)
{
    // One mouse for the whole run: a button held by one action stays held
    // in the next.
    UserInput input;
    for (const EventAction& action : actions) {
        // Checked before each action, so the rest of the script is left out once the forms are
        // gone; that counts as an ended run.
        if (AllFormsUnloaded(host))
            return true;
        ApplyAction(host, input, action);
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
