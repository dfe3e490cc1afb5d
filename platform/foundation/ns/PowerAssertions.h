#pragma once
// PowerAssertions: the system's power assertions, which keep the display or
// the machine awake while held. Each creation answers a fresh non-zero
// identifier; releasing an identifier that is not held fails and changes
// nothing. Held assertions are process-wide, listed in creation order, so a
// caller that forgets to release one is visible.

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

// The assertion type that keeps the display from sleeping, and the level
// that turns an assertion on.
extern const char* const NoDisplaySleepAssertionType;
constexpr uint32_t PowerAssertionLevelOn = 255;

class PowerAssertions {
public:
    struct Held {
        uint32_t identifier;
        std::string type;
        uint32_t level;
        std::string name;
    };

    // Takes an assertion; 0 for an empty type (nothing is taken).
    static uint32_t create(const std::string& type, uint32_t level, const std::string& name);
    // Gives it up; false when the identifier is not held.
    static bool release(uint32_t identifier);
    static std::vector<Held> held();
    static void resetForTesting();
};

} // namespace ns
