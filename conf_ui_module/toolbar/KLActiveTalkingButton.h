#pragma once
// KLActiveTalkingButton: a button of the status row that can name the
// participant who is talking: while `isTalking` its title is drawn as a
// bold name followed by " is talking ..." in the normal weight, cut in the
// middle when the button is too narrow. The status-button container uses
// two as banners over the video (the no-video participants' count and the
// speaker off the gallery page). Changing isTalking or the talking id does
// not redraw by itself: callers set the title or the size afterwards.
// Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

#include "ns/Value.h"

#include <cstdint>
#include <string>

namespace ns {
class AttributedString;
} // namespace ns

class KLActiveTalkingButton : public KLButton {
public:
    // The text that follows the name while talking, a localised key.
    static constexpr const char* kIsTalkingKey = "is talking ...";

    // Makes the name's (bold 12, white) and the rest's (12, white) text
    // attributes.
    explicit KLActiveTalkingButton(ns::Rect frame = {});

    // --- Talking state ---------------------------------------------------------
    bool isTalking() const { return isTalking_; }
    void setIsTalking(bool talking) { isTalking_ = talking; }
    int32_t talkingUserId() const { return talkingUserId_; }
    void setTalkingUserId(int32_t userId) { talkingUserId_ = userId; }

    // --- Content -----------------------------------------------------------------
    // Null unless talking with a title: the title in the name attributes,
    // then, when "is talking ..." has a localised text, a space and that
    // text; aligned as the button is and truncated in the middle.
    ns::Ref<ns::AttributedString> getAttributeDisplayString() const;
    // While talking the display string's width rounded up; else the base's.
    double getTitleStringWidth() const override;
    // The room between the title and an image at its right.
    double centerMargin() const { return centerMargin_; }
    void setCenterMargin(double margin) { centerMargin_ = margin; }
    // The title, the centre margin and the image when it is drawn at the
    // right; a button without an image position draws no image.
    void widthToFit() override;

    // --- Drawing -----------------------------------------------------------------
    // The background, then the title alone (no image position) or the title
    // with the image at its right (image position right).
    void drawRect(ns::Rect dirtyRect) override;

    // Releases the text attributes, then the tracking (the base's clean-up).
    void cleanUp();

    // While talking a screen reader (and the window's dump) reads the
    // whole line, name and "is talking ...".
    std::string accessibilityLabel() const override;

protected:
    std::string displayedValueForDump() const override;
    void drawRectWithTitleOnly();
    void drawRectWithImageRight();

private:
    // The string drawn: the talking text, else the plain title in the
    // button's font, title colour and alignment; null without a title.
    ns::Ref<ns::AttributedString> stringToDraw() const;
    ns::Ref<ns::AttributedString> plainTitleString() const;
    // A paragraph of the button's alignment that truncates in the middle.
    ns::Value truncatingParagraph() const;

    bool isTalking_ = false;
    int32_t talkingUserId_ = 0;
    double centerMargin_ = 0;
    ns::Dict talkingNameAttribute_;
    ns::Dict normalTextAttribute_;
};
