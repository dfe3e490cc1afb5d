#pragma once
// KLSysEmojiMgr: the system emoji table of the emoji picker. It answers
// whether a piece of text is one emoji that the system's colour emoji face
// draws. Held by the emoji window controller; main thread only.

#include "ns/Object.h"

#include <string_view>

class KLSysEmojiMgr : public ns::Object {
public:
    // Whether the text is one glyph of the emoji face (a joined sequence, a
    // flag or a skin-toned emoji counts as one); NO for empty text and
    // while the face is not installed.
    bool isInEmojiFont(std::string_view text) const;
};
