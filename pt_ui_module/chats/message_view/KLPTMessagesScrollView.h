#pragma once
// The scroll view and clip view of a message list.
//
// KLPTMessagesScrollView turns a wheel scroll past the top of the list into
// a request for older messages (and past the bottom, where its delegate
// pages newer ones, into a request for those): the delegate says whether it
// took the request, and a taken request drops wheel events for 0.5 s, so
// one flick asks once. KLPTMessagesClipView can pin the scroll position to
// the bottom of the list (for 0.5 s after the last request, while rows
// arrive and grow) or to a fixed point; the list never scrolls sideways.
// Both are owned by their superview; main thread only.

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/ClipView.h"
#include "ns/Date.h"

#include <optional>

// What the list's controller answers to the scroll view. A delegate that
// does not page a direction says so through respondsTo…; the scroll view
// then scrolls as usual.
class KLPTMessagesScrollViewDelegate : public KLIMTrackingScrollViewDelegate {
public:
    virtual bool respondsToScrollToShowMoreMessages() const { return false; }
    // YES when a request for older messages was taken.
    virtual bool scrollToShowMoreMessages() { return false; }
    virtual bool respondsToScrolledToTheEnd() const { return false; }
    // YES when a request for newer messages was taken.
    virtual bool scrolledToTheEnd() { return false; }
};

class KLPTMessagesScrollView : public KLIMTrackingScrollView {
public:
    // Wheel events are dropped this long after a taken request.
    static constexpr double kRequestInterval = 0.5;
    // The type the message list gives its scroll view.
    static constexpr uint64_t kMessageListType = 5;

    // The constructor only sets fields: make one with create.
    explicit KLPTMessagesScrollView(ns::Rect frame = {}) : KLIMTrackingScrollView(frame) {}
    // A scroll view with its own KLPTMessagesClipView as content view.
    static ns::Ref<KLPTMessagesScrollView> create(ns::Rect frame);

    // When a request was last taken; none before the first.
    const std::optional<ns::Date>& lastTime() const { return lastTime_; }
    void setLastTime(std::optional<ns::Date> time) { lastTime_ = time; }
    // The wheel is ignored altogether.
    bool stopScroll() const { return stopScroll_; }
    void setStopScroll(bool stop) { stopScroll_ = stop; }

    void scrollWheel(ns::Event& event) override;
    std::string className() const override { return "KLPTMessagesScrollView"; }

private:
    KLPTMessagesScrollViewDelegate* messagesDelegate() const;

    std::optional<ns::Date> lastTime_;
    bool stopScroll_ = false;
};

class KLPTMessagesClipView : public ns::ClipView {
public:
    // How long the bottom stays pinned after the last request.
    static constexpr double kKeepBottomDuration = 0.5;
    static constexpr const char* kResetKeepBottomName = "resetShoulKeepBottom";

    explicit KLPTMessagesClipView(ns::Rect frame = {});
    ~KLPTMessagesClipView() override;

    bool shouldKeepBottom() const { return shouldKeepBottom_; }
    // YES pins the bottom until 0.5 s after the last YES; it scrolls there now.
    void setShouldKeepBottom(bool keep);
    void resetShoulKeepBottom();
    // Drops the pending reset and unpins: the list's controller calls it at
    // clean-up, since the view may outlive it (and the module).
    void cleanUp();
    bool shouldFixOriginPoint() const { return shouldFixOriginPoint_; }
    void setShouldFixOriginPoint(bool fix);
    ns::Point fixedOriginPoint() const { return fixedOriginPoint_; }
    void setFixedOriginPoint(ns::Point point) { fixedOriginPoint_ = point; }

    // Where a proposed scroll position may go (x is always 0).
    ns::Point constrainScrollPoint(ns::Point proposed) const;
    ns::Rect constrainBoundsRect(ns::Rect proposedBounds) const override;
    std::string className() const override { return "KLPTMessagesClipView"; }

private:
    bool shouldKeepBottom_ = false;
    bool shouldFixOriginPoint_ = false;
    ns::Point fixedOriginPoint_{0, 0};
};

// The names the session's controls go by; one implementation.
using KLChatsMessageContentScrollView = KLPTMessagesScrollView;
using KLChatsMessageContentClipView = KLPTMessagesClipView;
