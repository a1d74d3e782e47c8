// Reading and writing for the stand-ins, through the driver's own functions.
#include "stand_in.h"

#include <iostream>
#include <string>

#include "driver/files.h"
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

std::optional<std::string> read_bytes(blocos::FileSystem& fs, const char* path) {
  blocos::Input input;
  std::string bytes;
  std::string err;
  if (!blocos::open_input(fs, path, &input, &err) || !blocos::read_input(fs, input, &bytes, &err)) {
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
  std::optional<std::string> bytes = read_bytes(fs, argv[1]);
  if (!bytes) return std::nullopt;
  return blocos::Program(std::move(*bytes));
}

int write_results(blocos::FileSystem& fs, const Produce& optimized, const Produce& listing) {
  bool wrote_optimized = write_or_report(fs, blocos::kOptimizedName, optimized);
  bool wrote_listing = write_or_report(fs, blocos::kListingName, listing);
  return wrote_optimized && wrote_listing ? 0 : 1;
}

}  // namespace blocos_bench
