// The two results, part by part.
#include "driver/results.h"

#include <utility>

#include "driver/jobs.h"
#include "driver/run.h"
#include "listing/listing.h"
#include "listing/otmizador.h"
#include "text/parallel_runs.h"

namespace blocos {

// The makers run after this function has returned, so each captures its own copy of `ranges`,
// while `programa` and `analysis` stay references.
std::vector<Result> tool_results(const Program& programa, const Analysis& analysis,
                                 unsigned jobs) {
  // Both results take their part count from ranges.size(), not from the number asked of
  // write_parts(), so a part below that count always indexes a range that exists.
  const std::vector<std::pair<std::size_t, std::size_t>> ranges =
      line_ranges(programa.line_count(), write_parts(jobs, programa.text().size()));
  return {
      {kOptimizedName, ranges.size(),
       [&programa, &analysis, ranges](std::size_t part, TextWriter& saida) {
         write_optimized_lines(programa, analysis, ranges[part].first, ranges[part].second,
                               saida);
       }},
      {kListingName, ranges.size(),
       [&programa, &analysis, ranges](std::size_t part, TextWriter& saida) {
         write_listing_lines(programa, analysis.blocks, ranges[part].first,
                             ranges[part].second, saida);
       }}};
}

}  // namespace blocos
