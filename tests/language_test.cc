// The tool's own messages in the user's language: Portuguese under
// LANGUAGE=pt_BR or a pt_BR locale, English under any other setting; the
// messages that scripts read and the results the same bytes in every one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tool.h"

namespace blocos_test {
namespace {

using Environment = std::map<std::string, std::string>;

constexpr const char* kPortugueseUsage = "Uso: blocos [OP\xC3\x87\xC3\x83O]... PROGRAMA\n";
constexpr const char* kEnglishUsage = "Usage: blocos [OPTION]... PROGRAM\n";

// Whether the system can give the pt_BR.UTF-8 locale that LANG names.
bool portuguese_locale_installed() {
  return std::system("locale -a 2>/dev/null | grep -qix 'pt_BR.utf-\\?8'") == 0;
}

class Language : public testing::Test {
 protected:
  void SetUp() override { write_file(work_ / "program.txt", kProgram); }
  Outcome run(std::vector<std::string> args, Environment env) {
    env.emplace("BLOCOS_VIEWER", "");
    return run_tool({std::move(args), work_.path(), std::move(env), {}, {}});
  }
  std::vector<Environment> portuguese() {
    std::vector<Environment> settings = {{{"LANGUAGE", "pt_BR"}},
                                         {{"LANGUAGE", "pt_BR:en"}, {"LANG", "C.UTF-8"}}};
    if (portuguese_locale_installed()) {
      settings.push_back({{"LANG", "pt_BR.UTF-8"}});
      settings.push_back({{"LC_ALL", "pt_BR.UTF-8"}, {"LANG", "en_US.UTF-8"}});
    } else if (std::getenv("CI") != nullptr) {
      ADD_FAILURE() << "the pt_BR.UTF-8 locale is not installed";
    }
    return settings;
  }
  ScratchFolder work_;
};

TEST_F(Language, TheHelpIsPortugueseWhereTheUserAsksForIt) {
  for (const Environment& env : portuguese()) {
    Outcome outcome = run({"--help"}, env);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind(kPortugueseUsage, 0), 0u) << env.begin()->second;
    EXPECT_NE(outcome.out.find("--explicar ARQUIVO"), std::string::npos);
    EXPECT_NE(outcome.out.find("Status de sa\xC3\xAD" "da:"), std::string::npos);
  }
  for (const Environment& env : {Environment{}, Environment{{"LANG", "C.UTF-8"}},
                                 Environment{{"LANGUAGE", "fr"}, {"LANG", "C.UTF-8"}},
                                 Environment{{"LANG", "fr_FR.UTF-8"}}}) {
    Outcome outcome = run({"--help"}, env);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind(kEnglishUsage, 0), 0u) << outcome.out;
  }
}

TEST_F(Language, TheGraphFilesMessageIsTranslated) {
  Outcome outcome = run({"--grafo", "g.txt", "program.txt"}, {{"LANGUAGE", "pt_BR"}});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "blocos: o nome do arquivo do grafo deve terminar em .dot, .svg ou .png: g.txt\n");
}

// Each run once in English and once in every Portuguese setting: the same
// status, the same bytes on both streams, the same files.
TEST_F(Language, TheMessagesScriptsReadAndTheResultsAreTheSameInEveryLanguage) {
  ASSERT_EQ(mkdir((work_ / "folder.pas").c_str(), 0755), 0);
  const std::vector<std::vector<std::string>> runs = {
      {},                                          // VOCE ESQUECEU DE DIGITAR...
      {"missing.txt"},                             // ERRO NA ABERTURA DO ARQUIVO
      {"--json", "program.txt", "program.txt"},    // O ARQUIVO DE ENTRADA E UM...
      {"--json", "folder.pas", "program.txt"},     // ERRO NA GRAVACAO DO ARQUIVO...
      {"--grafo", "g.svg", "program.txt"},         // the same, with dot's reason
      {"program.txt"}};                            // the listing's BLOCO BASICO n
  for (const std::vector<std::string>& args : runs) {
    Outcome english = run(args, {{"PATH", "/nonexistent"}});
    std::string listing = read_file(work_ / "bloco_basico.txt");
    for (Environment env : portuguese()) {
      env["PATH"] = "/nonexistent";
      Outcome translated = run(args, env);
      std::string what = args.empty() ? "no arguments" : args[0];
      EXPECT_EQ(translated.status, english.status) << what;
      EXPECT_EQ(translated.out, english.out) << what;
      EXPECT_EQ(translated.err, english.err) << what;
      EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), listing) << what;
    }
  }
  EXPECT_EQ(read_file(work_ / "bloco_basico.txt"), kListing);
}

}  // namespace
}  // namespace blocos_test
