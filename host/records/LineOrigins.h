#pragma once

#include <QString>
#include <algorithm>
#include <limits>
#include <vector>

// Where a line of a script came from: the location of its file and its
// 1-based line number there; 0 where no line of a file stands behind it
// (a statement of a page's "ZEL:" link, the command line, the window).
struct LineOrigin {
    QString file;
    int number = 0;

    bool operator==(const LineOrigin&) const = default;
};

// The origins of the lines of one script text, line 1 first, kept as runs
// of lines that follow each other in one file, so a long script costs a few
// runs, not one entry a line, and an event script without lines costs one
// empty vector.
class LineOrigins {
public:
    LineOrigins() = default;
    // Every line has the origin {whole, 0}: a text with no lines of a file.
    explicit LineOrigins(QString whole)
        : m_runs { { std::move(whole), 1, std::numeric_limits<int>::max(), 0 } }
    {
    }

    // The origin of the next line; a whole text takes no further lines.
    void append(const LineOrigin& origin)
    {
        if (!m_runs.empty()) {
            Run& last = m_runs.back();
            if (last.lastLine == std::numeric_limits<int>::max())
                return;
            if (continuesRun(last, origin)) {
                ++last.lastLine;
                return;
            }
        }
        startRun(origin);
    }

    // Line n, 1-based; {"", 0} for a line the table does not hold.
    LineOrigin at(int n) const
    {
        const auto next
            = std::upper_bound(m_runs.begin(), m_runs.end(), n, [](int line, const Run& run) { return line < run.firstLine; });
        if (next == m_runs.begin() || n > (next - 1)->lastLine)
            return {};
        const Run& run = *(next - 1);
        return { run.file, run.firstNumber == 0 ? 0 : run.firstNumber + (n - run.firstLine) };
    }

    int count() const { return m_runs.empty() ? 0 : m_runs.back().lastLine; }

private:
    struct Run {
        QString file;
        int firstLine;
        int lastLine;
        int firstNumber;
    };

    // Out of the way of the lines that continue a run, most of them.
    Q_NEVER_INLINE void startRun(const LineOrigin& origin)
    {
        const int line = count() + 1;
        m_runs.push_back({ origin.file, line, line, origin.number });
    }

    // The next line of the run's file, numbered on from its last line.
    static bool continuesRun(const Run& run, const LineOrigin& origin)
    {
        return origin.number != 0 && run.firstNumber != 0 && origin.number - run.firstNumber == run.lastLine + 1 - run.firstLine
            && SameFile(run.file, origin.file);
    }

    // The lines of one file share its location's text: no compare each line.
    static bool SameFile(const QString& a, const QString& b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    std::vector<Run> m_runs;
};
