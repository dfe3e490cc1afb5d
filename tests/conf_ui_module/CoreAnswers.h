#pragma once
// Answers of the simulated meeting core that a table case sets: interface
// (as the recorder names it), slot and value, base 0.

#include "simcore/SimCore.h"

#include "ns/Value.h"

#include <vector>

namespace confuitest {

struct CoreAnswer {
    const char* interface;
    int slot;
    ns::Value value;
};

inline void applyAnswers(simcore::SimCore& core, const std::vector<CoreAnswer>& answers)
{
    for (const CoreAnswer& answer : answers)
        core.setAnswer(answer.interface, 0, answer.slot, answer.value);
}

} // namespace confuitest
