#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A host started ahead of the decision whether it may run: it waits at the
// gate, a pipe whose read end it inherits under StartGateVariable, until
// its starter writes one byte (go on) or closes the pipe (end having done
// nothing). The loader starts it while the update check runs, so that the
// host's own start-up overlaps the check.
inline constexpr char StartGateVariable[] = "ZEL_START_GATE";

// The starter's side. A gate neither released nor cancelled is cancelled
// when it goes, so no path leaves a host running that was not let through.
class GatedStart {
public:
    // Starts the program with the words in a session of its own, held at
    // the gate; started() tells whether it could be started.
    GatedStart(const QString& program, const QStringList& arguments);
    ~GatedStart();
    GatedStart(const GatedStart&) = delete;
    GatedStart& operator=(const GatedStart&) = delete;

    const QString& program() const { return m_program; }
    const QStringList& arguments() const { return m_arguments; }
    // Lets the host go on as one started at this moment would; false when
    // it could not be started.
    bool release();
    // Closes the gate and ends and reaps the held host before the caller
    // goes on, so that nothing of it runs afterwards.
    void cancel();

private:
    QString m_program;
    QStringList m_arguments;
    long m_pid = 0;
    int m_writeEnd = -1;
};

// The host's side: the gate its starter named, taken out of the environment
// so that no program it starts inherits it, and closed to every program it
// starts. Descriptor -1 when none is named, and also, with the reason in
// problem, when the value names no pipe.
struct StartGateEntry {
    int descriptor = -1;
    QString problem;
};
StartGateEntry TakeStartGate();
// Waits at the gate (when there is one) and closes it: true to go on, false
// when the starter closed it or ended without letting the host through.
bool PassStartGate(int descriptor);
