#include "video/KXConfVideoActiveFrameView.h"

#include "ns/Color.h"
#include "ns/TextField.h"

namespace {

constexpr double kPromptHeight = 20;

} // namespace

void KXConfVideoActiveFrameView::updatePromptString(const std::string& text, ns::Rect aboveRect)
{
    prompt_ = text;
    auto label = promptLabel_.lock();
    if (!label) {
        if (text.empty())
            return;
        label = ns::TextField::labelWithString(text);
        label->setTextColor(ns::Color::white(1));
        promptLabel_ = label;
        addSubview(label);
    }
    label->setStringValue(text);
    label->setHidden(text.empty());
    label->setFrame(ns::Rect(aboveRect.origin.x, aboveRect.origin.y - kPromptHeight, aboveRect.size.width,
                             kPromptHeight));
}
