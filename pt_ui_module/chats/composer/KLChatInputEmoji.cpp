#include "chats/composer/KLChatInputEmoji.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSysEmojiMgr.h"
#include "chats/composer/KLChatInputEditing.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t kColon = u':';
// The aliases the typed text is also compared with (":tongue_out:" is the longest).
constexpr size_t kLongestAlias = 12;

ns::Ref<ns::AttributedString> emojiCellText(const ns::Ref<ns::Image>& image, std::string name, uint32_t index)
{
    auto cell = ns::make<KLPTEmojiCell>();
    cell->setImage(image);
    cell->setName(std::move(name));
    cell->setIndex(index);
    cell->setAddByPanel(true);
    cell->setIsSmallSize(true);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    return ns::AttributedString::withAttachment(attachment);
}

std::string unitsText(const std::u16string& units, size_t from, size_t length)
{
    return ns::str::fromUtf16(std::u16string_view(units).substr(from, length));
}

const std::string* lookUp(const KLEmojiUnicodeData::KeyToEmojiDict* dict, std::string_view key)
{
    if (!dict)
        return nullptr;
    const auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

// The stored tone, 0 (none) for anything outside 1-5.
int storedSkinTone()
{
    const int64_t tone = ns::UserDefaults::standardUserDefaults()->integerForKey(KLSkinTone::kSkinToneDefaultsKey);
    return tone >= 1 && tone <= KLSkinTone::kMaxSkinTone ? int(tone) : 0;
}

// Writes the emoji over the range as plain text; the composer keeps its
// flag while the change is refused, the editor clears it once it tried.
chat_input::ParseFlag replaceWithEmoji(ns::TextView& view, ns::Range range, const std::string& emoji,
                                       chat_input::EmojiFamily family)
{
    const bool made = chat_input::changeText(view, range, ns::AttributedString(emoji));
    if (family == chat_input::EmojiFamily::Composer && !made)
        return chat_input::ParseFlag::Keep;
    return chat_input::ParseFlag::Clear;
}

bool onlySpaces(std::u16string_view word)
{
    return std::all_of(word.begin(), word.end(), [](char16_t c) { return c == u' '; });
}

} // namespace

