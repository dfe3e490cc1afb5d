#pragma once
// KXFloatVideoPListWindow: the floating video window, owned by the floating
// video manager. While the meeting window cannot show the participants'
// videos it holds the thumbnail strip's view, above other windows, in the
// displaying mode the manager chose (5: none, after creation).
//
// So far it is the window the strip floats in: its control bar, single
// video, speaker line, docking and dragging come with the window itself.
// Main thread only; the owner calls cleanUp before releasing it.

#include "ns/Window.h"

class KXFloatVideoPListWindow : public ns::Window {
public:
    static constexpr int kDisplayingModeNone = 5;

    explicit KXFloatVideoPListWindow(ns::Rect frame);
    std::string className() const override { return "KXFloatVideoPListWindow"; }
    // Takes the strip's view out and orders the window out.
    void cleanUp();

    // --- The strip's view ---------------------------------------------------------------

    // Puts the view in the content view at its origin.
    void addPListView(const ns::Ref<ns::View>& view);
    // Takes the strip's view out of the window.
    void removePlistView();
    ns::View* plistView() const { return plistView_.get(); }

    // --- Showing -------------------------------------------------------------------------

    // YES: orders the window out; NO: shows it in front.
    void hideWindow(bool hide);
    // The strip's videos were hidden (YES) or shown (NO).
    void onHideVideos(bool hide);
    void resetDisplayingMode(int mode) { displayingMode_ = mode; }
    int displayingMode() const { return displayingMode_; }
    void onFrameChanged(ns::Rect rect);
    bool isVerticalLayout() const { return isVerticalLayout_; }

    // --- Least forms for the floating panel's rows (the window's own come with it) ---
    // The list runs as a column (YES) or a row; stored only, so far.
    void reLayout(bool vertical);
    // A view-only attendee follows the host's floating type.
    bool isAttendeeFollowingHost() const { return isAttendeeFollowingHost_; }
    void setIsAttendeeFollowingHost(bool following) { isAttendeeFollowingHost_ = following; }

private:
    ns::Ref<ns::View> plistView_;
    int displayingMode_ = kDisplayingModeNone;
    bool isVerticalLayout_ = false;
    bool isAttendeeFollowingHost_ = false;
};
