#pragma once
// KXChatInMeetingMessageTextView: the meeting chat's transcript. Copy (the
// menu item and Command-C) is refused, and the context menu offers none,
// while enableCopy is off, as it is from creation; the cloud-file cell under the pointer is highlighted, one
// at a time, through a mouse-moved tracking area that exists while the view
// is in a window. Owned by the message pane's scroll view.

#include "KCommonUI/KLChatTextView.h"

class KLPTFileIntegrationCell;

namespace ns {
class TrackingArea;
}

class KXChatInMeetingMessageTextView : public KLChatTextView {
public:
    explicit KXChatInMeetingMessageTextView(ns::Rect frame = {}) : KLChatTextView(frame) {}
    ~KXChatInMeetingMessageTextView() override;

    bool enableCopy() const { return enableCopy_; }
    void setEnableCopy(bool enable) { enableCopy_ = enable; }
    KLPTFileIntegrationCell* currentFileCell() const { return currentFileCell_.lock().get(); }
    ns::TrackingArea* trackingArea() const { return trackingArea_.get(); }
    // The pointer in text-container coordinates (the inset taken off).
    ns::Point mouseLocationInTextContiner() const;
    void createTrackingArea();
    void destroyTrackingArea();

    bool validateMenuItem(ns::MenuItem* item) override;
    // The platform's context menu, without Copy while copying is off.
    ns::Ref<ns::Menu> menuForEvent(ns::Event& event) override;
    void copy() override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* window) override;
    void viewDidMoveToWindow() override;
    void mouseMoved(ns::Event& event) override;
    // The dump line names how many headers, bodies and links the list
    // holds ("headers=1 bodies=3 links=0").
    std::string dumpSummary() const override;
    std::string className() const override { return "KXChatInMeetingMessageTextView"; }

private:
    ns::Ref<ns::TrackingArea> trackingArea_;
    // Not owned: the attachment owns its cell.
    ns::Weak<KLPTFileIntegrationCell> currentFileCell_;
    bool enableCopy_ = false;
};
