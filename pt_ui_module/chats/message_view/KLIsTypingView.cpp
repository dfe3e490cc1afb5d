/*
 * Keeps one text label and refills it with a localized sentence around a person's name. Naming the
 * person builds the label first if needed, so either entry point may come first.
 */
#include "chats/message_view/KLIsTypingView.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {

constexpr uint32_t kIsTypingTextHex = 0x747487;
constexpr double kIsTypingFontSize = 11;

} // namespace

void KLIsTypingView::viewWillLoad()
{
    // setName comes through here each time; this check keeps it from adding a second label.
    if (text_)
        return;
    const ns::Rect frame = bounds();
    text_ = ns::TextField::labelWithString("");
    text_->setIdentifier("typingText");
    text_->setFont(ns::Font::systemFont(kIsTypingFontSize));
    text_->setTextColor(NSColorFromHex(kIsTypingTextHex));
    // A 300-point view gives the label 268; one under 32 gives 0, not a negative width.
    text_->setFrame(ns::Rect{kTextLeft, 0, std::max(0.0, frame.size.width - 2 * kTextLeft), kHeight});
    text_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    addSubview(text_);
}

void KLIsTypingView::setName(const std::string& name)
{
    name_ = name;
    viewWillLoad();
    // The name is an argument, never part of the format.
    text_->setStringValue(ns::str::formatv(KXBundleHelper::localizedString(kTypingKey), name));
    setNeedsDisplay(true);
}
