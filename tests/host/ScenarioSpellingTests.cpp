// Near misses of scenario names: edit distances and the nearest words.
#include "ScenarioSpelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosttest {
namespace {

// Checks the two functions behind spelling hints against tables of words. scenarioEditDistance is
// run in both argument orders, so a rule that treats insertion and deletion differently would show
// up. Swapping two neighbouring letters costs one edit, not two: "clcik" is 1 from "click".
// nearestScenarioWords then picks from a list of step names, and its cases rest on those same
// distances.
TEST(ScenarioSpellingTest, DistancesCountEditsSwapsAndIgnoreCase)
{
    struct Case {
        std::string a;
        std::string b;
        size_t distance;
    };
    const Case cases[] = {
        {"click", "click", 0},   {"clik", "click", 1},          {"clcik", "click", 1},   {"CLICK", "click", 0},
        {"", "dump", 4},         {"wait-fro", "wait-for", 1},    {"expct", "expect", 1},  {"Sing In", "Sign In", 1},
        {"kitten", "sitting", 3}, {"wait", "wait-for-window", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(host::scenarioEditDistance(c.a, c.b), c.distance);
        EXPECT_EQ(host::scenarioEditDistance(c.b, c.a), c.distance);
    }
}

TEST(ScenarioSpellingTest, TheNearestWordsComeClosestFirstWithinALimitThatGrowsWithTheWord)
{
    // Several names are prefixes of others, so a loose limit would return extra words: "wait-fo"
    // is 1 from "wait-for" but 3 from "wait", and only the first may come back.
    const std::vector<std::string> steps = {"wait", "wait-for", "wait-for-window", "click", "double-click",
                                            "right-click", "dump", "expect", "expect-window"};
    struct Case {
        std::string word;
        std::vector<std::string> nearest;
    };
    const Case cases[] = {
        {"clik", {"click"}},
        {"wiat", {"wait"}},
        {"jump", {"dump"}},
        {"expect-windw", {"expect-window"}},
        {"wait-for-windows", {"wait-for-window"}},
        {"wait-fo", {"wait-for"}},
        {"dobule-clik", {"double-click"}},
        {"clck", {"click"}},
        {"zebra", {}},
        {"", {}},
    };
    // "dobule-clik" needs two edits, a swap and an added "c", and is still matched, while "zebra"
    // and the empty word get an empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(host::nearestScenarioWords(c.word, steps, 3), c.nearest);
    }
    // Ties keep their order; at most as many as asked for.
    EXPECT_EQ(host::nearestScenarioWords("hat", {"cat", "bat", "rat"}, 2), (std::vector<std::string>{"cat", "bat"}));
}

} // namespace
} // namespace hosttest
