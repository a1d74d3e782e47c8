// Formatting the results and judging them against the targets.
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace blocos_bench {

namespace {

// Turns measured rows into fixed-width tables and PASS or MISS lines on the caller's stream. The
// printers keep nothing between calls and return nothing, so a missed target shows only in the
// text. Ratios are worked out here from the rows' raw seconds, except where a row brings a ratio
// already taken over paired rounds. Peaks arrive in KiB and are brought to bytes before they are
// compared with a limit.
constexpr double kMiB = 1024.0 * 1024.0;

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

const char* verdict(bool pass) { return pass ? "PASS" : "MISS"; }

// The pointer leads into the caller's vector and lasts only as long as that vector is left
// unchanged. The first match wins, and null means no run of that shape and size.
const Row* find_row(const std::vector<Row>& rows, const std::string& shape, int lines) {
  for (const Row& row : rows) {
    if (row.shape == shape && row.lines == lines) return &row;
  }
  return nullptr;
}

// Keeps the order of first appearance, so the target lines follow the order of the table.
std::vector<std::string> shapes_of(const std::vector<Row>& rows) {
  std::vector<std::string> shapes;
  for (const Row& row : rows) {
    if (std::find(shapes.begin(), shapes.end(), row.shape) == shapes.end()) {
      shapes.push_back(row.shape);
    }
  }
  return shapes;
}

// The memory the target allows a run: three times its input and output
// together, and 16 MiB.
double allowed_rss_bytes(std::uintmax_t input, std::uintmax_t output) {
  // An input of 10 MiB with 20 MiB of output is allowed 3 x 30 + 16 = 106 MiB, returned in bytes.
  return 3.0 * static_cast<double>(input + output) + 16 * kMiB;
}
double allowed_rss_bytes(const Row& row) { return allowed_rss_bytes(row.bytes, row.output_bytes); }

// A row's time over the floor's on one thread: on one thread itself, the
// ratio of the rounds run side by side.
double to_floor_on_one(const ScalingRow& row, const ScalingRow& one_thread) {
  // Rows are told apart by address, so both arguments must refer to elements of the same vector; a
  // copy of the one-thread row would take the other branch.
  return &row == &one_thread ? row.floor_ratio : row.seconds / one_thread.floor_seconds;
}

}  // namespace

void print_table(std::ostream& out, const std::vector<Row>& rows) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%-13s %8s %10s %9s %12s %10s %10s %10s %6s %9s %7s %8s %9s\n", "shape", "lines",
                "bytes", "time s", "lines/s", "peak MiB", "limit MiB", "cat x2 s", "/cat",
                "floor s", "/floor", "blocks", "rewritten");
  out << line;
  for (const Row& row : rows) {
    // The widths repeat those of the header above, so a column changed in one must be changed in
    // the other. The byte count's %ju needs a std::uintmax_t.
    std::snprintf(line, sizeof line,
                  "%-13s %8d %10ju %9.4f %12.0f %10.1f %10.1f %10.4f %6.1f %9.4f %7.1f %8ld %9ld\n",
                  row.shape.c_str(), row.lines, row.bytes, row.seconds, row.lines / row.seconds,
                  row.peak_rss_kib / 1024.0, allowed_rss_bytes(row) / kMiB, row.cat_twice_seconds,
                  row.seconds / row.cat_twice_seconds, row.floor_seconds,
                  row.seconds / row.floor_seconds, row.blocks, row.rewritten);
    out << line;
  }
}

