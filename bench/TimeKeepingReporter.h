#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

// Keeps the mean wall time of one iteration of each benchmark, next to the
// usual console output, so that a benchmark's main can compare two of them
// from the same run. A run is found by its benchmark's name, or by its
// arguments when one benchmark runs over several sizes.
class TimeKeepingReporter : public benchmark::ConsoleReporter {
public:
    enum class RunKey { BenchmarkName, Arguments };

    explicit TimeKeepingReporter(RunKey key = RunKey::BenchmarkName, OutputOptions options = OO_Defaults)
        : ConsoleReporter(options)
        , m_key(key)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                m_seconds[keyOf(run)] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration; 0 when no such run completed.
    double seconds(const std::string& key) const
    {
        const auto found = m_seconds.find(key);
        return found == m_seconds.end() ? 0.0 : found->second;
    }

private:
    std::string keyOf(const Run& run) const { return m_key == RunKey::Arguments ? run.run_name.args : run.benchmark_name(); }

    RunKey m_key;
    std::map<std::string, double> m_seconds;
};
