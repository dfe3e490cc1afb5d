#pragma once
// KLPTTimedChatSperatorCell: the attachment cell of a retention notice: a
// clock icon, the notice's text and a question mark on one line. A click on
// the question mark calls the click handler with the clicked point (in the
// window's coordinates), which usually opens a tool tip about the setting;
// a click elsewhere on the cell is not taken. Owned by its attachment; main
// thread only.

#include "ns/AttributedString.h"

#include <functional>
#include <string>

class KLPTTimedChatSperatorCell : public ns::TextAttachmentCell {
public:
    static constexpr double kIconSize = 14;
    static constexpr double kGap = 4;
    static constexpr double kFontSize = 12;

    using ClickQuestionMark = std::function<void(ns::Point point)>;
    void setClickQuestionMark(ClickQuestionMark handler) { clickQuestionMark_ = std::move(handler); }
    bool hasClickQuestionMark() const { return static_cast<bool>(clickQuestionMark_); }
    // The text shown next to the icon.
    void updateIconTitle(const std::string& title) { iconTitle_ = title; }
    const std::string& iconTitle() const { return iconTitle_; }

    // Icon, gap, text, gap, question mark.
    ns::Size cellSize() const override;
    // The question mark's frame within a cell frame.
    ns::Rect questionMarkRectInFrame(const ns::Rect& cellFrame) const;
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string stringValue() const override { return iconTitle_; }
    // Calls the handler when the click is on the question mark.
    bool trackMouse(ns::Event& event, const ns::Rect& cellFrame, ns::View* controlView, size_t charIndex) override;
    // A click that the message text view resolved to this cell: point in
    // the text container's coordinates of controlView (a text view that
    // shows the cell). Calls the handler when it is on the question mark.
    bool onMouseClickOnPoint(ns::Point point, ns::View* controlView);

private:
    ClickQuestionMark clickQuestionMark_;
    std::string iconTitle_;
};
