#pragma once
// Near misses of what a scenario names: a step, a window, a view. A person
// who writes "clik" or "Sing In" is shown what is closest to it first.
//
// Distances are edit distances (insertions, deletions, substitutions, and
// two neighbouring letters swapped) over bytes, ignoring ASCII case.

#include <cstddef>
#include <string>
#include <vector>

namespace host {

size_t scenarioEditDistance(const std::string& a, const std::string& b);

// The largest distance at which `candidate` still counts as a misspelling
// of `word`: about a third of the word's length, at least 1, at most 3.
size_t scenarioNearLimit(const std::string& word);

// The candidates within the near limit of word, closest first (ties in the
// given order), at most `most` of them.
std::vector<std::string> nearestScenarioWords(const std::string& word, const std::vector<std::string>& candidates,
                                              size_t most);

} // namespace host