namespace chat_input {

KLEmojiUnicodeData* pickerEmojiUnicodeData()
{
    KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    KLSysEmojiMgr* sys = picker ? picker->sysEmojiMgr() : nullptr;
    return sys ? sys->emojiUnicodeData() : nullptr;
}

std::shared_ptr<const KLEmojiUnicodeData::KeyToEmojiDict> pickerKey2EmojiDict()
{
    KLEmojiUnicodeData* data = pickerEmojiUnicodeData();
    return data ? data->key2EmojiDict() : nullptr;
}

size_t longestShortcode(const KLEmojiUnicodeData::KeyToEmojiDict& dict)
{
    size_t longest = kLongestAlias;
    for (const auto& entry : dict)
        longest = std::max(longest, ns::str::utf16Length(entry.first));
    return longest;
}

void addUnicodeEmoji(ns::TextView& view, const std::string& emoji)
{
    if (emoji.empty())
        return;
    auto protect = ns::protect(&view);
    changeText(view, view.selectedRange(), ns::AttributedString(emoji, view.typingAttributes()));
    view.scrollRangeToVisible(view.selectedRange());
}

void addEmoji(ns::TextView& view, const ns::Dict& emoji)
{
    if (ns::valueFor(emoji, "isFromUnicode").toBool()) {
        addUnicodeEmoji(view, ns::valueFor(emoji, "UnicodeEmoji").toString());
        return;
    }
    const ns::Value& image = ns::valueFor(emoji, "image");
    const ns::Value& name = ns::valueFor(emoji, "name");
    const ns::Value& index = ns::valueFor(emoji, "index");
    if (image.isNil() || name.isNil() || index.isNil())
        return;
    auto protect = ns::protect(&view);
    if (!view.selectedRanges().empty())
        changeText(view, view.selectedRange(),
                   *emojiCellText(image.objectAs<ns::Image>(), name.toString(), uint32_t(index.toInt64())));
    view.scrollRangeToVisible(view.selectedRange());
}

ParseFlag parseEmoji(ns::TextView& view, const KLEmojiUnicodeData::KeyToEmojiDict* dict, size_t longestKey,
                     EmojiFamily family)
{
    auto protect = ns::protect(&view);
    const std::u16string& units = view.textStorage().utf16();
    const size_t length = units.size();
    const ns::Range selected = view.selectedRange();
    const size_t caret = selected.location == ns::NotFound ? length : std::min(selected.location, length);
    // The two colons nearest before the caret, looked for only as far back
    // as a shortcode and its colons reach.
    const size_t windowStart = caret > longestKey + 2 ? caret - longestKey - 2 : 0;
    size_t lastColon = ns::NotFound;
    size_t colonBefore = ns::NotFound;
    for (size_t i = caret; i > windowStart; --i) {
        if (units[i - 1] != kColon)
            continue;
        if (lastColon == ns::NotFound) {
            lastColon = i - 1;
            continue;
        }
        colonBefore = i - 1;
        break;
    }
    if (lastColon == ns::NotFound && units.find(kColon) == std::u16string::npos)
        return ParseFlag::Clear;
    // One colon, at the very end: the shortcode is still being typed.
    if (length != 0 && units[length - 1] == kColon && colonBefore == ns::NotFound
        && units.find(kColon) == length - 1)
        return ParseFlag::Keep;
    if (selected.location == ns::NotFound || selected.location < 2 || selected.location > length)
        return ParseFlag::Keep;

    // An emoticon: ":" and one of the four characters just before the caret.
    const char16_t typed = units[caret - 1];
    if (typed != kColon && units[caret - 2] == kColon) {
        const std::string character = unitsText(units, caret - 1, 1);
        if (!KLEmojiUnicodeData::contains1CharacterEmojiStr(character))
            return ParseFlag::Keep;
        const std::string* emoji = lookUp(dict, KLEmojiUnicodeData::tryReplaceCusEmojiWithSystemEmoji(character));
        if (!emoji)
            return ParseFlag::Keep;
        return replaceWithEmoji(view, ns::Range{caret - 2, 2}, *emoji, family);
    }

    // A shortcode: every one is a word between two colons, so only a caret
    // right after the closing colon can end one.
    if (colonBefore == ns::NotFound || lastColon != caret - 1)
        return ParseFlag::Keep;
    const std::u16string_view word = std::u16string_view(units).substr(colonBefore + 1, lastColon - colonBefore - 1);
    if (word.empty() || onlySpaces(word))
        return ParseFlag::Keep;
    const ns::Range candidate{colonBefore, word.size() + 2};
    std::string key = unitsText(units, candidate.location, candidate.length);
    const std::string* emoji = lookUp(dict, key);
    if (!emoji) {
        key = KLEmojiUnicodeData::tryReplaceCusEmojiWithSystemEmoji(key);
        emoji = lookUp(dict, key);
    }
    if (!emoji)
        return ParseFlag::Keep;
    if (const int tone = storedSkinTone(); tone != 0) {
        if (const std::string* toned = lookUp(dict, KLEmojiUnicodeData::toneShortcode(key, tone)))
            emoji = toned;
    }
    const std::string chosen = *emoji;
    return replaceWithEmoji(view, candidate, chosen, family);
}

std::optional<std::pair<size_t, std::string>> typedEmojiCellBeforeCaret(const ns::TextView& view)
{
    const ns::Range selected = view.selectedRange();
    const ns::TextStorage& storage = view.textStorage();
    if (selected.location == ns::NotFound || selected.location == 0 || selected.location > storage.length())
        return std::nullopt;
    const size_t at = selected.location - 1;
    if (storage.utf16()[at] != ns::AttachmentCharacter)
        return std::nullopt;
    auto attachment = storage.attributeAt(ns::AttachmentAttributeName, at).objectAs<ns::TextAttachment>();
    auto cell = attachment ? std::dynamic_pointer_cast<KLPTEmojiCell>(attachment->attachmentCell()) : nullptr;
    if (!cell || cell->addByPanel())
        return std::nullopt;
    return std::pair{at, cell->name()};
}

ns::Ref<ns::Image> builtInEmojiImage(uint32_t index, EmojiFamily family)
{
    const char* name = KLNewCommonAPI::builtInEmojiImageName(index);
    if (!name)
        return nullptr;
    return family == EmojiFamily::Composer ? kl_string::resourceImage(name) : KXBundleHelper::getImageByName(name);
}

size_t parseEmojiUsingEmojiCode(ns::TextView& view, EmojiFamily family)
{
    auto protect = ns::protect(&view);
    ns::TextStorage& storage = view.textStorage();
    const std::u16string units = storage.utf16();
    // The pictures of the twenty codes, looked up once per pass as they are met.
    std::array<ns::Ref<ns::Image>, KLNewCommonAPI::kBuiltInEmojiCount> images;
    std::array<bool, KLNewCommonAPI::kBuiltInEmojiCount> looked{};
    // One walk, left to right; each replacement is asked for where it
    // stands once the earlier ones are made, and a refused one is stepped
    // over, so the pass always ends. The new text of the span from the
    // first to the last replaced code goes in as one change of the storage
    // (per-code changes would move the rest of the text each time).
    ns::AttributedString rebuilt;
    size_t spanStart = ns::NotFound;
    size_t copiedTo = 0;
    size_t replaced = 0;
    for (size_t at = 0; at + 1 < units.size();) {
        const char16_t high = units[at];
        const char16_t low = units[at + 1];
        const bool pair = high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF;
        const char32_t code = pair ? 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00) : 0;
        if (code < kFirstEmojiCode || code >= kFirstEmojiCode + KLNewCommonAPI::kBuiltInEmojiCount) {
            at += pair ? 2 : 1;
            continue;
        }
        const uint32_t index = code - kFirstEmojiCode;
        if (!looked[index]) {
            looked[index] = true;
            images[index] = builtInEmojiImage(index, family);
        }
        // The composer leaves a code whose picture is missing as it is.
        if (!images[index] && family == EmojiFamily::Composer) {
            at += 2;
            continue;
        }
        ns::Ref<ns::AttributedString> cell =
            emojiCellText(images[index], KLNewCommonAPI::builtInEmojiShortcode(index), index);
        if (!view.shouldChangeTextInRange(ns::Range{at - replaced, 2}, cell->string())) {
            at += 2;
            continue;
        }
        // Whoever was asked changed the text itself: what was read no longer holds.
        if (storage.length() != units.size())
            return 0;
        if (spanStart == ns::NotFound)
            spanStart = copiedTo = at;
        if (at > copiedTo)
            rebuilt.append(*storage.attributedSubstring(ns::Range{copiedTo, at - copiedTo}));
        rebuilt.append(*cell);
        copiedTo = at + 2;
        ++replaced;
        at += 2;
    }
    if (!replaced)
        return 0;
    storage.beginEditing();
    storage.replaceCharacters(ns::Range{spanStart, copiedTo - spanStart}, rebuilt);
    storage.endEditing();
    view.didChangeText();
    return replaced;
}

} // namespace chat_input
