#pragma once
// How many text layouts the process has made: every measurement and every
// drawing of an attributed string lays it out once. Benchmarks read it to
// check that a path measures no text when nothing changed.

#include <cstdint>

namespace ns {

uint64_t textLayoutCount();

} // namespace ns
