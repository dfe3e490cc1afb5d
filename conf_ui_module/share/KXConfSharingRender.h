#pragma once
// KXConfSharingRender: makes every call on the core's share interface for
// one received share's render view: which source the view shows, its mode,
// frame rate, frame and visible part, and the picture or waiting page once
// the source reports content. Owned by its render view, which it does not
// own (cleanUp drops the reference). Each core call is skipped without the
// share interface; the render's own fields change in any case. Main thread.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

class KXConfSharingView;

class KXConfSharingRender : public ns::Object {
public:
    // The constant the core takes with every rectangle.
    static constexpr int32_t kRectFlags = 16;

    void initWithView(KXConfSharingView* view);
    // Drops the core's drawing in the view, then the view itself.
    void cleanUp();

    // --- The source shown ------------------------------------------------------------
    uint32_t userID() const { return userID_; }
    // Subscribes the view to that user's share (source 1 in single-stream
    // mode); a change of user is one subscription with the new id.
    void setUserID(uint32_t userId);
    // The view shows no share any more.
    void removeUser();
    bool everShownSharingContent() const { return everShownSharingContent_; }
    void destroyRender();

    // --- Picture or waiting page ---------------------------------------------------
    // YES: the picture when the source's content status is 1, else the
    // waiting page; NO does nothing here.
    void showSharingRender(bool show);
    // Content of that user arrived: the picture for any non-zero status.
    void onUserReceivingStatusChanged(uint32_t userId);
    void showRenderView();
    void showWaitingInformation();

    // --- What the core is told ------------------------------------------------------
    void setViewMode(int32_t mode1, int32_t mode2);
    void setShareViewFrameRate(int32_t level);
    void onViewSizeChanged(ns::Rect rect);
    void onSharingWindowKeloing(ns::Rect rect);

    // A floating coordinate as the core takes it: clamped into the 32-bit
    // range, then truncated toward zero (not a number gives 0).
    static int32_t coreCoordinate(double value);

private:
    KXConfSharingView* view() const;
    void* coreView() const;
    // The source's content status; false when the source or the user's
    // core object is missing (the sharer left).
    bool contentStatus(uint32_t userId, int32_t& status) const;

    ns::Weak<ns::Object> view_;
    uint32_t userID_ = 0;
    bool everShownSharingContent_ = false;
};
