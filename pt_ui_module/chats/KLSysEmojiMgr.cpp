#include "chats/KLSysEmojiMgr.h"

#include "ns/Font.h"
#include "ns/String.h"

bool KLSysEmojiMgr::isInEmojiFont(std::string_view text) const
{
    if (text.empty() || !ns::str::isValidUtf8(text))
        return false;
    const ns::Ref<ns::Font> face = ns::Font::emojiFont(0);
    return face && ns::Font::glyphCountOfString(text) == 1 && face->hasGlyphsForString(ns::str::toUtf16(text));
}
