/*
 * Measures how far apart two names are and picks from a list those close enough to be a likely
 * misspelling. The distance is filled in row by row, the limit grows with the length of the word
 * asked for, and the search keeps the candidates within it and sorts them by distance.
 */
#include "ScenarioSpelling.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

char folded(char c)
{
    return char(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

size_t scenarioEditDistance(const std::string& a, const std::string& b)
{
    // Three rows of the table: a swap of two letters looks two rows back.
    std::vector<size_t> before(b.size() + 1);
    std::vector<size_t> previous(b.size() + 1);
    std::vector<size_t> current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // The letters are compared crosswise, so "Sing" against "Sign" costs 1 here instead of
            // 2 by substitution. The tests on i and j keep before[j - 2] within a row that has
            // been filled.
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Rotates the rows without copying: previous becomes the row just filled, before the one
        // above it, and current the oldest, to be overwritten.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

size_t scenarioNearLimit(const std::string& word)
{
    // Four letters give 1, seven give 2, and twelve are held to 3; an empty word still gets 1.
    return std::clamp<size_t>(word.size() / 3, 1, 3);
}

std::vector<std::string> nearestScenarioWords(const std::string& word, const std::vector<std::string>& candidates,
                                              size_t most)
{
    const size_t limit = scenarioNearLimit(word);
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& candidate : candidates) {
        const size_t distance = scenarioEditDistance(word, candidate);
        if (distance <= limit)
            near.emplace_back(distance, candidate);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> words;
    for (size_t i = 0; i < near.size() && words.size() < most; ++i)
        words.push_back(near[i].second);
    return words;
}

} // namespace host
