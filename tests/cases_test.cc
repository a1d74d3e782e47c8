// The end-to-end cases: each folder under tests/cases holds a program
// (input.txt) and the two results the tool must write for it, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool.h"

namespace blocos_test {
namespace {

class Case : public testing::TestWithParam<std::string> {};

TEST_P(Case, WritesBothResultsExactly) {
  std::string folder = std::string(BLOCOS_CASES) + "/" + GetParam();
  ScratchFolder work;
  Outcome outcome = run_tool({{folder + "/input.txt"}, work.path(), {}, {}, {}});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(read_file(work / "bloco_basico.txt"),
            read_file(folder + "/bloco_basico.txt"));
  EXPECT_EQ(read_file(work / "arquivo_otmizado.pas"),
            read_file(folder + "/arquivo_otmizado.pas"));
  EXPECT_EQ(list_folder(work.path()),
            (std::vector<std::string>{"arquivo_otmizado.pas", "bloco_basico.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Case, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return test_name(info.param);
                         });

}  // namespace
}  // namespace blocos_test
