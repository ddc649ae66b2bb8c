#pragma once
// What the board benchmarks share: a Hard game whose maze is built tower by tower through the
// board's own placement test, and a console reporter that keeps each benchmark's median time for
// the summary lines a benchmark prints after its table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board/Board.h"
#include "engine/Log.h"
#include "model/PointInt.h"

namespace bench {

// A retained board in Hard with a Pellet at every anchor; the program ends with a message when
// the board cannot be set up or refuses a tower.
inline Board* hardMazeBoard(const std::vector<PointInt>& anchors) {
    Board* board = Board::create(nullptr, nullptr);
    if (board == nullptr) {
        std::fprintf(stderr, "the board could not be set up\n");
        std::exit(1);
    }
    board->retain();
    (void)board->initGame(3);
    for (const PointInt& a : anchors) {
        if (!board->addWeapon(0, a.row, a.col)) {
            std::fprintf(stderr, "maze tower at %d, %d refused\n", a.row, a.col);
            std::exit(1);
        }
    }
    return board;
}

// Keeps each benchmark's median seconds per iteration, by "name/argument".
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {} // plain text: the figures go into reports
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0) {
                seconds[run.run_name.function_name + "/" + run.run_name.args] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// One summary line: what, the median of fast in ms and as a share of a 1/30 s frame, goal, then
// how many times faster than plain it ran, with plainGoal. Nothing when fast did not run; no ratio
// when plain did not.
inline void printSummary(const MedianReporter& reporter, const std::string& fast, const std::string& plain,
                         const std::string& what, const char* goal, const char* plainName,
                         const char* plainGoal) {
    const auto fastRun = reporter.seconds.find(fast);
    if (fastRun == reporter.seconds.end()) {
        return;
    }
    const double t = fastRun->second;
    constexpr double FRAME_SECONDS = 1.0 / 30.0;
    std::printf("%s: %.3f ms, %.1f %% of a 1/30 s frame (%s)", what.c_str(), t * 1e3,
                100.0 * t / FRAME_SECONDS, goal);
    if (const auto plainRun = reporter.seconds.find(plain); plainRun != reporter.seconds.end()) {
        std::printf(", %.1fx faster than %s (%.3f ms%s)", plainRun->second / t, plainName,
                    plainRun->second * 1e3, plainGoal);
    }
    std::printf("\n");
}

// Runs the benchmarks the command line selects, with the debug log quiet (the upkeep logs on every
// call); false when the command line holds an argument the library does not know.
inline bool runBenchmarks(int& argc, char** argv, MedianReporter& reporter) {
    eng::LogCapture::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return true;
}

} // namespace bench
