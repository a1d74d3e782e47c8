// blocos_bench: the benchmark that `make bench` runs. Generates programs of
// each shape and size in a scratch folder, times the tool on each (the median
// of several whole runs) beside copying the input twice with cat and beside
// the floor (blocos_floor: reading the input and writing both results, the
// least a run must do), records the tool's peak memory, does the same for the
// run that keeps every reason (shape "+why", run side by side with the plain
// run), times the direct passes on a one-block program, and prints the table
// and the targets; times the tool and the floor side by side on 1, 2, 4 and
// every core's thread; then runs the tool once on each hostile shape at two
// sizes and prints their table. Exits 1 only when a run fails, or the floor's
// listing is not the tool's.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "measured_run.h"
#include "report.h"
#include "result_files.h"

namespace {

namespace fs = std::filesystem;
using blocos_bench::Measurement;
using blocos_bench::run_measured;

constexpr int kRuns = 5;
constexpr int kOracleRuns = 1;
constexpr const char* kSeed = "1";
constexpr int kSizes[] = {10000, 100000, 1000000};
constexpr const char* kShapes[] = {"block", "jumps", "fresh", "prefix", "labelled"};
// The two realistic shapes once more at ten million lines, fewer times.
constexpr int kLargeRuns = 3;
constexpr int kLargeLines = 10000000;
constexpr const char* kLargeShapes[] = {"block", "jumps"};
// The tool beside the floor on each count of threads, at a million lines.
constexpr int kScalingRuns = 7;
constexpr int kOracleLines = 20000;
constexpr const char* kListing = "bloco_basico.txt";
constexpr const char* kOptimized = "arquivo_otmizado.pas";

void require(const Measurement& run, const std::string& what) {
  if (!run.succeeded()) throw std::runtime_error(what + " failed: " + run.outcome());
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string generate(const std::string& shape, int lines) {
  std::string path = shape + "-" + std::to_string(lines) + ".txt";
  require(run_measured({BLOCOS_GENERATOR, shape, std::to_string(lines), kSeed}, path),
          "generating " + path);
  return path;
}

struct Timing {
  double seconds = 0;         // the median
  long peak_rss_kib = 0;      // the largest
  bool proved = true;         // with --verificar: every run ended with status 0, not 4
  std::vector<double> times;  // each run's, in the order they ran
};

// Runs `argv` once more into `timing`. With --verificar, status 4 (a block
// not proved) is an outcome to report, not a failure.
void run_once(const std::vector<std::string>& argv, Timing& timing) {
  bool verifying = std::find(argv.begin(), argv.end(), "--verificar") != argv.end();
  Measurement measured = run_measured(argv);
  if (verifying && measured.exit_status() == 4) {
    timing.proved = false;
  } else {
    require(measured, argv.front() + " " + argv.back());
  }
  timing.times.push_back(measured.seconds);
  timing.seconds = median(timing.times);
  timing.peak_rss_kib = std::max(timing.peak_rss_kib, measured.peak_rss_kib);
}

// Runs each of `commands` once a round, for `runs` rounds, so that a change
// in the machine's load meets them all alike; `after_first` is told each
// command's index after its first run, while that run's files are there.
std::vector<Timing> time_side_by_side(
    const std::vector<std::vector<std::string>>& commands, int runs,
    const std::function<void(std::size_t command)>& after_first = nullptr) {
  std::vector<Timing> timings(commands.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t command = 0; command < commands.size(); ++command) {
      run_once(commands[command], timings[command]);
      if (run == 0 && after_first) after_first(command);
    }
  }
  return timings;
}

Timing time_runs(const std::vector<std::string>& argv, int runs) {
  return time_side_by_side({argv}, runs).front();
}

// The median, over the rounds of time_side_by_side(), of `of`'s time over
// `to`'s in the same round.
double median_ratio(const Timing& of, const Timing& to) {
  std::vector<double> ratios;
  for (std::size_t run = 0; run < of.times.size() && run < to.times.size(); ++run) {
    ratios.push_back(of.times[run] / to.times[run]);
  }
  return median(ratios);
}

Timing time_runs(const std::string& executable, const std::string& input, int runs,
                 std::vector<std::string> options = {}) {
  options.insert(options.begin(), executable);
  options.push_back(input);
  return time_runs(options, runs);
}

// The I/O floor: `cat input > a; cat input > b`.
double time_cat_twice(const std::string& input) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    double seconds = 0;
    for (const char* copy : {"copy-a", "copy-b"}) {
      Measurement measured = run_measured({"cat", input}, copy);
      require(measured, "cat " + input);
      seconds += measured.seconds;
    }
    times.push_back(seconds);
  }
  for (const char* copy : {"copy-a", "copy-b"}) fs::remove(copy);
  return median(times);
}

