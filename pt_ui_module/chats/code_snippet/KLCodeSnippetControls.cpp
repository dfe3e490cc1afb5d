/*
 * Builds the two controls with an empty frame and returns them to the caller, who has to place
 * them; identifiers and the check box title come in as arguments, while font, colour and
 * truncation are fixed here.
 */
#include "chats/code_snippet/KLCodeSnippetControls.h"

#include "main_window/widgets/KLAutoShowToolTipTextField.h"

#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/Font.h"

namespace {

constexpr uint32_t kSnippetWrapTextColor = 0x232333;

} // namespace

ns::Ref<KLAutoShowToolTipTextField> makeCodeSnippetHeading(const char* identifier)
{
    auto heading = ns::make<KLAutoShowToolTipTextField>(ns::Rect{});
    heading->setIdentifier(identifier);
    // Without editing, border, bezel and background the text field looks like a plain label.
    heading->setEditable(false);
    heading->setBordered(false);
    heading->setBezeled(false);
    heading->setDrawsBackground(false);
    heading->setTextColor(ns::Color::black());
    heading->setFont(ns::Font::boldSystemFont(24));
    heading->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    return heading;
}

ns::Ref<KLCheckButton> makeCodeSnippetWrapButton(const char* identifier, const std::string& title)
{
    auto wrap = ns::make<KLCheckButton>(ns::Rect{});
    wrap->setIdentifier(identifier);
    wrap->setTitle(title);
    wrap->setFont(ns::Font::systemFont(13));
    wrap->setContentTintColor(NSColorFromHex(kSnippetWrapTextColor));
    wrap->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    // Checked from the start, so a view that builds its text layout from this state begins with
    // wrapping on.
    wrap->setState(1);
    return wrap;
}
