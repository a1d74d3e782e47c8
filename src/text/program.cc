// The reading rule: what the passes see of the input's bytes, found on
// several threads at once for a large input.
#include "text/program.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/line_feeds.h"
#include "text/parallel_runs.h"

namespace blocos {

namespace {

constexpr char kCtrlZ = 26;

// Adds to `feeds` the line feeds of [from, to), sixteen bytes at a time
// where the processor compares them at once; with `kStops`, only up to the
// first carriage return or Ctrl-Z. Gives where the count stopped: at that
// byte, or at `to`.
template <bool kStops>
const char* count_line_feeds(const char* from, const char* to, std::size_t* feeds) {
#if defined(__SSE2__)
  // Each byte of `column` counts the line feeds in its place of up to 255
  // blocks, then the columns are summed.
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  bool stopped = false;
  while (!stopped && to - from >= 16) {
    __m128i column = _mm_setzero_si128();
    for (int block = 0; block < 255 && to - from >= 16; ++block, from += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      if constexpr (kStops) {
        const __m128i stop =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, carriage_return), _mm_cmpeq_epi8(bytes, ctrl_z));
        if (_mm_movemask_epi8(stop) != 0) {
          stopped = true;
          break;
        }
      }
      column = _mm_sub_epi8(column, _mm_cmpeq_epi8(bytes, feed));
    }
    std::uint64_t sums[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), _mm_sad_epu8(column, _mm_setzero_si128()));
    *feeds += sums[0] + sums[1];
  }
#endif
  if constexpr (kStops) {
    for (; from < to && *from != '\r' && *from != kCtrlZ; ++from) *feeds += *from == '\n';
    return from;
  }
  for (; to - from >= 8; from += 8) {
    // One top bit a line feed: their sum fits the top byte.
    *feeds += (((line_feeds_in(word_at(from)) >> 7) * 0x0101010101010101) >> 56);
  }
  for (; from < to; ++from) *feeds += *from == '\n';
  return from;
}

// Calls found(offset) for the offset from `from` of each line feed up to
// `to`, in order: sixteen bytes at a time where the processor compares them
// at once, else a word at a time, since most lines are short.
template <typename Found>
void each_line_feed(const char* from, const char* to, Found found) {
  const char* start = from;
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  for (; to - from >= 16; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
    for (; feeds != 0; feeds &= feeds - 1) {
      found(static_cast<std::size_t>(from - start) + static_cast<unsigned>(__builtin_ctz(feeds)));
    }
  }
#endif
  for (; to - from >= 8; from += 8) {
    for (std::uint64_t feeds = line_feeds_in(word_at(from)); feeds != 0; feeds &= feeds - 1) {
      found(static_cast<std::size_t>(from - start) + first_line_feed(feeds));
    }
  }
  for (; from < to; ++from) {
    if (*from == '\n') found(static_cast<std::size_t>(from - start));
  }
}

// Puts `first` plus the offset from `from` of each line feed up to `to`, in
// order, from `out` on, which has room for exactly as many. Sixteen bytes
// hold one or two line feeds of most programs, a number no branch foresees:
// where the room allows, the first two places are written whatever the
// bytes hold, and `out` moves past those that hold a start.
void put_line_starts(const char* from, const char* to, std::size_t first, std::size_t* out,
                     std::size_t* const out_end) {
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  constexpr unsigned kNone = 1u << 16;  // past the sixteen: ctz has a bit to find
  for (; to - from >= 16 && out_end - out >= 2; from += 16, first += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
    const unsigned second = feeds & (feeds - 1);
    out[0] = first + static_cast<unsigned>(__builtin_ctz(feeds | kNone));
    out[1] = first + static_cast<unsigned>(__builtin_ctz(second | kNone));
    out += static_cast<std::size_t>(feeds != 0) + static_cast<std::size_t>(second != 0);
    for (unsigned rest = second & (second - 1); rest != 0; rest &= rest - 1) {
      *out++ = first + static_cast<unsigned>(__builtin_ctz(rest));
    }
  }
#else
  static_cast<void>(out_end);
#endif
  each_line_feed(from, to, [&](std::size_t offset) { *out++ = first + offset; });
}

