#pragma once
// KLSysEmojiMgr: the system emoji side of the emoji picker. It owns the
// emoji tables (KLEmojiUnicodeData), made when the manager is made and
// cleaned up with it (the favourites are saved then), and keeps the
// module's skin tone: read from the user defaults when it is made, stored
// there whenever a tone is chosen. It also answers whether a piece of text
// is one emoji that the system's colour emoji face draws. Held by the
// emoji window controller; main thread only.

#include "ns/Object.h"

#include <string_view>

class KLEmojiUnicodeData;

class KLSysEmojiMgr : public ns::Object {
public:
    // Builds the tables, loads the favourites, takes the stored tone and
    // follows tone changes.
    KLSysEmojiMgr();
    ~KLSysEmojiMgr() override;
    // Stops following tone changes and cleans up the tables (saving the
    // favourites). Safe to call more than once.
    void cleanUp();

    // The tables; nil after clean-up.
    KLEmojiUnicodeData* emojiUnicodeData() const { return emojiUnicodeData_.get(); }

    // Whether the text is one glyph of the emoji face (a joined sequence, a
    // flag or a skin-toned emoji counts as one); NO for empty text and
    // while the face is not installed.
    bool isInEmojiFont(std::string_view text) const;

private:
    // A tone was chosen: it becomes the stored one.
    void skinToneChanged();

    ns::Ref<KLEmojiUnicodeData> emojiUnicodeData_;
};
