// Text-mode output: line feeds become carriage return and line feed.
#include "text/text_writer.h"

#include <algorithm>
#include <cstring>

#include "text/line_feeds.h"

namespace blocos {

namespace {

// Copies [from, end) to `out`, each line feed as CR LF; gives where the
// copy ends. `out` has room for twice the bytes. Eight bytes go at once
// while no line feed is among them, and the eight that hold one are stored
// whole, then mended from the line feed on.
char* copy_as_crlf(const char* from, const char* end, char* out) {
  while (end - from >= 8) {
    std::uint64_t word = word_at(from);
    put_word(out, word);
    std::uint64_t feeds = line_feeds_in(word);
    if (feeds == 0) {
      from += 8;
      out += 8;
      continue;
    }
    std::size_t feed = first_line_feed(feeds);
    out[feed] = '\r';
    out[feed + 1] = '\n';
    from += feed + 1;
    out += feed + 2;
  }
  for (; from < end; ++from) {
    if (*from == '\n') *out++ = '\r';
    *out++ = *from;
  }
  return out;
}

// A line this long or shorter goes as its first thirty-two bytes at once,
// where they can be read: whatever it holds, one copy and no branch.
constexpr std::size_t kShortLine = 32;

// Ends the copy at `out` of a line of `size` bytes, not empty, whose one
// line feed can only be its last byte, `last`: puts that byte again, a line
// feed as CR LF, and gives where the copy ends. `out` has room for the line
// and one byte more.
char* end_line(char* out, std::size_t size, char last) {
  const std::size_t feed = last == '\n' ? 1 : 0;
  out[size - 1] = static_cast<char>(last + ('\r' - '\n') * static_cast<int>(feed));
  out[size] = '\n';
  return out + size + feed;
}

// Copies the line [from, from + size), not empty, whose one line feed can
// only be its last byte, to `out`, that line feed as CR LF; gives where the
// copy ends. `out` has room for the line, one byte more and kShortLine
// more; with `all_readable`, so are the kShortLine bytes from `from`.
char* copy_line(const char* from, std::size_t size, char* out, bool all_readable) {
  if (size <= kShortLine && all_readable) {
    std::memcpy(out, from, kShortLine);
  } else {
    std::memcpy(out, from, size);
  }
  return end_line(out, size, from[size - 1]);
}

// Copies the `size` bytes from `from` to `out` reading none after them:
// as few words as cover them, the last ones overlapping.
void copy_exactly(const char* from, std::size_t size, char* out) {
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) std::memcpy(out + at, from + at, 8);
    std::memcpy(out + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + size - 4, from + size - 4, 4);
  } else if (size > 0) {
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  }
}

}  // namespace

TextWriter::TextWriter(ByteSink& sink)
    : sink_(&sink),
      own_(new char[kBufferSize]),
      buffer_(own_.get()),
      capacity_(kBufferSize),
      used_(0) {}

TextWriter::TextWriter(ByteBuffer& memory)
    : memory_(&memory),
      buffer_(memory.data()),
      capacity_(memory.capacity()),
      used_(memory.size()) {}

void TextWriter::write(std::string_view text) {
  // Each piece fits the buffer even if it is all line feeds.
  constexpr std::size_t kPiece = kBufferSize / 2;
  while (!text.empty()) {
    std::string_view piece = text.substr(0, kPiece);
    text.remove_prefix(piece.size());
    if (used_ + 2 * piece.size() > capacity_) make_room(2 * piece.size());
    char* end = copy_as_crlf(piece.data(), piece.data() + piece.size(), buffer_ + used_);
    used_ = static_cast<std::size_t>(end - buffer_);
  }
}

// A line goes by the quick copy, in a loop of its own, while it is short,
// starts at least kShortLine bytes before the text's end, as all but the
// last few do, and the room left holds any short line. Any other line has
// room made for it, and one too long for the buffer goes as any text does.
// Where the copy is stays in locals, which the copies' stores could
// otherwise be taken to change.
void TextWriter::write(const LineRun& lines) {
  const char* const text = lines.text.data();
  const std::size_t* next = lines.starts;
  const std::size_t* const starts_end = lines.starts + lines.count;
  const std::size_t* quick_end = starts_end;
  while (quick_end != next && lines.text.size() - *(quick_end - 1) < kShortLine) --quick_end;
  char* out = buffer_ + used_;
  char* room_end = buffer_ + capacity_;
  constexpr std::ptrdiff_t kShortRoom = 2 * kShortLine + 1;
  while (next != starts_end) {
    for (; next < quick_end; ++next) {
      const std::size_t start = next[0];
      const std::size_t size = next[1] - start;
      if (size > kShortLine || room_end - out < kShortRoom) break;
      std::memcpy(out, text + start, kShortLine);
      out = end_line(out, size, text[start + size - 1]);
    }
    if (next == starts_end) break;
    const std::size_t start = next[0];
    const std::size_t size = next[1] - start;
    const std::size_t room = size + 1 + kShortLine;
    const bool quick = next < quick_end;
    ++next;
    if (static_cast<std::size_t>(room_end - out) < room) {
      used_ = static_cast<std::size_t>(out - buffer_);
      make_room(room);
      const bool fits = capacity_ - used_ >= room;
      if (!fits) write(std::string_view(text + start, size));
      out = buffer_ + used_;
      room_end = buffer_ + capacity_;
      if (!fits) continue;
    }
    out = copy_line(text + start, size, out, quick);
  }
  used_ = static_cast<std::size_t>(out - buffer_);
}

void TextWriter::write_line(std::string_view line) {
  if (line.empty()) return;
  const std::size_t room = line.size() + 1;
  if (capacity_ - used_ < room) {
    make_room(room);
    if (capacity_ - used_ < room) {
      write(line);
      return;
    }
  }
  char* out = buffer_ + used_;
  copy_exactly(line.data(), line.size(), out);
  used_ = static_cast<std::size_t>(end_line(out, line.size(), line.back()) - buffer_);
}

void TextWriter::make_room(std::size_t bytes) {
  if (sink_ != nullptr) {
    flush();
    return;
  }
  memory_->resize(used_);
  memory_->reserve(std::max({2 * capacity_, used_ + bytes, kBufferSize}));
  buffer_ = memory_->data();
  capacity_ = memory_->capacity();
}

void TextWriter::flush() {
  if (memory_ != nullptr) {
    memory_->resize(used_);
    return;
  }
  if (used_ == 0) return;
  sink_->write(std::string_view(buffer_, used_));
  used_ = 0;
}

}  // namespace blocos
