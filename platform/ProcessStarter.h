#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Starts programs with an argument vector, never through a shell, and does
// not wait for them.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // False when the program could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
    // Starts a program that inherits one open descriptor of this process,
    // whose number it finds, followed by ":" and the label, in the
    // environment variable. The caller keeps its own descriptor.
    virtual bool startInheriting(
        const QString& program, const QStringList& arguments, int descriptor, const QString& variable, const QString& label)
        = 0;
};

class DetachedProcessStarter : public ProcessStarter {
public:
    bool start(const QString& program, const QStringList& arguments) override;
    bool startInheriting(const QString& program, const QStringList& arguments, int descriptor, const QString& variable,
        const QString& label) override;
};

// Starts each program as a direct child in a session of its own, without
// copying the starting process: for a starter that ends right after the
// start (the loader), whose children the system then adopts. A starter that
// runs on would be left with their ends unreaped.
class SpawningProcessStarter : public ProcessStarter {
public:
    bool start(const QString& program, const QStringList& arguments) override;
    bool startInheriting(const QString& program, const QStringList& arguments, int descriptor, const QString& variable,
        const QString& label) override;
};

// Records each start and carries none out.
class RecordingProcessStarter : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    bool start(const QString& program, const QStringList& arguments) override
    {
        m_starts.push_back({ program, arguments });
        return true;
    }
    bool startInheriting(const QString& program, const QStringList& arguments, int, const QString&, const QString&) override
    {
        return start(program, arguments);
    }
    const std::vector<Start>& starts() const { return m_starts; }

private:
    std::vector<Start> m_starts;
};
