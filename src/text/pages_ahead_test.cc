#include "text/pages_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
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
// An array's room that its filler is far from takes no memory: its pages
// are faulted in only a lead ahead of the last write told.
TEST(PagesAhead, FaultsInNoFurtherThanItsLeadAhead) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  constexpr std::size_t kBytes = std::size_t{64} << 20;
  void* room = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(room, MAP_FAILED);
  auto* bytes = static_cast<char*>(room);
  constexpr std::size_t kWritten = std::size_t{1} << 20;
  {
    PagesAhead pages(1);
    pages.follow(0, bytes, kBytes);
    for (std::size_t at = 0; at < kWritten; at += 64) {
      bytes[at] = 1;
      pages.reached(0, at + 1);
    }
  }
  std::vector<unsigned char> resident(kBytes / page);
  ASSERT_EQ(mincore(room, kBytes, resident.data()), 0);
  const std::size_t beyond = (kWritten + PagesAhead::kStepBytes + PagesAhead::kLeadBytes) / page;
  for (std::size_t p = beyond; p < resident.size(); ++p) {
    ASSERT_EQ(resident[p] & 1, 0) << "page " << p;
  }
  munmap(room, kBytes);
}

// Once stopped, the pages faulted in past the filler's end go back, and
// what it wrote stays.
TEST(PagesAhead, GivesBackThePagesPastWhatTheFillerWrote) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  constexpr std::size_t kBytes = std::size_t{32} << 20;
  void* room = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(room, MAP_FAILED);
  auto* bytes = static_cast<char*>(room);
  const std::size_t written = 3 * page + 100;
  PagesAhead pages(1);
  pages.follow(0, bytes, kBytes);
  for (std::size_t at = 0; at < written; ++at) {
    bytes[at] = static_cast<char>(at % 251 + 1);
    pages.reached(0, at + 1);
  }
  pages.stop();
  pages.release_past(0, written);
  std::vector<unsigned char> resident(kBytes / page);
  ASSERT_EQ(mincore(room, kBytes, resident.data()), 0);
  for (std::size_t p = 4; p < resident.size(); ++p) ASSERT_EQ(resident[p] & 1, 0) << "page " << p;
  for (std::size_t at = 0; at < written; ++at) {
    ASSERT_EQ(bytes[at], static_cast<char>(at % 251 + 1)) << at;
  }
  munmap(room, kBytes);
}
#endif

}  // namespace
}  // namespace blocos
