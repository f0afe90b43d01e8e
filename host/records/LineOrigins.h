#pragma once

#include <QString>
#include <algorithm>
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
// runs, not one entry a line.
class LineOrigins {
public:
    LineOrigins() = default;
    // Every line has the origin {whole, 0}: a text with no lines of a file.
    explicit LineOrigins(QString whole)
        : m_whole(std::move(whole))
    {
    }

    // The origin of the next line.
    void append(const LineOrigin& origin)
    {
        ++m_count;
        if (!m_runs.empty()) {
            const Run& last = m_runs.back();
            if (last.file == origin.file && origin.number != 0 && last.firstNumber != 0
                && origin.number - last.firstNumber == m_count - last.firstLine)
                return;
        }
        m_runs.push_back({ origin.file, m_count, origin.number });
    }

    // Line n, 1-based; a line the table does not hold has the origin of the
    // whole text.
    LineOrigin at(int n) const
    {
        if (n < 1 || n > m_count)
            return { m_whole, 0 };
        const auto next = std::upper_bound(
            m_runs.begin(), m_runs.end(), n, [](int line, const Run& run) { return line < run.firstLine; });
        const Run& run = *(next - 1);
        return { run.file, run.firstNumber == 0 ? 0 : run.firstNumber + (n - run.firstLine) };
    }

    int count() const { return m_count; }

private:
    struct Run {
        QString file;
        int firstLine;
        int firstNumber;
    };
    std::vector<Run> m_runs;
    int m_count = 0;
    QString m_whole;
};