// Writes to `leaders` the leaders of `input` as the tool finds them.
void write_leaders(const std::string& input, const char* leaders) {
  require(run_measured({BLOCOS_LEADERS, input}, leaders), "finding the leaders of " + input);
}

// The floor's command on `input`, given its `leaders`, on the threads the
// tool would use or on `jobs`.
std::vector<std::string> floor_command(const std::string& input, const char* leaders,
                                       unsigned jobs = 0) {
  std::vector<std::string> floor = {BLOCOS_FLOOR, input, leaders};
  if (jobs > 0) floor.insert(floor.begin() + 1, {"--jobs", std::to_string(jobs)});
  return floor;
}

// The floor on `input`, its listing kept aside as `kept_listing`.
double time_floor(const std::string& input, int runs, const std::string& kept_listing) {
  const char* leaders = "leaders.txt";
  write_leaders(input, leaders);
  double seconds = time_runs(floor_command(input, leaders), runs).seconds;
  fs::rename(kListing, kept_listing);
  fs::remove(kOptimized);
  fs::remove(leaders);
  return seconds;
}

// The plain run's row, then the row of the run that keeps every reason when
// `reasons`, the two run side by side.
std::vector<blocos_bench::Row> measure(const std::string& shape, int lines, int runs,
                                       bool reasons) {
  std::string input = generate(shape, lines);
  blocos_bench::Row row;
  row.shape = shape;
  row.lines = lines;
  row.bytes = fs::file_size(input);
  row.cat_twice_seconds = time_cat_twice(input);
  const std::string floor_listing = std::string("floor-") + kListing;
  row.floor_seconds = time_floor(input, runs, floor_listing);
  std::vector<std::vector<std::string>> commands{{BLOCOS_EXECUTABLE, input}};
  if (reasons) commands.push_back({BLOCOS_REASONS_RUN, input});
  const std::vector<Timing> timings =
      time_side_by_side(commands, runs, [&](std::size_t command) {
        if (!blocos_bench::same_bytes(kListing, floor_listing)) {
          throw std::runtime_error("the floor's listing is not the one of " +
                                   commands[command].front() + " on " + input);
        }
      });
  row.output_bytes = fs::file_size(kListing) + fs::file_size(kOptimized);
  row.blocks = blocos_bench::count_blocks(kListing);
  row.rewritten = blocos_bench::count_rewritten(input, kOptimized);
  std::vector<blocos_bench::Row> rows;
  for (std::size_t command = 0; command < timings.size(); ++command) {
    row.seconds = timings[command].seconds;
    row.peak_rss_kib = timings[command].peak_rss_kib;
    if (command > 0) {
      row.shape = shape + "+why";
      row.plain_ratio = median_ratio(timings[command], timings.front());
    }
    rows.push_back(row);
  }
  for (const std::string& path :
       {input, std::string(kListing), std::string(kOptimized), floor_listing}) {
    fs::remove(path);
  }
  return rows;
}

// The tool and the floor on `shape` with 1, 2, 4 and every core's thread
// (--jobs), side by side, more times at a million lines, where one run is short.
std::vector<blocos_bench::ScalingRow> measure_scaling(const std::string& shape, int lines) {
  std::string input = generate(shape, lines);
  const char* leaders = "leaders.txt";
  const int runs = lines >= kLargeLines ? kLargeRuns : kScalingRuns;
  write_leaders(input, leaders);
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<blocos_bench::ScalingRow> rows;
  for (unsigned jobs : {1u, 2u, 4u, cores}) {
    if (jobs > cores) continue;
    const std::vector<Timing> timings = time_side_by_side(
        {floor_command(input, leaders, jobs),
         {BLOCOS_EXECUTABLE, "--jobs", std::to_string(jobs), input}},
        runs);
    rows.push_back(blocos_bench::ScalingRow{shape, lines, jobs, timings[1].seconds,
                                            timings[0].seconds,
                                            median_ratio(timings[1], timings[0])});
  }
  for (const std::string& path :
       {input, std::string(kListing), std::string(kOptimized), std::string(leaders)}) {
    fs::remove(path);
  }
  return rows;
}