// Drops every carriage return of [from, to), moving the rest down; gives
// where the bytes kept now end.
char* drop_carriage_returns(char* from, char* to) {
  auto* mark = static_cast<char*>(std::memchr(from, '\r', to - from));
  if (mark == nullptr) return to;
  char* out = mark;
  for (char* next = mark + 1; next < to;) {
    auto* stop = static_cast<char*>(std::memchr(next, '\r', to - next));
    if (stop == nullptr) stop = to;
    std::memmove(out, next, stop - next);
    out += stop - next;
    next = stop + 1;
  }
  return out;
}

}  // namespace

// A range of the input's bytes as one thread reads it.
struct Program::Range {
  std::size_t begin = 0;  // in the bytes as given
  std::size_t end = 0;
  bool has_ctrl_z = false;  // the range ends at it
  std::size_t kept = 0;     // bytes kept, moved down to begin
  std::size_t feeds = 0;    // line feeds among them
  std::size_t at = 0;       // where the kept bytes go in text_
  std::size_t first = 0;    // the entry of starts_ for the first feed
};

Program::Program(std::string_view bytes, std::size_t parts)
    : Program(ByteBuffer(bytes), parts) {}

Program::Program(ByteBuffer bytes, std::size_t parts) : text_(std::move(bytes)) {
  parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(text_.size(), 1));
  std::vector<Range> ranges(parts);
  for (std::size_t r = 0; r < parts; ++r) {
    ranges[r].begin = r * text_.size() / parts;
    ranges[r].end = (r + 1) * text_.size() / parts;
  }
  run_parts(parts, [&](std::size_t r) { read_range(ranges[r]); });
  auto cut = std::find_if(ranges.begin(), ranges.end(),
                          [](const Range& range) { return range.has_ctrl_z; });
  if (cut != ranges.end()) ranges.erase(cut + 1, ranges.end());
  close_gaps(ranges);
  find_starts(ranges);
}

// Up to its first Ctrl-Z, drops the range's carriage returns and counts its
// line feeds.
void Program::read_range(Range& range) {
  if (range.begin == range.end) return;  // the empty input's one range
  char* const from = text_.data() + range.begin;
  char* to = text_.data() + range.end;
  // What comes before the first carriage return or Ctrl-Z is kept as it
  // stands, its line feeds counted; the rest is read byte by byte.
  char* rest = from + (count_line_feeds<true>(from, to, &range.feeds) - from);
  if (rest != to) {
    if (auto* ctrl_z = static_cast<char*>(std::memchr(rest, kCtrlZ, to - rest))) {
      range.has_ctrl_z = true;
      to = ctrl_z;
    }
    to = drop_carriage_returns(rest, to);
    count_line_feeds<false>(rest, to, &range.feeds);
  }
  range.kept = static_cast<std::size_t>(to - from);
}

// Moves each range's kept bytes down against the previous range's, in
// order, so that no range is moved over bytes not yet moved.
void Program::close_gaps(std::vector<Range>& ranges) {
  std::size_t at = 0;
  std::size_t feeds = 0;
  for (Range& range : ranges) {
    range.at = at;
    range.first = 1 + feeds;
    if (at != range.begin) std::memmove(text_.data() + at, text_.data() + range.begin, range.kept);
    at += range.kept;
    feeds += range.feeds;
  }
  text_.resize(at);
}

// Each line starts after a line feed; a last line without one ends the text.
void Program::find_starts(const std::vector<Range>& ranges) {
  const Range& last = ranges.back();
  std::size_t feeds = last.first + last.feeds - 1;
  bool open_last_line = text_.size() > 0 && text_.data()[text_.size() - 1] != '\n';
  starts_.resize(1 + feeds + (open_last_line ? 1 : 0));
  run_parts(ranges.size(), [&](std::size_t r) {
    const Range& range = ranges[r];
    std::size_t* out = starts_.data() + range.first;
    put_line_starts(text_.data() + range.at, text_.data() + range.at + range.kept, range.at + 1,
                    out, out + range.feeds);
  });
  if (open_last_line) starts_.back() = text_.size();
}

}  // namespace blocos
