// Naming and writing the outputs beside the results.
#include "driver/extra_outputs.h"

#include <sys/stat.h>


#include "driver/run.h"
#include "driver/files.h"

namespace blocos {

namespace {

struct Place {
  std::string folder;
  std::string name;
};

// "x" gives {".", "x"}, "sub/x" gives {"sub", "x"} and "/x" gives {"/", "x"}; without the case for
// slash 0 the root folder would come out empty.
Place place_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Keeps no error of its own: a failed write shows only in the stream's state. The stream must
// outlive the sink.
class StreamSink : public ByteSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::ostream& out_;
};

}  // namespace

std::vector<std::string> explanation_outputs(const Options& options) {
  std::vector<std::string> names;
  for (const std::optional<std::string>* name : {&options.explanation, &options.json}) {
    if (*name) names.push_back(**name);
  }
  return names;
}

std::optional<std::string> clashing_output(FileSystem& fs, const Options& options) {
  // Starts with the two results, which are written whatever the options are.
  std::vector<std::string> earlier = {kListingName, kOptimizedName};
  if (options.graph) earlier.push_back(*options.graph);
  for (const std::string& name : explanation_outputs(options)) {
    for (const std::string& other : earlier) {
      if (same_path(fs, name, other)) return name;
    }
    // Added only after its own check, so the second explanation is compared with the first and no
    // name with itself. Two "-" therefore clash.
    earlier.push_back(name);
  }
  return std::nullopt;
}

bool same_path(FileSystem& fs, const std::string& a, const std::string& b) {
  if (a == b) return true;
  // "-" is not a path, so it equals only another "-", which the line above has settled.
  if (a == kStandardOutput || b == kStandardOutput) return false;
  Place first = place_of(a);
  Place second = place_of(b);
  // Different last names settle the answer before any folder is looked at.
  if (first.name != second.name) return false;
  struct stat one {};
  struct stat other {};
  if (fs.stat(first.folder.c_str(), &one) != 0 || fs.stat(second.folder.c_str(), &other) != 0) {
    return false;
  }
  // An inode number is unique only within its device, so both must match.
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool write_output(FileSystem& fs, const std::string& name, std::ostream& out,
                  const std::function<void(ByteSink&)>& produce, std::string* err) {
  // Only a file's failure is reported through `err`; the path below returns true whatever the
  // stream did.
  if (name != kStandardOutput) return write_raw_result(fs, name, produce, err);
  // Standard output's failures are told once the run is over, once for
  // everything written there.
  StreamSink sink(out);
  produce(sink);
  return true;
}

}  // namespace blocos
