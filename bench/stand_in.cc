// Reading and writing for the stand-ins, through the driver's own functions.
#include "stand_in.h"

#include <iostream>
#include <string>

#include "driver/files.h"
#include "driver/jobs.h"
#include "driver/run.h"

namespace blocos_bench {

namespace {

bool write_or_report(blocos::FileSystem& fs, const char* name, const Produce& produce) {
  std::string err;
  if (blocos::write_result(fs, name, produce, &err)) return true;
  std::cerr << "cannot write " << name << ": " << err << "\n";
  return false;
}

}  // namespace

std::optional<blocos::ByteBuffer> read_bytes(blocos::FileSystem& fs, const char* path,
                                             std::optional<unsigned> jobs) {
  blocos::Input input;
  blocos::ByteBuffer bytes;
  std::string err;
  bool read = blocos::open_input(fs, path, &input, &err);
  if (read) {
    // The size comes from what open_input filled in, so it is read only after that call succeeds.
    auto size = static_cast<std::size_t>(input.info.st_size);
    read = blocos::read_input(fs, input, &bytes, &err,
                              blocos::byte_parts(blocos::jobs_for(jobs, size), size));
  }
  if (!read) {
    std::cerr << "cannot read " << path << ": " << err << "\n";
    return std::nullopt;
  }
  return bytes;
}

std::optional<blocos::Program> read_program(blocos::FileSystem& fs, int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " PROGRAM\n";
    return std::nullopt;
  }
  std::optional<blocos::ByteBuffer> bytes = read_bytes(fs, argv[1]);
  if (!bytes) return std::nullopt;
  // Taken before the buffer is moved away, since the moved-from buffer's size could not be relied
  // on.
  std::size_t size = bytes->size();
  return blocos::Program(std::move(*bytes),
                         blocos::byte_parts(blocos::jobs_for(std::nullopt, size), size));
}

int write_results(blocos::FileSystem& fs, const Produce& optimized, const Produce& listing) {
  // Both writes run before the results are combined, so a failed first file does not keep the
  // second from being written.
  bool wrote_optimized = write_or_report(fs, blocos::kOptimizedName, optimized);
  bool wrote_listing = write_or_report(fs, blocos::kListingName, listing);
  return wrote_optimized && wrote_listing ? 0 : 1;
}

}  // namespace blocos_bench
