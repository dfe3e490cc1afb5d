#pragma once
// A ready meeting with its toolbar and the toolbar's tips manager, and
// helpers to read the tips as a user sees them: the bubble windows, their
// texts and anchors, the banners, and clicks on them.

#include "conf_ui_module/toolbar/ToolbarFixture.h"

#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfTipView.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLTipWindow.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace confuitest {

class ToolbarTipsTest : public ToolbarTest {
protected:
    KXConfToolbarTipsMgr* tips() const { return toolbar()->tipsMgr(); }
    ns::Rect buttonFrame(int tag) const { return view()->buttonFrameWithTag(tag); }
    // Where a tip over the button points: the middle of its top edge.
    ns::Point topMiddle(int tag) const
    {
        const ns::Rect r = buttonFrame(tag);
        return ns::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height);
    }
    static std::string textOf(KLTipWindow* tip)
    {
        auto* content = tip ? dynamic_cast<KXConfTipView*>(tip->tipContentView()) : nullptr;
        return content ? content->string() : std::string();
    }
    static std::string textOf(const KXConfFullScreenTipWindowController& banner)
    {
        return banner.textField() ? banner.textField()->stringValue() : std::string();
    }
    static bool onScreen(ns::Window* window) { return window && window->isVisible(); }
    // A press and release at the point, as the pointer gives them.
    static void clickAt(ns::Point p)
    {
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, p);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }
    static void clickWindow(ns::Window* window, double dx = 0.5, double dy = 0.5)
    {
        const ns::Rect f = window->frame();
        clickAt(ns::Point(f.origin.x + f.size.width * dx, f.origin.y + f.size.height * dy));
    }
    // The texts of the running notices, oldest first, then the waiting ones.
    std::vector<std::string> notices() const
    {
        std::vector<std::string> out;
        for (const auto& tip : tips()->runningTips())
            out.push_back(textOf(*tip));
        for (const std::string& text : tips()->queuedTips())
            out.push_back("waiting: " + text);
        return out;
    }
};

} // namespace confuitest
