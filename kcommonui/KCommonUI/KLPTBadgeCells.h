#pragma once
// Badges of a message's name line: KLPTAppIconCell marks a bot's name as an
// app's ("APP", white on grey in a rounded box), KLPTVisableToYouCell says
// that only the reader sees the message ("Only visible to you", grey). Both
// are text attachment cells of fixed size drawn from their text. Owned by
// their attachment; main thread only.

#include "ns/AttributedString.h"

#include <string>

// What both badges share: a short text in a small font, drawn inside the
// cell's frame.
class KLPTBadgeTextCell : public ns::TextAttachmentCell {
public:
    static constexpr double kFontSize = 10;
    static constexpr double kHeight = 14;
    ns::Size cellSize() const override;
    ns::Point cellBaselineOffset() const override { return {0, -3}; }
    // The badge's text, localised.
    virtual std::string badgeText() const = 0;

protected:
    ns::Ref<ns::AttributedString> badgeString(uint32_t colorHex) const;
    virtual double horizontalPadding() const { return 0; }
};

class KLPTAppIconCell : public KLPTBadgeTextCell {
public:
    static constexpr uint32_t kFillHex = 0x8E8EA0;
    static constexpr double kRadius = 3;
    std::string badgeText() const override;
    void drawWithFrame(const ns::Rect& frame) const override;

protected:
    double horizontalPadding() const override { return 4; }
};

class KLPTVisableToYouCell : public KLPTBadgeTextCell {
public:
    static constexpr uint32_t kTextHex = 0x747487;
    std::string badgeText() const override;
    void drawWithFrame(const ns::Rect& frame) const override;
};