void print_scaling(std::ostream& out, const std::vector<ScalingRow>& rows) {
  char line[256];
  std::snprintf(line, sizeof line, "%-9s %9s %5s %9s %9s %7s %9s %8s %8s\n", "shape", "lines",
                "jobs", "time s", "floor s", "/floor", "floor1 s", "/floor1", "speedup");
  out << line;
  const ScalingRow* one_thread = nullptr;
  for (const ScalingRow& row : rows) {
    // The latest one-thread row is the base for the rows after it. Each program's rows must
    // therefore start with jobs equal to 1: the pointer is null until such a row is met, and is
    // used below without a test.
    if (row.jobs == 1) one_thread = &row;
    std::snprintf(line, sizeof line, "%-9s %9d %5u %9.4f %9.4f %7.1f %9.4f %8.1f %8.2f\n",
                  row.shape.c_str(), row.lines, row.jobs, row.seconds, row.floor_seconds,
                  row.floor_ratio, one_thread->floor_seconds, to_floor_on_one(row, *one_thread),
                  one_thread->seconds / row.seconds);
    out << line;
  }
  out << "targets (the floor: one thread reading once and writing both files; the floor on\n"
         "as many threads as the tool is shown beside it):\n";
  // The second pass starts afresh, so that the first program is not judged against the last
  // program's base.
  one_thread = nullptr;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ScalingRow& row = rows[i];
    if (row.jobs == 1) one_thread = &row;
    // A program ends where the next row is back at one thread. With jobs 1, 2, 8, 1, 8 the rows at
    // index 2 and 4 are the last ones.
    bool last_of_program = i + 1 == rows.size() || rows[i + 1].jobs == 1;
    double to_floor = to_floor_on_one(row, *one_thread);
    // Only two sizes are judged: 10^6 lines on the one-thread row, and 10^7 lines on the program's
    // last row. Other rows appear in the table alone.
    if (row.jobs == 1 && row.lines == 1000000) {
      out << "  " << verdict(to_floor <= 3) << "  " << row.shape
          << ": one thread, 10^6 lines <= 3 x the floor: " << format("%.1f", to_floor) << " x\n";
    } else if (last_of_program && row.lines == 10000000) {
      double allowed = row.shape == "jumps" ? 1.5 : 3;
      // The verdict uses the one-thread floor; the figure in parentheses divides by the floor on
      // the row's own thread count and is shown for information.
      out << "  " << verdict(to_floor <= allowed) << "  " << row.shape << ": " << row.jobs
          << " threads, 10^7 lines <= " << format("%.1f", allowed)
          << " x the floor: " << format("%.1f", to_floor) << " x (the floor on " << row.jobs
          << " threads: " << format("%.1f", row.seconds / row.floor_seconds) << " x)\n";
    }
  }
}

void print_hostile_table(std::ostream& out, const std::vector<HostileRow>& rows) {
  char line[256];
  std::snprintf(line, sizeof line, "%-9s %-7s %9s %9s %10s %9s %7s %9s %10s %s\n", "shape",
                "items", "size", "input MB", "output MB", "time s", "x time", "peak MiB",
                "target MiB", "");
  out << line;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const HostileRow& row = rows[i];
    double allowed = allowed_rss_bytes(row.input_bytes, row.output_bytes);
    double peak = row.peak_rss_kib * 1024.0;
    // Odd indexes hold the larger run of a pair, so 0.2 s followed by 2.0 s prints 10.0 there. The
    // smaller run gets an empty string, which still fills the column.
    std::string ratio = i % 2 == 1 ? format("%.1f", row.seconds / rows[i - 1].seconds) : "";
    std::snprintf(line, sizeof line, "%-9s %-7s %9d %9.1f %10.1f %9.3f %7s %9.1f %10.1f %s\n",
                  row.shape.c_str(), row.items.c_str(), row.size, row.input_bytes / 1e6,
                  row.output_bytes / 1e6, row.seconds, ratio.c_str(), peak / kMiB,
                  allowed / kMiB, verdict(peak <= allowed));
    out << line;
  }
}

