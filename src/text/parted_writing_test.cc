#include "text/parted_writing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "text/string_sink.h"

namespace blocos {
namespace {

// Keeps what it is given, and counts the times two threads wrote to it at
// once.
class WatchedSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    if (busy_.exchange(true)) ++overlaps_;
    std::this_thread::yield();  // a second writer, if any, has time to come in
    bytes_.append(bytes);
    busy_ = false;
  }
  const std::string& bytes() const { return bytes_; }
  int overlaps() const { return overlaps_; }

 private:
  std::string bytes_;
  std::atomic<bool> busy_{false};
  std::atomic<int> overlaps_{0};
};

// What one writer gives for the parts written one after another.
std::string in_one_writer(const std::vector<std::string>& parts) {
  StringSink sink;
  {
    TextWriter writer(sink);
    for (const std::string& part : parts) writer.write(part);
  }
  return sink.bytes();
}

// Parts whose line feeds and carriage returns fall at their edges, empty
// parts, and one larger than a writer's buffer.
std::vector<std::string> edgy_parts() {
  std::vector<std::string> parts = {"\n", "", "a=b\n", "c", "=d\n\n", "\r", "\n\r\n", "", "e"};
  parts.push_back(std::string(70000, 'f') + "\n" + std::string(70000, '\n'));
  for (int i = 0; i < 60; ++i) parts.push_back("x" + std::to_string(i) + (i % 3 ? "\n" : ""));
  parts.emplace_back("");
  return parts;
}

TEST(PartedWriting, EachSinkGetsWhatOneWriterGivesForAnyJobs) {
  const std::vector<std::string> first = edgy_parts();
  const std::vector<std::string> second = {"BLOCO\n", "\n\nBLOCO 2\n\n", "y=1"};
  for (unsigned jobs : {1u, 2u, 3u, 8u, 64u}) {
    WatchedSink one, two;
    write_parted({{&one, first.size(), [&](std::size_t k, TextWriter& w) { w.write(first[k]); }},
                  {&two, second.size(), [&](std::size_t k, TextWriter& w) { w.write(second[k]); }}},
                 jobs);
    EXPECT_EQ(one.bytes(), in_one_writer(first)) << jobs << " jobs";
    EXPECT_EQ(two.bytes(), in_one_writer(second)) << jobs << " jobs";
    EXPECT_EQ(one.overlaps() + two.overlaps(), 0) << jobs << " jobs";
  }
}

TEST(PartedWriting, ATextOfNoPartsWritesNothing) {
  StringSink none, some;
  write_parted({{&none, 0, [](std::size_t, TextWriter&) { FAIL(); }},
                {&some, 2, [](std::size_t k, TextWriter& w) { w.write(k ? "b\n" : "a"); }}},
               4);
  EXPECT_EQ(none.bytes(), "");
  EXPECT_EQ(some.bytes(), "ab\r\n");
}

// A part that throws stops the others, and no thread is left waiting for it.
TEST(PartedWriting, AFailingPartStopsEveryThreadAndIsRethrown) {
  for (unsigned jobs : {1u, 2u, 4u}) {
    StringSink sink;
    std::atomic<std::size_t> made{0};
    auto produce = [&](std::size_t k, TextWriter& w) {
      if (k == 5) throw std::runtime_error("part 5");
      ++made;
      w.write("line\n");
    };
    EXPECT_THROW(write_parted({{&sink, 1000, produce}}, jobs), std::runtime_error) << jobs;
    EXPECT_LT(made.load(), 1000u) << jobs;
  }
}

// Parts written as they are keep their line feeds, come in order whatever
// thread made them, and a part that throws is rethrown.
TEST(PartedWriting, BytesAsMadeKeepTheirOrderAndLineFeeds) {
  const std::vector<std::string> parts = edgy_parts();
  std::string whole;
  for (const std::string& part : parts) whole += part;
  for (unsigned jobs : {1u, 2u, 3u, 8u, 64u}) {
    WatchedSink one, none;
    auto never = [](std::size_t) -> std::string {
      ADD_FAILURE();
      return {};
    };
    write_parted({PartedBytes{&one, parts.size(), [&](std::size_t k) { return parts[k]; }},
                  PartedBytes{&none, 0, never}},
                 jobs);
    EXPECT_EQ(one.bytes(), whole) << jobs << " jobs";
    EXPECT_EQ(none.bytes(), "") << jobs << " jobs";
    EXPECT_EQ(one.overlaps(), 0) << jobs << " jobs";

    StringSink failing;
    auto make = [](std::size_t k) -> std::string {
      if (k == 5) throw std::runtime_error("part 5");
      return "x\n";
    };
    EXPECT_THROW(write_parted({PartedBytes{&failing, 1000, make}}, jobs), std::runtime_error)
        << jobs;
  }
}

}  // namespace
}  // namespace blocos