// The same program with no explanation, with the JSON and with the words.
blocos_bench::ExplanationCost measure_explanations(const std::string& shape, int lines) {
  std::string input = generate(shape, lines);
  blocos_bench::ExplanationCost cost;
  cost.shape = shape;
  cost.lines = lines;
  Timing plain = time_runs(BLOCOS_EXECUTABLE, input, kRuns);
  Timing json = time_runs(BLOCOS_EXECUTABLE, input, kRuns, {"--json", "analysis.json"});
  Timing words = time_runs(BLOCOS_EXECUTABLE, input, kRuns, {"--explicar", "explanation.txt"});
  cost.plain_seconds = plain.seconds;
  cost.plain_peak_rss_kib = plain.peak_rss_kib;
  cost.json_seconds = json.seconds;
  cost.json_peak_rss_kib = json.peak_rss_kib;
  cost.explanation_seconds = words.seconds;
  cost.json_bytes = fs::file_size("analysis.json");
  for (const std::string& path : {input, std::string(kListing), std::string(kOptimized),
                                  std::string("analysis.json"), std::string("explanation.txt")}) {
    fs::remove(path);
  }
  return cost;
}

// Level 1, level 2, and each with the checker, side by side on the same
// program, with what each level rewrote.
blocos_bench::LevelRow measure_levels(const std::string& shape, int lines) {
  std::string input = generate(shape, lines);
  blocos_bench::LevelRow row;
  row.shape = shape;
  row.lines = lines;
  const std::vector<Timing> timings = time_side_by_side(
      {{BLOCOS_EXECUTABLE, "--nivel", "1", input},
       {BLOCOS_EXECUTABLE, "--nivel", "2", input},
       {BLOCOS_EXECUTABLE, "--verificar", "--nivel", "1", input},
       {BLOCOS_EXECUTABLE, "--verificar", "--nivel", "2", input}},
      kRuns, [&](std::size_t command) {
        long rewritten = blocos_bench::count_rewritten(input, kOptimized);
        if (command == 0) row.level_one_rewritten = rewritten;
        if (command == 1) row.level_two_rewritten = rewritten;
      });
  const Timing& one = timings[0];
  const Timing& verify_one = timings[2];
  const Timing& verify_two = timings[3];
  row.level_one_seconds = one.seconds;
  row.level_two_seconds = timings[1].seconds;
  row.verify_one_seconds = verify_one.seconds;
  row.verify_two_seconds = verify_two.seconds;
  for (int i = 0; i < 4; ++i) row.peak_rss_kib[i] = timings[i].peak_rss_kib;
  for (int i = 0; i < 3; ++i) row.to_level_one[i] = median_ratio(timings[i + 1], one);
  row.level_one_proved = verify_one.proved;
  row.level_two_proved = verify_two.proved;
  for (const std::string& path : {input, std::string(kListing), std::string(kOptimized)}) {
    fs::remove(path);
  }
  return row;
}

// The tool's results are kept aside while the direct passes write theirs.
blocos_bench::OracleComparison compare_with_oracle(const char* shape) {
  std::string input = generate(shape, kOracleLines);
  blocos_bench::OracleComparison comparison;
  comparison.shape = shape;
  comparison.lines = kOracleLines;
  comparison.tool_seconds = time_runs({BLOCOS_EXECUTABLE, input}, kRuns).seconds;
  fs::rename(kListing, std::string("tool-") + kListing);
  fs::rename(kOptimized, std::string("tool-") + kOptimized);
  comparison.oracle_seconds = time_runs({BLOCOS_ORACLE_RUN, input}, kOracleRuns).seconds;
  comparison.same_results =
      blocos_bench::same_bytes(kListing, std::string("tool-") + kListing) &&
      blocos_bench::same_bytes(kOptimized, std::string("tool-") + kOptimized);
  for (const std::string& name : {std::string(kListing), std::string(kOptimized)}) {
    fs::remove(name);
    fs::remove("tool-" + name);
  }
  fs::remove(input);
  return comparison;
}

// The hostile shapes: each at `size` and at ten times `size`, once each.
struct HostileShape {
  const char* shape;
  const char* items;
  int size;
  bool graph;  // also write the flow graph
};
constexpr HostileShape kHostileShapes[] = {
    {"chain", "10", 1000, false},         {"collide", "11", 10000, false},
    {"distinct", "12", 100000, false},   {"longlabel", "12", 1000000, false},
    {"empty", "12", 1000000, true},      {"labels", "12, 14", 600000, false},
};
constexpr const char* kGraph = "graph.dot";

