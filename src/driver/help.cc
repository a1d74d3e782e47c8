// The help, one message to each paragraph and to each option, so that a new
// option leaves the translations of the others in place.
#include "driver/help.h"

#include "language/messages.h"

namespace blocos {

namespace {

std::string options_text() {
  std::string text = translate("Options:\n");
  text += translate(
      "      --grafo FILE  also write the flow graph of the blocks to FILE: Graphviz\n"
      "                    text if FILE ends in .dot, a picture drawn by Graphviz's\n"
      "                    dot program if it ends in .svg or .png\n");
  text += translate(
      "      --explicar FILE\n"
      "                    also write to FILE, in words, why each block starts, what\n"
      "                    changes inside it and where it goes; - is standard output\n");
  text += translate(
      "      --json FILE   also write the same analysis to FILE as JSON, in the form\n"
      "                    that doc/analysis.schema.json describes; - is standard\n"
      "                    output\n");
  text += translate("  -h, --help        show this help and exit\n");
  text += translate("      --version     show the version and exit\n");
  return text;
}

}  // namespace

std::string help_text() {
  return std::string(translate(
             "Usage: blocos [OPTION]... PROGRAM\n"
             "Divide PROGRAM, a program written one statement per line, into basic blocks,\n"
             "and remove the expressions repeated inside each block.\n")) +
         "\n" +
         translate("Writes in the working directory, each line ending in CR LF:\n"
                   "  bloco_basico.txt      the program divided into numbered basic blocks\n"
                   "  arquivo_otmizado.pas  the program with the repeated expressions replaced\n"
                   "then shows both, the listing first.\n") +
         "\n" + options_text() + "\n" +
         translate(
             "A PROGRAM whose name begins with \"-\" is given as ./-name or after \"--\".\n") +
         "\n" +
         translate("Exit status:\n"
                   "  0  both results written\n"
                   "  1  the program could not be read, or a file could not be written\n"
                   "  2  a wrong command line\n"
                   "  3  out of memory\n") +
         "\n" +
         translate("Environment:\n"
                   "  BLOCOS_VIEWER  the command that shows each result, given the file's name;\n"
                   "                 set but empty, nothing is shown. Unset, $PAGER or less shows\n"
                   "                 them when standard input and output are a terminal and no\n"
                   "                 output goes to standard output.\n"
                   "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
                   "                 the language of the tool's own messages, pt_BR for\n"
                   "                 Portuguese; the results and the messages in capitals that\n"
                   "                 scripts read are the same in every language.\n");
}

}  // namespace blocos