void print_levels(std::ostream& out, const std::vector<LevelRow>& rows) {
  char line[256];
  std::snprintf(line, sizeof line, "%-6s %8s %9s %9s %9s %9s %21s %9s %9s %7s\n", "shape", "lines",
                "level 1", "level 2", "verify 1", "verify 2", "peak MiB (same order)",
                "rewrote 1", "rewrote 2", "proved");
  out << line;
  for (const LevelRow& row : rows) {
    // The four peaks follow the order of the four times: level 1, level 2, then each with the
    // checker.
    std::snprintf(line, sizeof line,
                  "%-6s %8d %9.4f %9.4f %9.4f %9.4f %5.0f %5.0f %4.0f %5.0f %9ld %9ld %3s %3s\n",
                  row.shape.c_str(), row.lines, row.level_one_seconds, row.level_two_seconds,
                  row.verify_one_seconds, row.verify_two_seconds, row.peak_rss_kib[0] / 1024.0,
                  row.peak_rss_kib[1] / 1024.0, row.peak_rss_kib[2] / 1024.0,
                  row.peak_rss_kib[3] / 1024.0, row.level_one_rewritten, row.level_two_rewritten,
                  row.level_one_proved ? "yes" : "no", row.level_two_proved ? "yes" : "no");
    out << line;
  }
}

void print_level_targets(std::ostream& out, const std::vector<LevelRow>& rows) {
  struct Mode {
    const char* name;
    double LevelRow::*seconds;
  };
  // The order must match LevelRow::to_level_one, because the second loop below uses one index for
  // both arrays.
  const Mode modes[] = {{"--nivel 2", &LevelRow::level_two_seconds},
                        {"--verificar", &LevelRow::verify_one_seconds},
                        {"--nivel 2 --verificar", &LevelRow::verify_two_seconds}};
  for (const LevelRow& small : rows) {
    if (small.lines != 100000) continue;
    for (const LevelRow& large : rows) {
      if (large.shape != small.shape || large.lines != 1000000) continue;
      for (const Mode& mode : modes) {
        // Ten times the lines at linear cost gives 10, and the limit of 11 leaves a tenth more:
        // 0.10 s growing to 1.05 s is 10.5 and passes. A shape measured at only one of the two
        // sizes prints no line.
        double growth = large.*mode.seconds / small.*mode.seconds;
        out << "  " << verdict(growth <= 11) << "  " << small.shape << " " << mode.name
            << ": time(10^6) / time(10^5) <= 11: " << format("%.2f", growth) << "\n";
      }
    }
  }
  for (const LevelRow& row : rows) {
    for (std::size_t i = 0; i < std::size(modes); ++i) {
      const Mode& mode = modes[i];
      // This is the median of paired rounds, so it can differ slightly from the quotient of the
      // times in the table.
      double ratio = row.to_level_one[i];
      out << "  " << verdict(ratio <= 2) << "  " << row.shape << " " << row.lines << " "
          << mode.name << ": <= 2 x level 1: " << format("%.2f", ratio) << " x\n";
    }
  }
  for (const LevelRow& row : rows) {
    // Only level 2 has a target for proofs; level 1's answer appears in the table alone.
    out << "  " << verdict(row.level_two_proved) << "  " << row.shape << " " << row.lines
        << ": every level-2 block proved\n";
  }
}

void print_oracle_comparison(std::ostream& out, const OracleComparison& comparison) {
  // The factor is the direct passes' time over the tool's, so 5 s against 0.1 s reads 50.0x.
  out << "direct passes, " << comparison.shape << ", " << comparison.lines << " lines: "
      << format("%.4f", comparison.oracle_seconds) << " s; the tool "
      << format("%.4f", comparison.tool_seconds) << " s; "
      << format("%.1fx", comparison.oracle_seconds / comparison.tool_seconds) << " faster; "
      << (comparison.same_results ? "same results" : "RESULTS DIFFER") << "\n";
}

