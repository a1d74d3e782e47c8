// The analysis as JSON (--json) for every end-to-end case, parsed back and
// held against the results the tool wrote beside it: the blocks rebuild the
// listing, the rewrites are exactly the lines that differ in the optimized
// program, and each reused line is an earlier line of the same block that
// assigns the holder. Then a program that is not UTF-8, byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "optimizer/line_fields.h"
#include "text/program.h"
#include "latin1.h"
#include "tool.h"

namespace blocos_test {
namespace {

using nlohmann::json;

// Runs the tool with --json and checks the parsed analysis against the files written by the same
// run. For the cases, SetUp does the run and leaves the program, the JSON and the folder of
// results to the test's body. The two sides end their lines differently, so the helpers bring them
// to one form: line feeds and CR LFs are cut off to compare single lines, and CRs are added to
// compare the whole listing. The last test makes its own run, on a program given as bytes.
std::string without_feed(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return std::string(line);
}

// Puts a CR before each line feed, as the results have it: "a\nb" becomes "a\r\nb".
std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The lines of a result, each without its CR LF.
std::vector<std::string> result_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    // A last line with no CR LF runs to the end of the bytes; `start` then lands past the end and
    // the loop stops. A CR LF at the very end adds no empty line after it.
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The listing that blocks of these ranges make of `program`.
std::string listing_of(const blocos::Program& program, const json& blocks) {
  std::string listing;
  for (const json& block : blocks) {
    int number = block["number"];
    // The blank lines go between blocks, so block 1 has none before it.
    if (number > 1) listing += "\n\n";
    listing += "BLOCO BASICO " + std::to_string(number) + "\n\n";
    listing += program.lines(block["first_line"], block["last_line"].get<std::size_t>() + 1);
  }
  return with_crlf(listing);
}

class JsonCase : public testing::TestWithParam<std::string> {
 protected:
  // The tool runs in the scratch folder, so "analysis.json" and both results land there. A failed
  // ASSERT here keeps the test's body from running on an analysis that was never read.
  void SetUp() override {
    std::string input = std::string(BLOCOS_CASES) + "/" + GetParam() + "/input.txt";
    Outcome outcome = run_tool({{"--json", "analysis.json", input}, work_.path(), {}, {}, {}});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_EQ(outcome.out + outcome.err, "");
    program_ = blocos::Program(read_file(input));
    analysis_ = json::parse(read_file(work_ / "analysis.json"));
    input_ = input;
  }
  // The number of the block that holds `line`.
  int block_of(int line) const {
    for (const json& block : analysis_["blocks"]) {
      if (block["first_line"] <= line && line <= block["last_line"]) return block["number"];
    }
    // No block has the number 0, as they count from 1.
    return 0;
  }

  ScratchFolder work_;
  std::string input_;
  blocos::Program program_;
  json analysis_;
};

TEST_P(JsonCase, TheBlocksAreTheListingsBlocks) {
  EXPECT_EQ(analysis_["format"], "blocos-analysis");
  EXPECT_EQ(analysis_["version"], 1);
  EXPECT_EQ(analysis_["level"], 1);
  EXPECT_EQ(analysis_["program"], input_);
  EXPECT_EQ(analysis_["lines"], program_.line_count());
  const json& blocks = analysis_["blocks"];
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front()["first_line"], 1);
  EXPECT_EQ(blocks.back()["last_line"], program_.line_count());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i]["number"], i + 1);
    if (i > 0) {
      EXPECT_EQ(blocks[i]["first_line"], blocks[i - 1]["last_line"].get<int>() + 1);
    }
  }
  // The first block starts only because the program does, which is not listed as a cause; each
  // later block must have one.
  EXPECT_TRUE(blocks.front()["causes"].empty());
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_FALSE(blocks[i]["causes"].empty()) << i;
  EXPECT_EQ(listing_of(program_, blocks), read_file(work_ / "bloco_basico.txt"));
}

