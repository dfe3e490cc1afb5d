#pragma once
// KLEmojiUnicodeData: the catalogue of system emoji behind the composer's
// emoji picker and its shortcode conversion. Made by the system emoji
// manager. Main thread only.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLEmojiUnicodeData : public ns::Object {
public:
    // The tone chooser's samples, index = tone: the thumbs up alone, then
    // with each of the five modifiers.
    static const std::vector<std::string>& skinToneEmojiArray();

    std::string className() const override { return "KLEmojiUnicodeData"; }
};
