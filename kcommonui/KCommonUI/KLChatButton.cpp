/*
 * Sets up a borderless text button and sizes it to its title, leaving the painting to KLButton.
 * The size follows the title held at the time of the call, so sizeToFit is needed again after the
 * title changes.
 */
#include "KCommonUI/KLChatButton.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Font.h"

namespace {

constexpr double kKLChatButtonMargin = 6;
constexpr double kKLChatButtonFontSize = 12;
constexpr uint32_t kKLChatButtonTitle = 0x0E72ED;
constexpr uint32_t kKLChatButtonDisabledTitle = 0xB8B8C2;

} // namespace

KLChatButton::KLChatButton(ns::Rect frame) : KLButton(frame)
{
    setBordered(false);
    setFont(ns::Font::systemFont(kKLChatButtonFontSize));
    setTitleColor(NSColorFromHex(kKLChatButtonTitle));
    setDisableTitleColor(NSColorFromHex(kKLChatButtonDisabledTitle));
}

// A title 50 wide gives 50 + 2 * 6 = 62; the origin stays where it was.
void KLChatButton::sizeToFit()
{
    ns::Rect box = frame();
    box.size.width = getTitleStringWidth() + 2 * kKLChatButtonMargin;
    setFrame(box);
}

void KLChatButton::drawRect(ns::Rect)
{
    drawBackground();
    drawRectWithTitleOnly();
}
