// What the benchmark found, and how it is printed: one table of runs, the
// comparison with the direct passes, each target with PASS or MISS, and the
// table of hostile shapes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace blocos_bench {

// The tool on one generated program; times are medians of several runs.
struct Row {
  std::string shape;
  int lines = 0;
  std::uintmax_t bytes = 0;
  std::uintmax_t output_bytes = 0;  // both results
  double seconds = 0;
  long peak_rss_kib = 0;  // the largest of the runs
  double cat_twice_seconds = 0;
  double floor_seconds = 0;  // blocos_floor's, on the same program
  long blocks = 0;
  long rewritten = 0;
  // A "+why" row's: the median, over rounds run side by side with the plain
  // run, of its time over the plain run's.
  double plain_ratio = 0;
};

// The tool and the direct passes on the same one-block program.
struct OracleComparison {
  std::string shape;
  int lines = 0;
  double tool_seconds = 0;
  double oracle_seconds = 0;
  bool same_results = false;
};

// The tool on one program alone, with --json and with --explicar, each to
// a file; times are medians of several runs.
struct ExplanationCost {
  std::string shape;
  int lines = 0;
  double plain_seconds = 0;
  double json_seconds = 0;
  double explanation_seconds = 0;
  long plain_peak_rss_kib = 0;
  long json_peak_rss_kib = 0;
  std::uintmax_t json_bytes = 0;
};

// The tool on a hostile shape at one size (one run).
struct HostileRow {
  std::string shape;
  std::string items;  // the faults the shape attacks
  int size = 0;       // lines, or bytes of the long label
  std::uintmax_t input_bytes = 0;
  std::uintmax_t output_bytes = 0;  // every file the run wrote
  double seconds = 0;
  long peak_rss_kib = 0;
};

// Level 2 and the checker beside level 1 on the same program.
struct LevelRow {
  std::string shape;
  int lines = 0;
  double level_one_seconds = 0;
  double level_two_seconds = 0;
  double verify_one_seconds = 0;  // level 1 with --verificar
  double verify_two_seconds = 0;  // level 2 with --verificar
  long peak_rss_kib[4] = {0, 0, 0, 0};  // in the order of the times above
  // Level 2, then level 1 and level 2 with --verificar, each over level 1:
  // the median of the ratios of rounds run side by side.
  double to_level_one[3] = {0, 0, 0};
  long level_one_rewritten = 0;
  long level_two_rewritten = 0;
  bool level_one_proved = false;
  bool level_two_proved = false;
};

// The tool on one program with a given number of threads.
struct ScalingRow {
  std::string shape;
  int lines = 0;
  unsigned jobs = 0;
  double seconds = 0;        // the median of several runs
  double floor_seconds = 0;  // blocos_floor's, on the same program and threads
  // The median, over rounds run side by side, of the time over the floor's.
  double floor_ratio = 0;
};

void print_table(std::ostream& out, const std::vector<Row>& rows);
// Rows by program, one thread first; each with its ratio to the floor on as
// many threads, to the floor on one thread, and its speedup over one thread;
// and the targets, against the floor on one thread (the least a run does:
// read once, write both files): one thread at 10^6 lines within 3 x the
// floor; every core at 10^7 lines within 1.5 x the floor on jumps, 3 x on
// one block.
void print_scaling(std::ostream& out, const std::vector<ScalingRow>& rows);
// Rows come in pairs, the second ten times the size of the first; each pair
// gives its time ratio, and each row its peak beside 3 x (input + output)
// + 16 MiB.
void print_hostile_table(std::ostream& out, const std::vector<HostileRow>& rows);
void print_levels(std::ostream& out, const std::vector<LevelRow>& rows);
void print_level_targets(std::ostream& out, const std::vector<LevelRow>& rows);
void print_oracle_comparison(std::ostream& out, const OracleComparison& comparison);
// The costs, and the target that --json at most doubles a run.
void print_explanation_costs(std::ostream& out, const std::vector<ExplanationCost>& costs);
void print_targets(std::ostream& out, const std::vector<Row>& rows,
                   const std::vector<OracleComparison>& comparisons);

}  // namespace blocos_bench
