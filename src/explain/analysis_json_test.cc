// The JSON document for hand-made analyses, parsed back with the same
// library: every field of every kind of entry, the layout of one element per
// line, and texts that are not UTF-8.
#include "explain/analysis_json.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "analysis_examples.h"
#include "latin1.h"
#include "text/string_sink.h"

namespace blocos {
namespace {

using nlohmann::json;

// Long arrays made on several threads, as a large program's are.
std::string written(const Analysis& analysis, std::string_view program = "loop.txt") {
  StringSink sink;
  write_analysis_json(analysis, {program}, sink, 4);
  return sink.bytes();
}

TEST(AnalysisJson, HoldsEveryFieldOfTheAnalysis) {
  Analysis analysis = blocos_test::counting_loop_analysis();
  analysis.ends.push_back({11, 3, "t1", EndRole::kHolder});
  EXPECT_EQ(json::parse(written(analysis)), json::parse(R"({
    "format": "blocos-analysis", "version": 2, "level": 1, "program": "loop.txt", "lines": 11,
    "blocks": [
      {"number": 1, "first_line": 1, "last_line": 2, "causes": [],
       "successors": [{"block": 2, "kind": "fallthrough"}]},
      {"number": 2, "first_line": 3, "last_line": 9,
       "causes": [{"kind": "jump_target", "jump_line": 9, "label": "L1"},
                  {"kind": "label_line", "jump_line": 9, "label": "L1"}],
       "successors": [{"block": 3, "kind": "fallthrough"},
                      {"block": 2, "kind": "jump", "jump_line": 9, "label": "L1"}]},
      {"number": 3, "first_line": 10, "last_line": 11,
       "causes": [{"kind": "after_jump", "jump_line": 9}], "successors": []}],
    "rewrites": [{"line": 6, "before": "t3=i*4", "after": "t3= t1", "holder": "t1",
                  "reuses_line": 3}],
    "ends": [{"line": 8, "recorded_line": 3, "variable": "i", "role": "operand"},
             {"line": 11, "recorded_line": 3, "variable": "t1", "role": "holder"}]})"));
}

TEST(AnalysisJson, WritesTheHeadThenEachArrayABatchToALine) {
  Analysis analysis;
  analysis.blocks = {{1, 1, 0}};
  EXPECT_EQ(written(analysis),
            "{\"format\":\"blocos-analysis\",\"version\":2,\"level\":1,\"program\":\"loop.txt\","
            "\"lines\":0,\n"
            "\"blocks\": [\n"
            "{\"number\":1,\"first_line\":1,\"last_line\":0,\"causes\":[],\"successors\":[]}],\n"
            "\"rewrites\": [],\n"
            "\"ends\": []}\n");
}

// Elements are set in place from one batch to the next: what an element
// had in the batch before (a latin1 key, a label, a second cause) is gone.
TEST(AnalysisJson, KeepsNothingOfTheBatchBefore) {
  Analysis analysis;
  analysis.line_count = 200;
  analysis.blocks = {{1, 1, 1}};
  analysis.leader_causes.push_back({2, 0, 2});
  analysis.causes = {{CauseKind::kJumpTarget, 1, "L\xE9"}, {CauseKind::kLabelLine, 1, "L"},
                     {CauseKind::kAfterJump, 5, ""}};
  for (std::uint32_t n = 2; n <= 200; ++n) {
    analysis.blocks.push_back({n, n, n});
    if (n > 2) analysis.leader_causes.push_back({n, 2, 1});
    analysis.ends.push_back({n, 1, n % 64 == 2 ? "\xE7" : "c", EndRole::kOperand});
  }
  std::string text = written(analysis);
  json document = json::parse(text);
  ASSERT_EQ(document["blocks"].size(), 200u);
  EXPECT_EQ(document["blocks"][1]["causes"],
            json::parse(R"([{"kind": "jump_target", "jump_line": 1, "label": "L\u00e9",
                             "latin1": true},
                            {"kind": "label_line", "jump_line": 1, "label": "L"}])"));
  for (std::size_t i = 2; i < 200; ++i) {
    EXPECT_EQ(document["blocks"][i]["causes"],
              json::parse(R"([{"kind": "after_jump", "jump_line": 5}])")) << i;
  }
  ASSERT_EQ(document["ends"].size(), 199u);
  for (std::size_t i = 0; i < 199; ++i) {
    EXPECT_EQ(document["ends"][i].contains("latin1"), i % 64 == 0) << i;
  }
  // 200 blocks and 199 ends make four lines and four lines.
  std::size_t blocks_at = text.find("\"blocks\": [\n");
  std::size_t rewrites_at = text.find("\"rewrites\": []");
  EXPECT_EQ(std::count(text.begin() + blocks_at, text.begin() + rewrites_at, '\n'), 5);
  EXPECT_EQ(std::count(text.begin() + rewrites_at, text.end(), '\n'), 6);
}

// Chunks of the arrays are serialized apart and written in order.
TEST(AnalysisJson, KeepsTheOrderOfArraysLongerThanAChunk) {
  Analysis analysis;
  analysis.blocks = {{1, 1, 20000}};
  for (std::uint32_t line = 2; line <= 20000; ++line) {
    analysis.ends.push_back({line, line - 1, "x", EndRole::kOperand});
  }
  json document = json::parse(written(analysis));
  ASSERT_EQ(document["ends"].size(), 19999u);
  for (std::uint32_t i = 0; i < 19999; ++i) ASSERT_EQ(document["ends"][i]["line"], i + 2);
}

TEST(AnalysisJson, GivesTextsThatAreNoUtf8AsLatin1AndSaysSo) {
  const std::string before("t=a\xE7+b\0\x01\x7F\xFF", 10);
  Analysis analysis;
  analysis.blocks = {{1, 1, 2}};
  analysis.rewrites = {{2, before, "t= x\xC3\xA7", "x\xC3\xA7", 1},
                       {3, "u=a\xC3\xA7+b", "u= y", "y", 1}};
  analysis.ends = {{3, 1, "a\xE7", EndRole::kOperand}};
  analysis.edges = {{1, 1, EdgeKind::kJump, 2, "\xE9t"}};
  json document = json::parse(written(analysis, "progr\xE2ma.txt"));
  EXPECT_EQ(document["latin1"], true);
  EXPECT_EQ(blocos_test::latin1_bytes(document["program"]), "progr\xE2ma.txt");

  // One text that is not UTF-8 makes the whole entry Latin-1, so that a
  // reader decodes its texts one way.
  const json& mixed = document["rewrites"][0];
  EXPECT_EQ(mixed["latin1"], true);
  EXPECT_EQ(blocos_test::latin1_bytes(mixed["before"]), before);
  EXPECT_EQ(blocos_test::latin1_bytes(mixed["after"]), "t= x\xC3\xA7");
  EXPECT_EQ(blocos_test::latin1_bytes(mixed["holder"]), "x\xC3\xA7");

  const json& utf8 = document["rewrites"][1];
  EXPECT_FALSE(utf8.contains("latin1"));
  EXPECT_EQ(utf8["before"], "u=a\xC3\xA7+b");

  EXPECT_EQ(document["ends"][0]["latin1"], true);
  EXPECT_EQ(blocos_test::latin1_bytes(document["ends"][0]["variable"]), "a\xE7");
  const json& jump = document["blocks"][0]["successors"][0];
  EXPECT_EQ(jump["latin1"], true);
  EXPECT_EQ(blocos_test::latin1_bytes(jump["label"]), "\xE9t");
}

}  // namespace
}  // namespace blocos
