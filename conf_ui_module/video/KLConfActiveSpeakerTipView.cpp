/*
 * Draws one line of text with the active speaker's name. The constructor builds the text
 * attributes once, updateSpeakerName composes the string in speakerName_, and drawRect paints that
 * stored string. The name is looked up only in updateSpeakerName, so the owner has to call it
 * after the speaker changes.
 */
#include "video/KLConfActiveSpeakerTipView.h"

#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"

namespace {

constexpr const char kSpeakerTipPrefix[] = "Talking: ";
constexpr double kSpeakerTipFontSize = 12;
constexpr double kSpeakerTipTextX = 2;

} // namespace

KLConfActiveSpeakerTipView::KLConfActiveSpeakerTipView(ns::Rect frame) : ns::View(frame)
{
    prepareAttributes();
}

void KLConfActiveSpeakerTipView::prepareAttributes()
{
    ns::Ref<ns::Font> font = ns::Font::named("Lucida Grande", kSpeakerTipFontSize);
    // The style is copied because defaultStyle is shared and must not be changed.
    auto paragraph = ns::ParagraphStyle::defaultStyle()->copy();
    paragraph->alignment = ns::TextAlignment::Left;
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
    attributes_ = ns::Dict{{ns::FontAttributeName, ns::Value(std::move(font))},
                           {ns::ForegroundColorAttributeName, ns::Value(ns::Color::calibratedRGB(0.9, 0.9, 0.9))},
                           {ns::ParagraphStyleAttributeName, ns::Value(std::move(paragraph))}};
}

void KLConfActiveSpeakerTipView::updateSpeakerName()
{
    const std::string prefix = KXBundleHelper::localizedString(kSpeakerTipPrefix);
    const std::string name = KXConfHelper::sharedConfHelper()->getActiveSpeackName();
    if (name.empty()) {
        speakerName_ = prefix;
        return;
    }
    speakerName_ = prefix + name;
    setNeedsDisplay(true);
}

void KLConfActiveSpeakerTipView::cleanup()
{
    // speakerName_ stays; only the attributes, with the font and colour they hold, are released.
    attributes_ = {};
}

void KLConfActiveSpeakerTipView::drawRect(ns::Rect)
{
    const ns::AttributedString text(speakerName_, attributes_);
    // The measured height centres the line: text 14 high in a view 20 high starts at y = 3.
    const double h = text.size().height;
    const ns::Rect b = bounds();
    text.drawInRect(ns::Rect(kSpeakerTipTextX, (b.size.height - h) / 2, b.size.width, h));
}

std::string KLConfActiveSpeakerTipView::dumpSummary() const
{
    return "text=\"" + speakerName_ + "\"";
}