std::uintmax_t size_if_there(const std::string& path) {
  std::error_code error;
  std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

blocos_bench::HostileRow measure_hostile(const HostileShape& shape, int size) {
  std::string input = generate(shape.shape, size);
  std::vector<std::string> argv{BLOCOS_EXECUTABLE};
  if (shape.graph) argv.insert(argv.end(), {"--grafo", kGraph});
  argv.push_back(input);
  Measurement measured = run_measured(argv);
  require(measured, std::string(BLOCOS_EXECUTABLE) + " " + input);
  blocos_bench::HostileRow row;
  row.shape = shape.shape;
  row.items = shape.items;
  row.size = size;
  row.input_bytes = fs::file_size(input);
  row.seconds = measured.seconds;
  row.peak_rss_kib = measured.peak_rss_kib;
  for (const char* result : {kListing, kOptimized, kGraph}) {
    row.output_bytes += size_if_there(result);
    fs::remove(result);
  }
  fs::remove(input);
  return row;
}

}  // namespace

int main() {
  try {
    fs::remove_all(BLOCOS_BENCH_SCRATCH);
    fs::create_directories(BLOCOS_BENCH_SCRATCH);
    fs::current_path(BLOCOS_BENCH_SCRATCH);
    setenv("BLOCOS_VIEWER", "", 1);
    std::cout << "blocos benchmark: median of " << kRuns << " whole runs (" << kLargeRuns
              << " at " << kLargeLines << " lines), seed " << kSeed << ", in "
              << BLOCOS_BENCH_SCRATCH << "\n\n";
    std::vector<blocos_bench::Row> rows;
    for (const char* shape : kShapes) {
      for (int lines : kSizes) {
        for (const blocos_bench::Row& row : measure(shape, lines, kRuns, true)) {
          rows.push_back(row);
        }
      }
    }
    for (const char* shape : kLargeShapes) {
      for (const blocos_bench::Row& row : measure(shape, kLargeLines, kLargeRuns, false)) {
        rows.push_back(row);
      }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.shape < b.shape; });
    std::vector<blocos_bench::LevelRow> levels;
    for (const char* shape : kShapes) {
      for (int lines : {100000, 1000000}) levels.push_back(measure_levels(shape, lines));
    }
    // Realistic code, whose expressions soon die, and code whose
    // expressions all live to the end of the block.
    std::vector<blocos_bench::OracleComparison> comparisons;
    for (const char* shape : {"block", "fresh"}) comparisons.push_back(compare_with_oracle(shape));
    std::vector<blocos_bench::ExplanationCost> costs;
    for (const char* shape : kShapes) costs.push_back(measure_explanations(shape, 1000000));
    blocos_bench::print_table(std::cout, rows);
    std::cout << "\n";
    for (const auto& comparison : comparisons) {
      blocos_bench::print_oracle_comparison(std::cout, comparison);
    }
    std::cout << "\nthe explanations, each written to a file:\n";
    blocos_bench::print_explanation_costs(std::cout, costs);
    std::cout << "\n";
    std::cout << "levels: median time in s; verify = with --verificar\n";
    blocos_bench::print_levels(std::cout, levels);
    std::cout << "\n";
    blocos_bench::print_targets(std::cout, rows, comparisons);
    blocos_bench::print_level_targets(std::cout, levels);
    std::vector<blocos_bench::ScalingRow> scaling;
    for (const char* shape : kLargeShapes) {
      for (int lines : {1000000, kLargeLines}) {
        for (const auto& row : measure_scaling(shape, lines)) scaling.push_back(row);
      }
    }
    std::cout << "\nthreads (--jobs), the tool and the floor side by side, median of "
              << kScalingRuns << " rounds (" << kLargeRuns << " at " << kLargeLines
              << " lines); /floor: the median of the rounds' ratios; floor: on as many threads;\n"
                 "floor1: on one thread; speedup: over one thread\n";
    blocos_bench::print_scaling(std::cout, scaling);
    std::vector<blocos_bench::HostileRow> hostile;
    for (const HostileShape& shape : kHostileShapes) {
      for (int size : {shape.size, shape.size * 10}) hostile.push_back(measure_hostile(shape, size));
    }
    std::cout << "\nhostile shapes, one run each; x time: the time for ten times the size\n"
                 "over the time for the size; output: every file the run wrote\n";
    blocos_bench::print_hostile_table(std::cout, hostile);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "blocos_bench: " << error.what() << "\n";
    return 1;
  }
}
