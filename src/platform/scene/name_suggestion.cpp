/*
 * Scores every candidate by edit distance to the misspelt name and words the nearest as a hint to
 * append to an error; the earlier candidate wins a tie.
 */
#include "platform/scene/name_suggestion.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits between two names, ignoring case.
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t substitute = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string DidYouMean(std::string_view wrong, const std::vector<std::string_view>& candidates) {
  // One edit is allowed per three letters, two at most: "tg" allows 0, so only a candidate
  // differing in case fits, "scael" allows 1, and six letters or more allow 2.
  const size_t limit = std::min<size_t>(2, wrong.size() / 3);
  std::string_view best;
  size_t best_distance = limit + 1;
  for (std::string_view c : candidates) {
    if (c == wrong) continue;
    const size_t d = Distance(wrong, c);
    if (d < best_distance) {
      best_distance = d;
      best = c;
    }
  }
  if (best.empty()) return "";
  return "; did you mean \"" + std::string(best) + "\"?";
}

}  // namespace platform
