// The help, one message to each paragraph, to each option and to each
// variable, so that a new one leaves the translations of the others in
// place.
#include "driver/help.h"

#include "language/messages.h"

namespace blocos {

namespace {

// Each message ends with its own newline, so the appended pieces need no separator. Descriptions
// start at column 20, counting from 0, whatever the length of the option: "  -h, --help" fills 12
// columns and is padded with 8 spaces. A new option keeps that column to line up with the rest.
std::string options_text() {
  std::string text = translate("Options:\n");
  // The three endings are those that graph_format() accepts; a format added there has to be named
  // here too.
  text += translate(
      "      --grafo FILE  also write the flow graph of the blocks to FILE: Graphviz\n"
      "                    text if FILE ends in .dot, a picture drawn by Graphviz's\n"
      "                    dot program if it ends in .svg or .png\n");
  // The option with its FILE ends at column 21, past the start of the descriptions, so its
  // description begins on the next line.
  text += translate(
      "      --explicar FILE\n"
      "                    also write to FILE, in words, why each block starts, what\n"
      "                    changes inside it and where it goes; - is standard output\n");
  text += translate(
      "      --json FILE   also write the same analysis to FILE as JSON, in the form\n"
      "                    that doc/analysis.schema.json describes; - is standard\n"
      "                    output\n");
  // The two levels and the default repeat what level_named() accepts and the initial value of
  // Options::level.
  text += translate(
      "      --nivel N     how repeated expressions are found: 1 (the default) by\n"
      "                    their text, 2 by their value (local value numbering:\n"
      "                    b+a is a+b, copies are followed)\n");
  text += translate(
      "      --verificar   after writing the results, prove block by block that the\n"
      "                    optimized program computes what PROGRAM computes; print\n"
      "                    each block that could not be proved, then a summary\n");
  // The numbers here are plain text, not built from the constants: 1024 is kMaxJobs and 1 MiB is
  // kParallelBytes, both in jobs.h. Changing either constant means changing this message as well.
  text += translate(
      "      --jobs N      optimize the blocks on at most N threads (1 to 1024; 1 is\n"
      "                    one thread); by default one thread for a program under\n"
      "                    1 MiB and one a core from there. The results are the same\n"
      "                    for every N\n");
  text += translate("  -h, --help        show this help and exit\n");
  text += translate("      --version     show the version and exit\n");
  return text;
}

// Built like options_text(), but the descriptions continue at column 17, and a list of names too
// long for that stands on a line of its own.
std::string environment_text() {
  std::string text = translate("Environment:\n");
  text += translate(
      "  BLOCOS_VIEWER  the command that shows each result, given the file's name;\n"
      "                 set but empty (or blank), nothing is shown. Unset, $PAGER\n"
      "                 or less shows them when standard input and output are a\n"
      "                 terminal and no output goes to standard output.\n");
  // The 60 repeats kDefaultTimeLimit of graph_output.cc. There a variable that is set but empty
  // counts as unset, unlike BLOCOS_VIEWER above.
  text += translate(
      "  BLOCOS_DOT_TIMEOUT  the seconds dot may take to draw the graph (default\n"
      "                 60); then it is stopped and the graph is not written.\n");
  text += translate(
      "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
      "                 the language of the tool's own messages, pt_BR for\n"
      "                 Portuguese; the results and the messages in capitals that\n"
      "                 scripts read are the same in every language.\n");
  return text;
}

}  // namespace

// The lone "\n" pieces make the blank lines between paragraphs. None stands before the message for
// status 4, so it continues the list of exit statuses although it is a message apart. The first
// piece is made a std::string so that each + after it joins strings.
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
                   "  1  the program could not be read, a file could not be written (then\n"
                   "     neither result replaces its previous file), or standard output could\n"
                   "     not be written\n"
                   "  2  a wrong command line\n"
                   "  3  out of memory\n") +
         translate("  4  --verificar could not prove every block\n") +
         "\n" + environment_text();
}

}  // namespace blocos
