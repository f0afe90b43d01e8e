#pragma once

#include <QString>
#include <vector>

class Host;

// One line of an events file: the action word and the rest of the line.
struct EventAction {
    int lineNumber = 0;
    QString verb;
    QString operand;
};

// One action a line; blank lines and lines beginning with "#" are skipped.
std::vector<EventAction> ParseEventScript(const QString& text);

// Applies the actions in order, processing pending window events after each,
// and stops once the Moxlet has ended. Actions that cannot be applied are
// reported on stderr and skipped. Returns whether the Moxlet has ended.
bool ApplyEvents(Host& host, const std::vector<EventAction>& actions);

// Lets the windows handle everything queued so far: posted events and what
// handling them queues in turn.
void ProcessPendingEvents();
