// blocos_floor [--jobs N] PROGRAM LEADERS: the least work any run of the tool
// must do, for the benchmark to measure the tool against. Reads PROGRAM once,
// as the tool reads it, and writes both results through the tool's own
// writing (temporary files, CR LF, put in place as one, made in parts on the
// threads the tool would use, or N): the program as it stands for the
// optimized program, and the listing with a header in front of each leader's
// line. LEADERS holds the leaders' line numbers, one a line, in order
// (blocos_leaders_of writes it); finding them is the tool's work, not the
// floor's. Programs with a carriage return get a different listing than the
// tool's, since the floor drops none: the benchmark's programs have none.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/files.h"
#include "driver/jobs.h"
#include "driver/posix_file_system.h"
#include "driver/run.h"
#include "stand_in.h"
#include "text/parallel_runs.h"
#include "text/unset_allocator.h"

namespace {

using Leaders = std::vector<std::size_t, blocos::UnsetAllocator<std::size_t>>;

// Puts the numbers of `text`, one a line, from `into` on.
void parse_numbers(std::string_view text, std::size_t* into) {
  std::size_t number = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number = 10 * number + static_cast<std::size_t>(c - '0');
    } else {
      *into++ = number;
      number = 0;
    }
  }
}

// The numbers, one a line, read whole as the program is and parsed in
// place on `jobs` threads: the floor's own cost stays what it must be. None
// if they cannot be read.
std::optional<Leaders> read_leaders(blocos::FileSystem& fs, const char* path,
                                    std::optional<unsigned> asked) {
  const std::optional<blocos::ByteBuffer> read = blocos_bench::read_bytes(fs, path, asked);
  if (!read) return std::nullopt;
  const std::string_view text = read->view();
  const std::size_t parts = blocos::byte_parts(blocos::jobs_for(asked, text.size()), text.size());
  std::vector<std::size_t> cuts{0};
  for (std::size_t part = 1; part < parts; ++part) {
    std::size_t feed = text.find('\n', std::max(part * text.size() / parts, cuts.back()));
    if (feed == std::string_view::npos) break;
    cuts.push_back(feed + 1);
  }
  cuts.push_back(text.size());
  std::vector<std::size_t> firsts(cuts.size(), 0);  // the first number of each part
  blocos::run_parts(cuts.size() - 1, [&](std::size_t part) {
    firsts[part + 1] = static_cast<std::size_t>(
        std::count(text.begin() + cuts[part], text.begin() + cuts[part + 1], '\n'));
  });
  for (std::size_t part = 1; part < cuts.size(); ++part) firsts[part] += firsts[part - 1];
  Leaders leaders(firsts.back());
  blocos::run_parts(cuts.size() - 1, [&](std::size_t part) {
    parse_numbers(text.substr(cuts[part], cuts[part + 1] - cuts[part]),
                  leaders.data() + firsts[part]);
  });
  return leaders;
}

// Where a part of the text starts: a byte just after a line feed, and the
// number of the line there.
struct Cut {
  std::size_t at;
  std::size_t line;
};

// The text cut after a line feed into about `parts` parts, and a last cut
// at its end; the line numbers counted on `jobs` threads.
std::vector<Cut> cut_text(std::string_view text, std::size_t parts, unsigned jobs) {
  std::vector<Cut> cuts{{0, 1}};
  for (std::size_t part = 1; part < parts; ++part) {
    std::size_t feed = text.find('\n', std::max(part * text.size() / parts, cuts.back().at));
    if (feed == std::string_view::npos) break;
    cuts.push_back({feed + 1, 0});
  }
  cuts.push_back({text.size(), 0});
  std::vector<std::size_t> feeds(cuts.size() - 1);
  const std::vector<std::pair<std::size_t, std::size_t>> shares =
      blocos::line_ranges(feeds.size(), jobs);
  blocos::run_parts(shares.size(), [&](std::size_t share) {
    for (std::size_t part = shares[share].first; part <= shares[share].second; ++part) {
      feeds[part - 1] = static_cast<std::size_t>(
          std::count(text.begin() + cuts[part - 1].at, text.begin() + cuts[part].at, '\n'));
    }
  });
  for (std::size_t part = 1; part < cuts.size(); ++part) {
    cuts[part].line = cuts[part - 1].line + feeds[part - 1];
  }
  return cuts;
}

void write_header(std::size_t block, blocos::TextWriter& out) {
  out.write(block == 1 ? "BLOCO BASICO " : "\n\nBLOCO BASICO ");
  char number[24];
  out.write(std::string_view(number, std::to_chars(number, number + sizeof number, block).ptr -
                                         number));
  out.write("\n\n");
}

// The listing's part from `from` up to `to`: its lines, the lines found by
// counting line feeds up to the next leader, with a header at each leader.
void write_listing(std::string_view text, const Leaders& leaders, Cut from,
                   Cut to, bool last, blocos::TextWriter& out) {
  if (from.line == 1) write_header(1, out);
  auto leader = std::lower_bound(leaders.begin(), leaders.end(), from.line);
  std::size_t line = from.line;
  std::size_t at = from.at;  // where line `line` starts
  for (; leader != leaders.end() && (last || *leader < to.line); ++leader) {
    std::size_t start = at;
    for (; line < *leader; ++line) {
      const void* feed = std::memchr(text.data() + at, '\n', text.size() - at);
      at = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
    }
    out.write(text.substr(start, at - start));
    write_header(static_cast<std::size_t>(leader - leaders.begin()) + 2, out);
  }
  out.write(text.substr(at, to.at - at));
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<unsigned> asked;
  if (argc == 5 && std::string_view(argv[1]) == "--jobs") {
    asked = blocos::jobs_number(argv[2]);
    if (!asked) argc = 0;
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    std::cerr << "usage: blocos_floor [--jobs N] PROGRAM LEADERS\n";
    return 2;
  }
  blocos::PosixFileSystem fs;
  const std::optional<blocos::ByteBuffer> read = blocos_bench::read_bytes(fs, argv[1], asked);
  if (!read) return 1;
  const std::string_view text = read->view();
  const unsigned jobs = blocos::jobs_for(asked, text.size());
  const std::optional<Leaders> leaders = read_leaders(fs, argv[2], asked);
  if (!leaders) return 1;
  const std::vector<Cut> cuts = cut_text(text, blocos::write_parts(jobs, text.size()), jobs);
  const std::size_t parts = cuts.size() - 1;
  std::vector<blocos::WriteFailure> failures;
  bool written = blocos::write_results(
      fs,
      {{blocos::kOptimizedName, parts,
        [&](std::size_t part, blocos::TextWriter& out) {
          out.write(text.substr(cuts[part].at, cuts[part + 1].at - cuts[part].at));
        }},
       {blocos::kListingName, parts,
        [&](std::size_t part, blocos::TextWriter& out) {
          write_listing(text, *leaders, cuts[part], cuts[part + 1], part + 1 == parts, out);
        }}},
      &failures, jobs);
  for (const blocos::WriteFailure& failure : failures) {
    std::cerr << "cannot write " << failure.name << ": " << failure.reason << "\n";
  }
  return written ? 0 : 1;
}
