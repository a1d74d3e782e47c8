// Running the real executable in a folder of its own, as a user would.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace blocos_test {

// A program of two lines, the results the tool writes for it, and their names.
inline const std::string kProgram = "x=a+b\ny=a+b\n";
inline const std::string kListing = "BLOCO BASICO 1\r\n\r\nx=a+b\r\ny=a+b\r\n";
inline const std::string kOptimized = "x=a+b\r\ny= x\r\n";
inline const std::vector<std::string> kResults = {"arquivo_otmizado.pas", "bloco_basico.txt"};

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  long peak_rss_kb = 0;  // the most memory the run held at once
  std::string out;
  std::string err;
};

struct Invocation {
  std::vector<std::string> args;
  std::string folder;                          // working directory
  std::map<std::string, std::string> env;      // added to a clean environment
  std::optional<std::string> stdin_file;       // else /dev/null
  std::vector<std::string> shell_setup;        // lines run by sh before the exec, e.g. ulimit
};

// build/blocos started and not yet waited for.
class RunningTool {
 public:
  explicit RunningTool(const Invocation& invocation);
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;
  // Waits for it to end; once only.
  Outcome finish();

 private:
  std::string captures_;  // a folder for its standard output and error
  int child_ = -1;
};

// Runs build/blocos and waits for it.
Outcome run_tool(const Invocation& invocation);

// A fresh empty folder under the system's temporary folder, removed with it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> list_folder(const std::string& path);

// The end-to-end cases: the folders under tests/cases, sorted.
std::vector<std::string> case_names();
// A case's name as a test's name: its letters and digits, "_" for the rest.
std::string test_name(const std::string& case_name);

}  // namespace blocos_test
