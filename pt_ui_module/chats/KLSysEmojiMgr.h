#pragma once
// KLSysEmojiMgr: the system emoji side of the emoji picker. It owns the
// emoji tables (KLEmojiUnicodeData), made when the manager is made and
// cleaned up with it (the favourites are saved then), and keeps the
// module's skin tone: read from the user defaults when it is made, stored
// there whenever a tone is chosen. It also answers whether a piece of text
// is one emoji that the system's colour emoji face draws. Held by the
// emoji window controller; main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>
#include <string_view>

class KLEmojiUnicodeData;
namespace ns {
class View;
}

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

    // --- The picker's system emoji page ---------------------------------------------------
    // Least form: a plain view of that frame; the emoji view with its search, categories and grid comes later.
    ns::Ref<ns::View> getUnicodeEmojiView(ns::Rect frame);
    // Least form: the page has no emoji view to reload yet.
    void reloadSysEmojiData();
    // Least form: the page has no scroll position or search to reset yet.
    void resetEmojiView();
    // Least form: the page has no search field to focus yet.
    void makeSearchFiledFirstResponder();
    // The user chose this entry (a grid click or Space): its emoji of the
    // current tone goes to the picker, the entry becomes the newest favourite.
    // Least form: the emoji goes to the picker; the favourites are not kept yet.
    void clickedItem(const std::string& entry);

private:
    // A tone was chosen: it becomes the stored one.
    void skinToneChanged();

    ns::Ref<KLEmojiUnicodeData> emojiUnicodeData_;
};
