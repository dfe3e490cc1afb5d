#pragma once
// Caret and word boundaries in UTF-16 text, found with ICU's break
// iterators so that a caret never lands inside a user-perceived character
// (a surrogate pair, a base with its combining marks, a joined emoji
// sequence) and word moves follow the Unicode word rules. Indices count
// UTF-16 units and are clamped to the text. Only the text around the index
// is examined; no call scans the whole text.

#include <cstddef>
#include <string>
#include <vector>

namespace ns::text_boundary {

// The character boundary after index (the text's length at the end).
size_t nextCharacter(const std::u16string& text, size_t index);
// The end of every character of the text, in order (the last is its
// length), found in one pass: walking a whole text with nextCharacter
// costs a look around each index.
std::vector<size_t> characterEnds(const std::u16string& text);
// The character boundary before index (0 at the start).
size_t previousCharacter(const std::u16string& text, size_t index);
// The end of the word at or after index: non-word text (spaces,
// punctuation) is skipped first. The text's length when no word follows.
size_t nextWordEnd(const std::u16string& text, size_t index);
// The start of the word before index, skipping non-word text first; 0 when
// no word precedes.
size_t previousWordStart(const std::u16string& text, size_t index);
// The word (or run of non-word text) holding index, as a double click
// selects it: [start, end).
void wordRangeAt(const std::u16string& text, size_t index, size_t& start, size_t& end);

} // namespace ns::text_boundary
