#pragma once
// KXChatInfoBackgroundView: the message pane of the chat. White; while the
// host has disabled attendee chat (isShowTip, set by the controller) a
// yellow band along its top says so, on one line or two as the width
// allows. While the pointer is over it, message headers show their date and
// time. Owned by the chat's split view; the transcript it frames is kept.

#include "KCommonUI/KLTrackingViewOutSide.h"

class KLChatTextView;

// The notice of the band, as the string table knows it.
inline constexpr const char kKXChatHostDisabledAttendeeChat[] = "The host has disabled attendee chat.";

class KXChatInfoBackgroundView : public KLTrackingViewOutSide {
public:
    static constexpr double kBandHeight = 40;

    explicit KXChatInfoBackgroundView(ns::Rect frame = {}) : KLTrackingViewOutSide(frame) {}

    KLChatTextView* textView() const { return textView_.get(); }
    void setTextView(ns::Ref<KLChatTextView> textView) { textView_ = std::move(textView); }
    bool isShowTip() const { return showTip_; }
    void setIsShowTip(bool show);
    // Where the notice goes for the current width: one line when it fits.
    ns::Rect noticeRect() const;

    void drawRect(ns::Rect dirtyRect) override;
    void setHovered(bool hovered) override;
    std::string className() const override { return "KXChatInfoBackgroundView"; }

private:
    ns::Ref<KLChatTextView> textView_;
    bool showTip_ = false;
};
