#pragma once

// Each measure against its peer in the same run: Google Benchmark's own report in the format
// asked for (--benchmark_format, and --benchmark_out as usual), then one line per ratio (or per
// absolute goal) from the median of the repetitions. The goal lines follow the console report
// on its stream; beside a JSON or CSV report they go to the error stream, so that the report
// stays readable by programs.

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quor::bench {

struct Goal {
    std::string label;
    std::string measure;
    std::string peer; // empty: the goal is a time in milliseconds
    double limit;     // below zero: reported without a goal
};

class GoalReporter final : public benchmark::BenchmarkReporter {
public:
    // report: the report as asked for; console: whether it is the console's.
    GoalReporter(std::unique_ptr<benchmark::BenchmarkReporter> report, bool console,
                 std::vector<Goal> goals)
        : report_(std::move(report)), console_(console), goals_(std::move(goals)) {}

    bool ReportContext(const Context& context) override { return report_->ReportContext(context); }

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
        report_->ReportRuns(runs);
    }

    void Finalize() override {
        report_->Finalize();
        report_->GetOutputStream().flush();
        if (console_) {
            // A line of its own for what the console reporter left behind (a colour reset).
            goalStream() << '\n';
        }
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
        goalStream().flush();
    }

private:
    std::ostream& goalStream() {
        return console_ ? report_->GetOutputStream() : report_->GetErrorStream();
    }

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
        goalStream() << line.data() << '\n';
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

    std::unique_ptr<benchmark::BenchmarkReporter> report_;
    bool console_;
    std::vector<Goal> goals_;
    std::map<std::string, std::vector<double>> seconds_;
    std::map<std::string, double> medians_;
};

// The report that --benchmark_format asks for (the last one given counts, as in the library,
// which has already refused any other format).
inline std::unique_ptr<benchmark::BenchmarkReporter> reportFor(std::string_view format) {
    if (format == "console") {
        return std::make_unique<benchmark::ConsoleReporter>();
    }
    if (format == "json") {
        return std::make_unique<benchmark::JSONReporter>();
    }
    if (format == "csv") {
        // Deprecated, but still what the library gives for the flag.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    }
    return nullptr;
}

// The benchmark main with the goal lines at the end.
inline int runWithGoals(int argc, char** argv, std::vector<Goal> goals) {
    constexpr std::string_view kFormatFlag = "--benchmark_format=";
    std::string_view format = "console";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(kFormatFlag)) {
            format = argument.substr(kFormatFlag.size());
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::unique_ptr<benchmark::BenchmarkReporter> report = reportFor(format);
    if (!report) {
        std::cerr << "Unexpected format: '" << format << "'\n";
        return 1;
    }
    GoalReporter reporter(std::move(report), format == "console", std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace quor::bench
