#pragma once
// The words of a scenario line and the numbers in them.
//
// Words are separated by spaces and tabs. A double-quoted part keeps its
// spaces ("Sign In"); inside it \" stands for a quote, \\ for a backslash
// and \t for a tab (as a failed check shows one), and any other backslash
// is itself. Quoted and plain parts next to each other make one word, and
// "" is an empty word.
//
// Numbers are decimal: an optional minus sign, digits, and for seconds an
// optional fraction ("0.25"). The whole word must be the number: no sign
// "+", no hexadecimal, exponent, spaces or NUL character inside.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// False, with the reason, for an unterminated quote.
bool splitScenarioWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// The parts of a "/"-path of a target or a menu item ("toolbar/Participants");
// empty parts are kept.
std::vector<std::string> splitScenarioPath(const std::string& path);

// "NAME#N" (N from 1, at most three digits): true, with NAME and N; false
// for a word that has no such number.
bool splitScenarioOrdinal(const std::string& word, std::string& name, size_t& nth);

// Quotes a word so that splitScenarioWords reads it back (when it needs it).
std::string quoteScenarioWord(const std::string& word);

bool parseScenarioDecimal(const std::string& text, double& value);
bool parseScenarioInteger(const std::string& text, int64_t& value);

} // namespace host
