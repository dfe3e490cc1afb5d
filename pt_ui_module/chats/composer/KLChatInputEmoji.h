#pragma once
// How emoji reach the chat input views' text (both families, through
// KLChatInputEditing): picked in the picker, typed as a shortcode between
// colons or as one of the four emoticons (":)", ":(", ":D", ":P"), or
// arriving as the private code of a built-in image emoji (U+100000 + index)
// in pasted or restored text. Unicode emoji go in as plain characters;
// built-in image emoji become KLPTEmojiCell attachments. Main thread only.

#include "chats/KLEmojiUnicodeData.h"

#include "ns/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ns {
class TextView;
class Image;
}

namespace chat_input {

// How a family writes its emoji: the composer's view keeps the parse flag
// while its change is refused and takes the pictures of the built-in emoji
// from the common resources; the message editor's clears the flag once it
// tried and takes them from the bundle helper.
enum class EmojiFamily { Composer, Editor };

// How long after a text change its emoji are parsed.
inline constexpr double kEmojiParseDelay = 0.1;
// The first private code (built-in emoji 0); index i is U+100000 + i.
inline constexpr char32_t kFirstEmojiCode = 0x100000;

// The shortcode dictionary of the picker's system emoji tables; null while
// they cannot be reached (no picker, no manager, cleaned up).
std::shared_ptr<const KLEmojiUnicodeData::KeyToEmojiDict> pickerKey2EmojiDict();
// The system emoji tables the text views use; null as above.
KLEmojiUnicodeData* pickerEmojiUnicodeData();
// The longest shortcode a typed one is compared with (aliases included).
size_t longestShortcode(const KLEmojiUnicodeData::KeyToEmojiDict& dict);

// A picked emoji: {"isFromUnicode": YES, "UnicodeEmoji"} goes in as text;
// {"image", "name", "index"} as a built-in emoji cell marked as from the
// panel, over the first selected range; the selection scrolls into view.
// Nothing when a key is missing.
void addEmoji(ns::TextView& view, const ns::Dict& emoji);
// The string over the first selected range, scrolled into view; nothing
// for an empty string.
void addUnicodeEmoji(ns::TextView& view, const std::string& emoji);

// What a parse leaves of the view's parse flag.
enum class ParseFlag { Keep, Clear };
// A shortcode closed by ":" at the caret, or an emoticon just typed,
// becomes its emoji as plain text (through the aliases and in the stored
// skin tone). Looks back no further than the longest shortcode and its
// two colons, save for the rare check whether the text holds a colon.
ParseFlag parseEmoji(ns::TextView& view, const KLEmojiUnicodeData::KeyToEmojiDict* dict, size_t longestKey,
                     EmojiFamily family);
// Every private code becomes its built-in emoji cell, in one editing batch
// with one change notice: the text is walked once, left to right, and a
// replacement the text system refuses is left as it is. How many were
// replaced.
size_t parseEmojiUsingEmojiCode(ns::TextView& view, EmojiFamily family);
// The built-in emoji cell just before the first selected range that was
// not picked from the panel (one restored with a draft): its place and
// shortcode; nil otherwise.
std::optional<std::pair<size_t, std::string>> typedEmojiCellBeforeCaret(const ns::TextView& view);
// The picture of built-in emoji i as the family takes it; null when missing.
ns::Ref<ns::Image> builtInEmojiImage(uint32_t index, EmojiFamily family);

} // namespace chat_input
