// The basic-block listing: the program as read, with a numbered header in
// front of every block.
#pragma once

#include <vector>

#include "analysis/analysis.h"
#include "text/program.h"
#include "text/text_writer.h"

namespace blocos {

void cria_arquivo_bloco_basico(const Program& programa, const std::vector<Block>& blocks,
                               TextWriter& saida);

}  // namespace blocos
