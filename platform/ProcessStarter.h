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
};

class DetachedProcessStarter : public ProcessStarter {
public:
    bool start(const QString& program, const QStringList& arguments) override;
};

// Starts each program as a direct child in a session of its own, without
// copying the starting process: for a starter that ends right after the
// start (the loader), whose children the system then adopts. A starter that
// runs on would be left with their ends unreaped.
class SpawningProcessStarter : public ProcessStarter {
public:
    bool start(const QString& program, const QStringList& arguments) override;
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
    const std::vector<Start>& starts() const { return m_starts; }

private:
    std::vector<Start> m_starts;
};
