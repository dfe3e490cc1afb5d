/*
 * Lays out two read-only labels side by side in a menu row and recolours them as the row's state
 * changes. create() is the way to a usable row: the constructor makes no labels, and the setters
 * use them without a null check. The labels themselves hold the texts, while two flags hold the
 * clean and selected states; both flag setters end in updateColors(), which works out the two
 * colours afresh.
 */
#include "home/KLHistoryMenuItemView.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

namespace {

constexpr uint32_t kHistoryNameColor = 0x39394D;
constexpr uint32_t kHistoryIdColor = 0x414155;
constexpr uint32_t kHistoryCleanColor = 0x0F7BFF;

ns::Ref<ns::TextField> makeRowLabel(ns::Ref<ns::Font> font, ns::TextAlignment alignment)
{
    auto label = ns::TextField::labelWithString("");
    label->setFont(std::move(font));
    label->setAlignment(alignment);
    label->setBordered(false);
    label->setEditable(false);
    label->setSelectable(false);
    label->setDrawsBackground(false);
    label->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    return label;
}

} // namespace

KLHistoryMenuItemView::KLHistoryMenuItemView(ns::Rect frame) : ns::View(frame) {}

ns::Ref<KLHistoryMenuItemView> KLHistoryMenuItemView::create(ns::Rect frame)
{
    auto row = ns::make<KLHistoryMenuItemView>(frame);
    row->setupLabels();
    return row;
}

void KLHistoryMenuItemView::setupLabels()
{
    const ns::Rect frame = this->frame();
    meetingNameTextField_ = makeRowLabel(ns::Font::boldSystemFont(13), ns::TextAlignment::Left);
    meetingNameTextField_->setContentCompressionResistancePriority(250, ns::LayoutConstraintOrientation::Horizontal);
    meetingIdTextField_ = makeRowLabel(ns::Font::systemFont(13), ns::TextAlignment::Right);
    // For a 300 by 28 row, half is 150 and y is 5.5. The name runs from 16 to 150; the ID starts
    // at 154, is 136 wide and ends at 290, which leaves 10 points at the right.
    const double half = frame.size.width / 2;
    const double labelHeight = 17;
    const double y = (frame.size.height - labelHeight) / 2;
    meetingNameTextField_->setFrame(ns::Rect(16, y, half - 16, labelHeight));
    meetingIdTextField_->setFrame(ns::Rect(half + 20 - 16, y, half - 20 - 10 + 16, labelHeight));
    meetingNameTextField_->setIdentifier("meetingNameTextField");
    meetingIdTextField_->setIdentifier("meetingIdTextField");
    addSubview(meetingNameTextField_);
    addSubview(meetingIdTextField_);
    updateColors();
}

void KLHistoryMenuItemView::setMeetingName(const std::optional<std::string>& name)
{
    meetingNameTextField_->setStringValue(name.value_or(std::string()));
}

void KLHistoryMenuItemView::setMeetingId(const std::optional<std::string>& meetingId)
{
    meetingIdTextField_->setStringValue(meetingId.value_or(std::string()));
}

std::string KLHistoryMenuItemView::meetingId() const
{
    return meetingIdTextField_->stringValue();
}

void KLHistoryMenuItemView::setIsClean(bool clean)
{
    isClean_ = clean;
    // The ID is hidden, not emptied: meetingId() still returns it, while accessibilityLabel()
    // leaves it out.
    meetingIdTextField_->setHidden(clean);
    updateColors();
}

void KLHistoryMenuItemView::setSelected(bool selected)
{
    selected_ = selected;
    updateColors();
}

void KLHistoryMenuItemView::updateColors()
{
    // Selection wins over the clean colour. Since isClean_ is kept apart, deselecting a clean row
    // brings its own colour back.
    if (selected_) {
        meetingNameTextField_->setTextColor(ns::Color::white());
        meetingIdTextField_->setTextColor(ns::Color::white());
        return;
    }
    meetingNameTextField_->setTextColor(ns::Color::fromHex(isClean_ ? kHistoryCleanColor : kHistoryNameColor));
    meetingIdTextField_->setTextColor(ns::Color::fromHex(kHistoryIdColor));
}

std::string KLHistoryMenuItemView::accessibilityLabel() const
{
    std::string label;
    if (!meetingNameTextField_->isHidden())
        label = meetingNameTextField_->stringValue();
    if (!meetingIdTextField_->isHidden()) {
        // The space goes in only after a non-empty name: "Standup" and "123" give "Standup 123",
        // and an empty name gives "123".
        if (!label.empty())
            label += " ";
        label += meetingIdTextField_->stringValue();
    }
    return label;
}