TEST_P(JsonCase, TheRewritesAreTheLinesThatChanged) {
  std::vector<std::string> optimized = result_lines(read_file(work_ / "arquivo_otmizado.pas"));
  ASSERT_EQ(optimized.size(), program_.line_count());
  std::map<int, std::string> last_text;  // each rewritten line's text after its last step
  for (const json& rewrite : analysis_["rewrites"]) {
    int line = rewrite["line"];
    // A line may be rewritten in several steps. try_emplace puts in the program's own text at the
    // first step and leaves the entry alone after that, so each `before` is held against the
    // `after` of the step before it.
    auto [previous, first] = last_text.try_emplace(line, without_feed(program_.line(line)));
    EXPECT_EQ(rewrite["before"], previous->second) << "line " << line;
    previous->second = rewrite["after"];
    int reused = rewrite["reuses_line"];
    EXPECT_LT(reused, line);
    EXPECT_EQ(block_of(reused), block_of(line)) << "line " << line;
    // Line numbers count from 1 and the vector from 0. The target is what the reused line assigns
    // in the optimized program, and it must be the holder that the rewrite names.
    std::optional<std::string_view> target = blocos::fields_of(optimized[reused - 1]).target;
    ASSERT_TRUE(target) << "line " << reused;
    EXPECT_EQ(rewrite["holder"], std::string(*target)) << "line " << line;
  }
  // This goes over all lines, not just the rewritten ones, so a line that changed without a
  // rewrite in the JSON fails too.
  for (std::size_t line = 1; line <= program_.line_count(); ++line) {
    auto rewritten = last_text.find(static_cast<int>(line));
    std::string expected =
        rewritten == last_text.end() ? without_feed(program_.line(line)) : rewritten->second;
    EXPECT_EQ(optimized[line - 1], expected) << "line " << line;
  }
  // A value ends on a line after the one that recorded it, and within the same block.
  for (const json& end : analysis_["ends"]) {
    EXPECT_LT(end["recorded_line"], end["line"]);
    EXPECT_EQ(block_of(end["recorded_line"]), block_of(end["line"]));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonCase, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return test_name(info.param);
                         });

TEST(JsonOfBytes, TextsThatAreNoUtf8ComeBackByteForByte) {
  // Line 2 holds a zero byte and another control byte; line 4 is UTF-8.
  const char bytes[] = "x=a\xE7+b\ny\0\x01=a\xE7+b\ngoto L\xE9\nw=a\xC3\xA7+b\nL\xE9: z=w\xFF\n";
  const std::string program(bytes, sizeof bytes - 1);
  ScratchFolder work;
  write_file(work / "latin1.txt", program);
  Outcome outcome =
      run_tool({{"--json", "analysis.json", "latin1.txt"}, work.path(), {}, {}, {}});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  json analysis = json::parse(read_file(work / "analysis.json"));
  const blocos::Program lines(program);

  ASSERT_EQ(analysis["rewrites"].size(), 1u);
  const json& rewrite = analysis["rewrites"][0];
  EXPECT_EQ(rewrite["latin1"], true);
  EXPECT_EQ(latin1_bytes(rewrite["before"]), without_feed(lines.line(2)));
  EXPECT_EQ(latin1_bytes(rewrite["holder"]), "x");
  std::vector<std::string> optimized = result_lines(read_file(work / "arquivo_otmizado.pas"));
  EXPECT_EQ(latin1_bytes(rewrite["after"]), optimized[1]);

  const json& target = analysis["blocks"][2];
  EXPECT_EQ(target["first_line"], 5);
  EXPECT_FALSE(target["causes"].empty());
  for (const json& cause : target["causes"]) {
    EXPECT_EQ(cause["latin1"], true);
    EXPECT_EQ(latin1_bytes(cause["label"]), "L\xE9");
  }
  for (const json& block : analysis["blocks"]) {
    for (const json& successor : block["successors"]) {
      // Only jumps are checked for a label.
      if (successor["kind"] == "jump") {
        EXPECT_EQ(latin1_bytes(successor["label"]), "L\xE9");
      }
    }
  }
}

}  // namespace
}  // namespace blocos_test
