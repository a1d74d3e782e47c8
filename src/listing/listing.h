// The basic-block listing: the program as read, with a numbered header in
// front of every block.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/analysis.h"
#include "text/program.h"
#include "text/text_writer.h"

namespace blocos {

void cria_arquivo_bloco_basico(const Program& programa, const std::vector<Block>& blocks,
                               TextWriter& saida);

// The part of the listing that lines first..last give: those lines, with
// the headers of the blocks that start among them. Line ranges that follow
// each other from line 1 to the last give the listing, part after part; the
// last range also gives the header of a block past the last line (the one
// block of a program without lines).
void write_listing_lines(const Program& programa, const std::vector<Block>& blocks,
                         std::size_t first, std::size_t last, TextWriter& saida);

}  // namespace blocos
