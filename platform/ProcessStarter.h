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