void print_explanation_costs(std::ostream& out, const std::vector<ExplanationCost>& costs) {
  char line[256];
  // Two headings differ only in case: "json MiB" is the peak memory of the --json run, and "JSON
  // MiB" is the size of what it wrote.
  std::snprintf(line, sizeof line, "%-6s %8s %9s %9s %9s %10s %10s %10s\n", "shape", "lines",
                "plain s", "--json s", "explain s", "plain MiB", "json MiB", "JSON MiB");
  out << line;
  for (const ExplanationCost& cost : costs) {
    std::snprintf(line, sizeof line, "%-6s %8d %9.4f %9.4f %9.4f %10.1f %10.1f %10.1f\n",
                  cost.shape.c_str(), cost.lines, cost.plain_seconds, cost.json_seconds,
                  cost.explanation_seconds, cost.plain_peak_rss_kib / 1024.0,
                  cost.json_peak_rss_kib / 1024.0, cost.json_bytes / kMiB);
    out << line;
  }
  for (const ExplanationCost& cost : costs) {
    // This is the added share, not the whole ratio: 1.0 s plain and 1.8 s with --json give 0.80,
    // and exactly twice the time still passes. The --explicar time has no target.
    double extra = (cost.json_seconds - cost.plain_seconds) / cost.plain_seconds;
    out << "  " << verdict(extra <= 1) << "  " << cost.shape << " " << cost.lines
        << ": --json costs at most the run again: " << format("%.2f", extra) << " x the run\n";
  }
}

void print_targets(std::ostream& out, const std::vector<Row>& rows,
                   const std::vector<OracleComparison>& comparisons) {
  out << "targets:\n";
  for (const std::string& shape : shapes_of(rows)) {
    const Row* small = find_row(rows, shape, 100000);
    const Row* large = find_row(rows, shape, 1000000);
    // Growth needs both sizes, so a shape lacking either is passed over without a verdict.
    if (!small || !large) continue;
    double growth = large->seconds / small->seconds;
    out << "  " << verdict(growth <= 11) << "  " << shape
        << ": time(10^6) / time(10^5) <= 11: " << format("%.2f", growth) << "\n";
  }
  for (const std::string& shape : shapes_of(rows)) {
    const Row* large = find_row(rows, shape, 1000000);
    if (!large) continue;
    double to_cat = large->seconds / large->cat_twice_seconds;
    out << "  " << verdict(to_cat <= 10) << "  " << shape
        << ": 10^6 lines <= 10 x cat twice: " << format("%.1f", to_cat) << " x\n";
  }
  for (const std::string& shape : shapes_of(rows)) {
    const Row* large = find_row(rows, shape, 1000000);
    if (!large) continue;
    double to_floor = large->seconds / large->floor_seconds;
    out << "  " << verdict(to_floor <= 3) << "  " << shape
        << ": 10^6 lines <= 3 x the floor: " << format("%.1f", to_floor) << " x\n";
  }
  // The run that keeps every reason, against the plain run of its shape.
  for (const std::string& shape : shapes_of(rows)) {
    const Row* plain = find_row(rows, shape, 1000000);
    // The run with reasons is stored under the plain shape's name plus "+why". Such names also
    // come round in this loop, where the lookup asks for a doubled suffix and normally finds
    // nothing.
    const Row* why = find_row(rows, shape + "+why", 1000000);
    if (!plain || !why) continue;
    // Uses the ratio from rounds run side by side, not the two rows' separate medians.
    double cost = why->plain_ratio;
    out << "  " << verdict(cost <= 1.5) << "  " << shape
        << ": 10^6 lines, keeping every reason <= 1.5 x the run: " << format("%.2f", cost)
        << " x\n";
  }
  // Memory is judged for each row at any size, unlike the time targets above.
  for (const Row& row : rows) {
    double peak = row.peak_rss_kib * 1024.0;
    out << "  " << verdict(peak <= allowed_rss_bytes(row)) << "  " << row.shape << " "
        << row.lines << ": peak RSS <= 3 x (input + output) + 16 MiB: "
        << format("%.1f", peak / kMiB)
        << " of " << format("%.1f", allowed_rss_bytes(row) / kMiB) << " MiB\n";
  }
  for (const OracleComparison& comparison : comparisons) {
    // The verdict rests on speed alone; whether the results agreed is reported by
    // print_oracle_comparison.
    double speedup = comparison.oracle_seconds / comparison.tool_seconds;
    out << "  " << verdict(speedup >= 50) << "  " << comparison.shape << " " << comparison.lines
        << ": >= 50 x faster than the direct passes: " << format("%.1f", speedup) << " x\n";
  }
}

}  // namespace blocos_bench
