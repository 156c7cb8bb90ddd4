// learning-sim: a simulated class meets the game's schedulers (see Simulation.hpp).
//
//   learning-sim [--seed N] [--learners N] [--cap N] [--only SCHEDULER] [--json]
//                                            the comparison (a table, or one JSON object)
//   learning-sim --calibrate [--seed N] [--learners N]          the one-off search the frozen population came
//   from
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "Simulation.hpp"

namespace {

// Turns the command line into one RunOptions and then takes one of two routes. The calibration
// route prints the search's log and best parameters and ends. The comparison route fills a Report
// step by step: frozen population, population check, placement check, then the schedulers, which
// run only when the check says calibrated. The exit status is 0 when done, 1 for an uncalibrated
// population or an exception, and 2 for bad arguments.
constexpr const char* kUsage =
    "usage: learning-sim [--seed N] [--learners N] [--cap N] [--only SCHEDULER] [--json]\n"
    "       learning-sim --calibrate [--seed N] [--learners N]\n";

// Accepts the text only when all of it is one number from low to high, both included: "12x" fails
// because parsing stops before the end, and a number too big for long long fails through ec. On
// failure out keeps its old value.
bool ParseCount(std::string_view text, long long low, long long high, long long& out) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    sim::RunOptions options;
    bool json = false, calibrate = false;
    std::string only;  // one scheduler's name: the others are not run
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Reads the number after the current option. A missing or bad one ends the program here,
        // so callers get only values in range, which keeps their casts to int lossless.
        auto value = [&](long long low, long long high) -> long long {
            long long v = 0;
            if (i + 1 >= argc || !ParseCount(argv[i + 1], low, high, v)) {
                std::fprintf(stderr, "learning-sim: %s needs a whole number from %lld to %lld\n%s", argv[i],
                             low, high, kUsage);
                std::exit(2);
            }
            // Steps past the number only once it is accepted, because the message above still
            // needs argv[i] to name the option.
            ++i;
            return v;
        };
        if (arg == "--json")
            json = true;
        else if (arg == "--calibrate")
            calibrate = true;
        else if (arg == "--seed")
            options.seed = static_cast<std::uint64_t>(value(0, 9'007'199'254'740'991LL));
        else if (arg == "--learners")
            options.learners = static_cast<int>(value(1, 100'000));
        else if (arg == "--cap")
            options.sessionCap = static_cast<int>(value(options.minSessions, 10'000));
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "learning-sim: unknown argument \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    try {
        const sim::ModelConstants k;
        // This route uses only the seed and the number of learners; --cap, --only and --json
        // change nothing here.
        if (calibrate) {
            std::string log;
            const sim::Population best = sim::CalibrateOnce(k, options.seed, options.learners, log);
            std::fputs(log.c_str(), stdout);
            std::printf("best: h %.4f, a sd %.2f, knowledge %.1f\n", best.h, best.aSd, best.knowledgeMean);
            return 0;
        }
        sim::Report report;
        report.options = options;
        report.population = sim::FrozenPopulation();
        // Both checks derive their seeds from the run's seed, under different stream numbers, and
        // use fixed class sizes, so --learners does not alter them.
        report.check =
            sim::CheckPopulation(k, report.population, sim::StreamSeed(options.seed, 7), sim::kCheckLearners);
        report.placement = sim::CheckPlacement(k, report.population, sim::StreamSeed(options.seed, 8),
                                               sim::kPlacementChildren);
        // The frozen parameters and the check come first, before any scheduler is compared.
        std::fputs(sim::ParametersText(k, report.population, report.check).c_str(), json ? stderr : stdout);
        std::fputs(sim::PlacementText(report.placement).c_str(), json ? stderr : stdout);
        // Without the flush, buffered text could stay unseen until the schedulers have finished.
        std::fflush(json ? stderr : stdout);
        // For an uncalibrated population the scheduler list stays empty; --json still prints the
        // report, and the status is 1.
        if (report.check.calibrated)
            for (const auto& [name, make] : sim::Schedulers())
                if (only.empty() || only == name)
                    report.schedulers.push_back(sim::RunScheduler(k, report.population, options, name, make));
        // With --json the table still goes to the standard error, beside the parameters.
        if (report.check.calibrated) std::fputs(sim::TableText(report).c_str(), json ? stderr : stdout);
        // The only text this route sends to standard output under --json, so a reader can parse
        // the stream as it is.
        if (json) std::cout << sim::ToJson(report) << "\n";
        return report.check.calibrated ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "learning-sim: %s\n", e.what());
        return 1;
    }
}
