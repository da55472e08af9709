#pragma once

// Each measure against its peer in the same run: the console output as usual, then one line
// per ratio (or per absolute goal) from the median of the repetitions.

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quor::bench {

struct Goal {
    std::string label;
    std::string measure;
    std::string peer; // empty: the goal is a time in milliseconds
    double limit;     // below zero: reported without a goal
};

class GoalReporter final : public benchmark::ConsoleReporter {
public:
    explicit GoalReporter(std::vector<Goal> goals) : goals_(std::move(goals)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration) {
                seconds_[run.run_name.str()].push_back(seconds);
            } else if (run.aggregate_name == "median") {
                medians_[run.run_name.str()] = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // A line of its own for what the console reporter left behind (a colour reset).
        GetOutputStream() << '\n';
        for (const Goal& goal : goals_) {
            const double measure = median(goal.measure);
            if (measure < 0) {
                continue; // filtered out of this run
            }
            if (goal.peer.empty()) {
                report(goal, "time", measure * 1e3, " ms");
                continue;
            }
            const double peer = median(goal.peer);
            if (peer <= 0) {
                continue;
            }
            report(goal, "ratio", measure / peer, "");
        }
        GetOutputStream().flush();
    }

private:
    // On the console reporter's own stream.
    void report(const Goal& goal, const char* kind, double value, const char* unit) {
        std::array<char, 256> line{};
        if (goal.limit < 0) {
            std::snprintf(line.data(), line.size(), "%s %s: %.3f%s", kind, goal.label.c_str(),
                          value, unit);
        } else {
            std::snprintf(line.data(), line.size(), "%s %s: %.3f%s (goal <= %.2f%s: %s)", kind,
                          goal.label.c_str(), value, unit, goal.limit, unit,
                          value <= goal.limit ? "met" : "missed");
        }
        GetOutputStream() << line.data() << '\n';
    }

    // The median of the repetitions, or of their aggregate when only that was reported.
    double median(const std::string& name) const {
        if (const auto aggregate = medians_.find(name); aggregate != medians_.end()) {
            return aggregate->second;
        }
        const auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty()) {
            return -1;
        }
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    std::vector<Goal> goals_;
    std::map<std::string, std::vector<double>> seconds_;
    std::map<std::string, double> medians_;
};

// The benchmark main with the goal lines at the end.
inline int runWithGoals(int argc, char** argv, std::vector<Goal> goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    GoalReporter reporter(std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace quor::bench
