#pragma once
// A ready meeting (me and Ann) with its toolbar as the meeting window built
// it, and helpers to read the toolbar as a user sees it.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLButtons.h"

#include "ns/Application.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace confuitest {

class ToolbarTest : public MeetingUITest {
protected:
    using Tag = KXConfToolbarView::Tag;

    void readyMeeting()
    {
        startMeeting();
        meetingReady();
        runFor(0.01);
    }
    KXConfToolbarController* toolbar() const { return main()->toolbarController(); }
    KXConfToolbarView* view() const { return toolbar()->toolbarView(); }
    KLButton* button(int tag) const { return view()->buttonWithTag(tag); }
    bool shown(int tag) const
    {
        KLButton* b = button(tag);
        return b && !b->isHidden();
    }
    // The visible buttons' titles (or tags for untitled ones) left to right.
    std::vector<std::string> visibleLeftToRight() const
    {
        std::vector<KLButton*> buttons;
        for (const auto& sub : view()->subviews()) {
            if (auto* b = dynamic_cast<KLButton*>(sub.get()); b && !b->isHidden())
                buttons.push_back(b);
        }
        std::sort(buttons.begin(), buttons.end(),
                  [](KLButton* a, KLButton* b) { return a->frame().origin.x < b->frame().origin.x; });
        std::vector<std::string> out;
        for (KLButton* b : buttons)
            out.push_back(b->title().empty() ? std::to_string(b->tag()) : b->title());
        return out;
    }
    // The middle of the meeting window's main view, on the screen.
    ns::Point windowMiddle() const
    {
        ns::Rect r = window()->frame();
        return ns::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    ns::Point outsideWindow() const
    {
        ns::Rect r = window()->frame();
        return ns::Point(r.origin.x + r.size.width + 50, r.origin.y + r.size.height / 2);
    }
    void movePointer(ns::Point p) { ns::Application::shared().moveMouseTo(p); }
};

} // namespace confuitest
