#include "text/pages_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace blocos {
namespace {

// Two arrays filled a word at a time while their pages are faulted in
// ahead: the faulting must never write over what the filler wrote.
TEST(PagesAhead, KeepsEveryWordTheFillerWrote) {
  constexpr std::size_t kWords = (std::size_t{20} << 20) / sizeof(std::uint64_t);
  std::vector<std::uint64_t> first;
  std::vector<std::uint64_t> second;
  first.reserve(kWords);
  second.reserve(kWords / 2);
  {
    PagesAhead pages(2);
    pages.follow(0, first.data(), first.capacity() * sizeof(std::uint64_t));
    pages.follow(1, second.data(), second.capacity() * sizeof(std::uint64_t));
    for (std::uint64_t word = 0; word < kWords; ++word) {
      first.push_back(word * 3 + 1);
      pages.reached(0, first.size() * sizeof(std::uint64_t));
      if (word % 2 == 0) {
        second.push_back(~word);
        pages.reached(1, second.size() * sizeof(std::uint64_t));
      }
    }
  }
  for (std::uint64_t word = 0; word < kWords; ++word) {
    ASSERT_EQ(first[word], word * 3 + 1) << word;
    if (word % 2 == 0) {
      ASSERT_EQ(second[word / 2], ~word) << word;
    }
  }
}

#if defined(__linux__)
// Room mapped and never touched, unmapped at the end of the test.
class FreshRoom {
 public:
  explicit FreshRoom(std::size_t bytes)
      : bytes_(bytes),
        room_(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  FreshRoom(const FreshRoom&) = delete;
  FreshRoom& operator=(const FreshRoom&) = delete;
  ~FreshRoom() {
    if (mapped()) munmap(room_, bytes_);
  }
  bool mapped() const { return room_ != MAP_FAILED; }
  char* bytes() const { return static_cast<char*>(room_); }
  // The first page from page `first` on that takes memory, if any does.
  std::optional<std::size_t> first_resident_from(std::size_t first) const {
    std::vector<unsigned char> resident(bytes_ / kPage);
    if (mincore(room_, bytes_, resident.data()) != 0) return 0;
    for (std::size_t p = first; p < resident.size(); ++p) {
      if (resident[p] & 1) return p;
    }
    return std::nullopt;
  }

  static inline const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

 private:
  std::size_t bytes_;
  void* room_;
};

// An array's room that its filler is far from takes no memory: its pages
// are faulted in only a lead ahead of the last write told.
TEST(PagesAhead, FaultsInNoFurtherThanItsLeadAhead) {
  FreshRoom room(std::size_t{64} << 20);
  ASSERT_TRUE(room.mapped());
  constexpr std::size_t kWritten = std::size_t{1} << 20;
  {
    PagesAhead pages(1);
    pages.follow(0, room.bytes(), std::size_t{64} << 20);
    for (std::size_t at = 0; at < kWritten; at += 64) {
      room.bytes()[at] = 1;
      pages.reached(0, at + 1);
    }
  }
  const std::size_t beyond =
      (kWritten + PagesAhead::kStepBytes + PagesAhead::kLeadBytes) / FreshRoom::kPage;
  EXPECT_EQ(room.first_resident_from(beyond), std::nullopt);
}

// Once stopped, the pages faulted in past the filler's end go back, and
// what it wrote stays.
TEST(PagesAhead, GivesBackThePagesPastWhatTheFillerWrote) {
  FreshRoom room(std::size_t{32} << 20);
  ASSERT_TRUE(room.mapped());
  char* bytes = room.bytes();
  const std::size_t written = 3 * FreshRoom::kPage + 100;
  PagesAhead pages(1);
  pages.follow(0, bytes, std::size_t{32} << 20);
  for (std::size_t at = 0; at < written; ++at) {
    bytes[at] = static_cast<char>(at % 251 + 1);
    pages.reached(0, at + 1);
  }
  pages.stop();
  pages.release_past(0, written);
  EXPECT_EQ(room.first_resident_from(4), std::nullopt);
  for (std::size_t at = 0; at < written; ++at) {
    ASSERT_EQ(bytes[at], static_cast<char>(at % 251 + 1)) << at;
  }
}
#endif

}  // namespace
}  // namespace blocos
