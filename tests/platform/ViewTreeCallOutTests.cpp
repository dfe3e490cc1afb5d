// Walks over a view's children that call out (autoresizing, moving into and
// out of a window, layout, display, hit testing, hiding) meet children
// that a call-out removed or added: the walk goes on over what it started
// with, skips what left, and leaves a consistent tree.

#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ns::Rect;
using ns::Ref;
using ns::View;

// Calls `hook` with the name of each call-out it receives.
class Meddler : public View {
public:
    using View::View;
    std::function<void(Meddler*, const std::string&)> hook;

    void call(const std::string& what)
    {
        if (hook)
            hook(this, what);
    }
    // Lets View apply the frame first and reports only an actual change, so the hook sees the new
    // frame and an unchanged one doesn't use up the meddling.
    void setFrame(Rect frame) override
    {
        Rect old = this->frame();
        View::setFrame(frame);
        if (old != this->frame())
            call("frame");
    }
    // Before the move the destination is the argument, with null for leaving; after it, window()
    // already tells the new state.
    void viewWillMoveToWindow(ns::Window* w) override { call(w ? "will enter window" : "will leave window"); }
    void viewDidMoveToWindow() override { call(window() ? "did enter window" : "did leave window"); }
    void layout() override { call("layout"); }
    void drawRect(Rect) override { call("draw"); }
    View* hitTest(ns::Point p) override
    {
        // Calls out before asking View, so the siblings change while the parent is still in its
        // walk.
        call("hit test");
        return View::hitTest(p);
    }
    void viewDidHide() override { call("hide"); }
    void viewDidUnhide() override { call("unhide"); }
};

// A window and, in a parent view, four children of which the first meddles.
struct Scene {
    Scene()
    {
        window = ns::make<ns::Window>(Rect(0, 0, 400, 300), ns::WindowStyleMask::Borderless);
        window->orderFront();
        parent = ns::make<View>(Rect(0, 0, 300, 200));
        for (int i = 0; i < 4; ++i) {
            auto child = ns::make<Meddler>(Rect(10 + 60 * i, 10, 50, 50));
            child->setIdentifier("child" + std::to_string(i));
            child->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
            parent->addSubview(child);
            children.push_back(child);
        }
    }
    ~Scene()
    {
        // The hooks hold a bare pointer to this scene and use its members, so they go before
        // teardown can call out again.
        for (auto& c : children)
            c->hook = nullptr;
        window->orderOut();
    }

    // On the first (or, for walks from the back, the last) child's first
    // `what`, takes the two middle siblings out and puts a new one in.
    void meddleAt(const std::string& what, bool fromBack)
    {
        children[fromBack ? 3 : 0]->hook = [this, what](Meddler* self, const std::string& called) {
            if (called != what || meddled)
                return;
            // Set before the tree changes, so a call-out caused by those changes can't start the
            // meddling again.
            meddled = true;
            View* p = self->superview();
            children[1]->removeFromSuperview();
            children[2]->removeFromSuperview();
            added = ns::make<Meddler>(Rect(5, 5, 10, 10));
            p->addSubview(added);
        };
    }

    void expectConsistent() const
    {
        EXPECT_TRUE(meddled);
        EXPECT_EQ(children[1]->superview(), nullptr);
        EXPECT_EQ(children[2]->superview(), nullptr);
        EXPECT_EQ(children[1]->window(), nullptr);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->superview(), parent.get());
        // The newcomer must agree with its parent too: both have the window, or both have null in
        // the rows that end outside one.
        for (const auto& v : parent->subviews()) {
            EXPECT_EQ(v->superview(), parent.get());
            EXPECT_EQ(v->window(), parent->window()) << v->identifier();
        }
    }

    Ref<ns::Window> window;
    Ref<View> parent;
    std::vector<Ref<Meddler>> children;
    Ref<Meddler> added;
    bool meddled = false;
};

class ViewTreeCallOutTest : public testsupport::VirtualTimeTest {
protected:
    // Queues an empty block so the loop has something to run, then lets pending work finish. The
    // layout row depends on it: its act just sets flags, and the layout call-outs come during the
    // pass.
    void pass()
    {
        loop().async([] {});
        runUntilIdle();
    }
};

TEST_F(ViewTreeCallOutTest, EachWalkSkipsChildrenThatLeftAndKeepsTheTreeConsistent)
{
    struct Case {
        const char* name;
        const char* callOut;
        bool inWindow;
        bool fromBack;
        std::function<void(Scene&)> act;
    };
    // Each act makes the parent's walk go on past the meddling child. For hit testing the walk
    // runs from the back of the list, and (250, 30) lies right of the last child, which ends at x
    // 190 + 50 = 240; a hit there would have ended the walk before the removed siblings.
    const Case cases[] = {
        {"autoresizing, a frame observer", "frame", true, false, [](Scene& s) { s.parent->setFrameSize({400, 200}); }},
        {"autoresizing off-window", "frame", false, false, [](Scene& s) { s.parent->setFrameSize({400, 200}); }},
        {"entering a window, before", "will enter window", false, false,
         [](Scene& s) { s.window->contentView()->addSubview(s.parent); }},
        {"entering a window, after", "did enter window", false, false,
         [](Scene& s) { s.window->contentView()->addSubview(s.parent); }},
        {"leaving a window, before", "will leave window", true, false, [](Scene& s) { s.parent->removeFromSuperview(); }},
        {"leaving a window, after", "did leave window", true, false, [](Scene& s) { s.parent->removeFromSuperview(); }},
        {"layout", "layout", true, false,
         [](Scene& s) {
             for (auto& c : s.children)
                 c->setNeedsLayout(true);
         }},
        {"display", "draw", true, false,
         [](Scene& s) {
             for (auto& c : s.children)
                 c->setNeedsDisplay(true);
             s.window->display();
         }},
        {"hit testing", "hit test", true, true, [](Scene& s) { s.parent->hitTest({250, 30}); }},
        {"hiding", "hide", true, false, [](Scene& s) { s.parent->setHidden(true); }},
        {"unhiding", "unhide", true, false,
         [](Scene& s) {
             // The hide call-outs of this first step don't match "unhide", so the meddling waits
             // for the second.
             s.parent->setHidden(true);
             s.parent->setHidden(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per row, as meddling happens once and leaves two children detached.
        Scene scene;
        if (c.inWindow) {
            scene.window->contentView()->addSubview(scene.parent);
            // Settles the layout and drawing that entering the window brings about, before the
            // hook is armed; otherwise they could trigger it ahead of the row's own act.
            pass();
        }
        scene.meddleAt(c.callOut, c.fromBack);
        c.act(scene);
        pass();
        scene.expectConsistent();
    }
}

} // namespace
