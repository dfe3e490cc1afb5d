// Every dispatcher of the platform calls out to code it does not control; here
// the callee drops the last owner of the object that called it, and the
// dispatcher must finish without touching freed memory (run under ASan).
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/Observable.h"
#include "ns/Screen.h"
#include "ns/Timer.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace callout_lifetime_tests {

using CallOutLifetimeTest = testsupport::VirtualTimeTest;

// The block runs inside fire() and gives up the only strong reference there, so fire() itself has
// to keep the timer alive until it is done.
TEST_F(CallOutLifetimeTest, ATimerWhoseBlockDropsItsLastOwnerFinishesFiring)
{
    for (bool repeats : {false, true}) {
        SCOPED_TRACE(repeats ? "repeating" : "one-shot");
        // Declared before the timer is made, so that the block can capture the variable by
        // reference and empty it.
        ns::Ref<ns::Timer> owned;
        int fired = 0;
        owned = ns::Timer::timer(1, repeats, nullptr, [&](ns::Timer& t) {
            ++fired;
            t.invalidate();
            owned.reset();
        });
        // Does not own the timer. Its expiry at the end shows that no reference taken during the
        // firing is left over.
        ns::Weak<ns::Timer> weak = owned;
        // Fired by hand, so the test need not wait for the one-second interval.
        owned->fire();
        EXPECT_EQ(fired, 1);
        EXPECT_TRUE(weak.expired());
    }
}

// An owner whose observable tells observers about changes; the first
// observer lets go of the owner.
struct Meeting : ns::Object {
    ns::Observable<std::string> state{"idle"};
};

// The owner, and with it the observable, goes away while its observers are being called. The
// second one must still be called, with both the old and the new value intact.
TEST_F(CallOutLifetimeTest, AnObserverThatReleasesTheObservablesOwnerLeavesTheOthersTheirValues)
{
    auto meeting = ns::make<Meeting>();
    std::vector<std::string> seen;
    auto first = meeting->state.observe([&](const std::string&, const std::string&) { meeting.reset(); });
    auto second = meeting->state.observe([&](const std::string& o, const std::string& n) { seen.push_back(o + ">" + n); });
    // A short string can be stored inside the string object, while this one needs its own
    // allocation, so a stale reference to it would read a freed block that ASan reports.
    meeting->state.set("in a call with a long enough title to live on the heap");
    EXPECT_EQ(meeting, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"idle>in a call with a long enough title to live on the heap"}));
}

// A superview that takes itself out of the window while it handles a
// forwarded event, then goes on using its own members.
class SelfRemovingPanel : public ns::View {
public:
    using View::View;
    // LeafView does not override these four methods, so a call that starts there reaches the panel
    // through the responder chain.
    void rightMouseDown(ns::Event&) override { handle(); }
    void keyDown(ns::Event&) override { handle(); }
    void insertText(const std::string&) override { handle(); }
    void doCommandBySelector(const std::string&) override { handle(); }
    // Leaving the superview drops the reference that the view tree holds. The write to `handled`
    // comes after that on purpose: it touches the panel's own memory and fails under ASan if the
    // caller kept nothing alive.
    void handle()
    {
        removeFromSuperview();
        handled.push_back(std::to_string(handled.size()));
    }
    std::vector<std::string> handled;
};

class LeafView : public ns::View {
public:
    using View::View;
    // Needed for the keyDown case, where the leaf must become first responder to receive the key.
    bool acceptsFirstResponder() const override { return true; }
};

TEST_F(CallOutLifetimeTest, TheResponderChainKeepsTheNextResponderAliveWhileItHandlesAForwardedCall)
{
    struct Case {
        const char* name;
        std::function<void(ns::Window&, LeafView&)> send;
    };
    const std::vector<Case> cases = {
        {"rightMouseDown",
         [](ns::Window& w, LeafView&) {
             // The point (20, 20) lies inside the leaf, which spans 10 to 60 on both axes, so the
             // event starts at the leaf and not at the panel.
             auto down = ns::Event::mouseEvent(ns::EventType::RightMouseDown, {20, 20}, &w);
             w.sendEvent(*down);
         }},
        {"keyDown",
         [](ns::Window& w, LeafView& leaf) {
             // A failed ASSERT leaves only this lambda; the checks after the call still run.
             ASSERT_TRUE(w.makeFirstResponder(&leaf));
             auto key = ns::Event::keyEvent(ns::EventType::KeyDown, 0, "a", &w);
             w.sendEvent(*key);
         }},
        {"insertText", [](ns::Window&, LeafView& leaf) { leaf.insertText("a"); }},
        {"doCommandBySelector", [](ns::Window&, LeafView& leaf) { leaf.doCommandBySelector("moveLeft:"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 300), ns::WindowStyleMask::Titled);
        // Only a weak reference outlives the inner block. The strong `made` ends with it, which
        // leaves the content view as the panel's owner.
        ns::Weak<SelfRemovingPanel> panel;
        {
            auto made = ns::make<SelfRemovingPanel>(ns::Rect(0, 0, 200, 200));
            made->addSubview(ns::make<LeafView>(ns::Rect(10, 10, 50, 50)));
            window->contentView()->addSubview(made);
            panel = made;
        }
        // The leaf is held here, so it survives the panel. The temporary from lock() ends with the
        // statement and does not keep the panel alive.
        auto leaf = std::static_pointer_cast<LeafView>(panel.lock()->subviews().front());
        c.send(*window, *leaf);
        // Also proves that the call arrived: without handle() the window would still own the
        // panel.
        EXPECT_TRUE(panel.expired());
    }
}

TEST_F(CallOutLifetimeTest, TryToPerformKeepsEachResponderAliveWhileItsActionRuns)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 300), ns::WindowStyleMask::Titled);
    struct ActingPanel : ns::View {
        using View::View;
        void init()
        {
            // Captures a plain `this`; a strong reference would make the panel own itself and it
            // would never expire. Counting after the removal uses the captured pointer and a
            // member once the tree has let go.
            registerAction("act:", [this](const ns::Value&) {
                removeFromSuperview();
                ++acted;
            });
        }
        int acted = 0;
    };
    ns::Weak<ActingPanel> panel;
    {
        auto made = ns::make<ActingPanel>(ns::Rect(0, 0, 100, 100));
        made->init();
        made->addSubview(ns::make<LeafView>(ns::Rect(0, 0, 10, 10)));
        window->contentView()->addSubview(made);
        panel = made;
    }
    auto leaf = panel.lock()->subviews().front();
    // The leaf registers no such action, so the search goes on to the panel. The result must be
    // true although the panel that acted is gone by then.
    EXPECT_TRUE(leaf->tryToPerform("act:", ns::Value()));
    EXPECT_TRUE(panel.expired());
}

TEST_F(CallOutLifetimeTest, AControlWhoseActionTakesItAwayFinishesSendingIt)
{
    // The action's target takes the button, owned only by its superview,
    // out of the window.
    struct Remover : ns::Object {
        void init()
        {
            // The sender arrives wrapped in a value. The cast gives null for anything but a view,
            // and then nothing is removed.
            registerAction("remove:", [](const ns::Value& sender) {
                if (auto* view = dynamic_cast<ns::View*>(sender.objectValue().get()))
                    view->removeFromSuperview();
            });
        }
    };
    // Held for the whole test, because the button is given a plain pointer to its target.
    auto remover = ns::make<Remover>();
    remover->init();
    // Both ways of attaching an action are tried, as each calls out separately: a block, or a
    // target with an action name.
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "target and action" : "handler");
        auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 300), ns::WindowStyleMask::Titled);
        ns::Weak<ns::Button> weak;
        {
            auto button = named ? ns::Button::buttonWithTitle("Leave", remover.get(), "remove:")
                                : ns::Button::buttonWithTitle("Leave", [](ns::Object* sender) {
                                      if (auto* view = dynamic_cast<ns::View*>(sender))
                                          view->removeFromSuperview();
                                  });
            window->contentView()->addSubview(button);
            weak = button;
        }
        // Reached through the view tree only, as a click is.
        ns::Button* button = weak.lock().get();
        // The caller holds only a raw pointer, so performClick() has to keep the button alive by
        // itself while the action runs.
        button->performClick();
        EXPECT_TRUE(weak.expired());
    }
}

// A content view that, while laid out, makes its window show another one.
class ReplacedWhileLaidOut : public ns::View {
public:
    using View::View;
    // Replacing the content view drops the window's reference to this one in the middle of its own
    // layout. The two statements after it then use the view, which works only if whoever called
    // layout() still holds it.
    void layout() override
    {
        if (auto* w = window())
            w->setContentView(ns::make<ns::View>(frame()));
        setNeedsDisplay(true);
        laidOut = true;
    }
    bool laidOut = false;
};

TEST_F(CallOutLifetimeTest, ReplacingTheContentViewDuringItsLayoutLeavesTheDisplayPassSafe)
{
    for (bool onlyIfNeeded : {true, false}) {
        SCOPED_TRACE(onlyIfNeeded ? "displayIfNeeded" : "display");
        auto window = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
        auto content = ns::make<ReplacedWhileLaidOut>(ns::Rect(0, 0, 100, 100));
        // Gives the pass a child to go on to after the content view has been replaced.
        content->addSubview(ns::make<ns::View>(ns::Rect(0, 0, 10, 10)));
        window->setContentView(content);
        ns::Weak<ReplacedWhileLaidOut> weak = content;
        // Marks the view so that the display pass calls layout(); without that nothing would be
        // replaced.
        content->setNeedsLayout(true);
        // From here on the window is the only owner, so the replacement inside layout() is what
        // releases the view.
        content.reset();
        if (onlyIfNeeded)
            window->displayIfNeeded();
        else
            window->display();
        EXPECT_TRUE(weak.expired());
        // The window must end up with the plain view, neither empty nor still showing the old one.
        ASSERT_NE(window->contentView(), nullptr);
        EXPECT_FALSE(dynamic_cast<ReplacedWhileLaidOut*>(window->contentView()));
    }
}

TEST_F(CallOutLifetimeTest, AViewRemovedByItsOwnLayoutFinishesLayingOutAndItsChildrenAreSkipped)
{
    struct Leaving : ns::View {
        using View::View;
        void layout() override
        {
            // Drops the superview's reference while layout() is running; the member write that
            // follows needs the object to be still there.
            removeFromSuperview();
            laidOut = true;
        }
        bool laidOut = false;
    };
    struct Child : ns::View {
        using View::View;
        void layout() override { ++layouts; }
        int layouts = 0;
    };
    auto root = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    // The test keeps its own reference to the child, so the child outlives the parent that leaves.
    auto child = ns::make<Child>(ns::Rect(0, 0, 10, 10));
    ns::Weak<Leaving> leaving;
    {
        auto made = ns::make<Leaving>(ns::Rect(0, 0, 50, 50));
        made->addSubview(child);
        made->setNeedsLayout(true);
        child->setNeedsLayout(true);
        root->addSubview(made);
        leaving = made;
    }
    // Reached through its superview's list only, as a display pass does.
    ns::View* raw = root->subviews().front().get();
    // Called through a raw pointer, so the layout pass has to hold the view itself. Once it
    // returns, that hold must be gone too.
    raw->layoutSubtreeIfNeeded();
    EXPECT_TRUE(leaving.expired());
    EXPECT_TRUE(root->subviews().empty());
}

// A window controller owned only by `owner` and owning its window: the
// delegate call named `leaveOn` (any, when null) lets go of both, then goes on
// using the controller's members.
class LeavingController : public ns::Object, public ns::WindowDelegate, public ns::ApplicationDelegate {
public:
    // Keeps a reference to the caller's variable, not a copy of the strong pointer. A copy would
    // make the controller own itself, and clearing it would not release the test's reference.
    LeavingController(ns::Ref<LeavingController>& owner, const char* leaveOn) : owner_(owner), leaveOn_(leaveOn) {}
    bool windowShouldClose(ns::Window*) override { return leave("shouldClose"); }
    void windowWillClose(ns::Window*) override { leave("willClose"); }
    void windowDidResize(ns::Window*) override { leave("didResize"); }
    void windowDidMiniaturize(ns::Window*) override { leave("didMiniaturize"); }
    void windowDidEnterFullScreen(ns::Window*) override { leave("didEnterFullScreen"); }
    ns::TerminateReply applicationShouldTerminate() override
    {
        leave("shouldTerminate");
        return ns::TerminateReply::Now;
    }
    void applicationWillTerminate() override { leave("willTerminate"); }

    // The controller owns the window, while the window gets only a raw delegate pointer back.
    ns::Ref<ns::Window> window;
    std::vector<std::string> heard;

private:
    // Lets go of the window first and then of the controller, after which `this` lives only
    // through the dispatcher's hold. Recording the call last makes a missing hold show up. A
    // further callback finds both pointers empty, and resetting them again does nothing.
    bool leave(const std::string& what)
    {
        if (!leaveOn_ || what == leaveOn_) {
            window.reset();
            owner_.reset();
        }
        heard.push_back(what);
        // Lets a windowShouldClose question be answered with yes, so that closing goes on after
        // the owners are gone.
        return true;
    }
    ns::Ref<LeavingController>& owner_;
    const char* leaveOn_;
};

TEST_F(CallOutLifetimeTest, AWindowDelegateThatDropsItsLastOwnerAndTheWindowsFinishesItsCall)
{
    struct Case {
        const char* name;
        // Tells whether the window is put on screen first.
        bool shown;
        std::function<void(ns::Window&)> act;
    };
    const std::vector<Case> cases = {
        {"performClose", true, [](ns::Window& w) { w.performClose(); }},
        {"close", true, [](ns::Window& w) { w.close(); }},
        {"setFrame", false, [](ns::Window& w) { w.setFrame(ns::Rect(0, 0, 300, 200), false); }},
        {"miniaturize", true, [](ns::Window& w) { w.miniaturize(); }},
        {"toggleFullScreen", false, [](ns::Window& w) { w.toggleFullScreen(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Ref<LeavingController> controller;
        // The constructor binds to the variable while it is still empty; the assignment then makes
        // it the only owner.
        controller = ns::make<LeavingController>(controller, nullptr);
        controller->window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100),
                                                  ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                                      ns::WindowStyleMask::Miniaturizable | ns::WindowStyleMask::Resizable);
        controller->window->setDelegate(controller.get());
        if (c.shown)
            controller->window->orderFront();
        ns::Weak<LeavingController> weakController = controller;
        ns::Weak<ns::Window> weakWindow = controller->window;
        // With a null `leaveOn` the first callback of any kind drops both owners, so the rest of
        // the operation runs on a window that its controller no longer owns.
        c.act(*controller->window);
        EXPECT_TRUE(weakController.expired());
        // A window still on screen is the application's; closing lets it go.
        if (auto left = weakWindow.lock())
            left->close();
        EXPECT_TRUE(weakWindow.expired());
    }
}

TEST_F(CallOutLifetimeTest, AnApplicationDelegateThatDropsItsLastOwnerFinishesItsCall)
{
    // Terminating asks first and announces afterwards, so the delegate is dropped once at each
    // stage. In the second case it must survive the question to hear the announcement.
    for (const char* leaveOn : {"shouldTerminate", "willTerminate"}) {
        SCOPED_TRACE(leaveOn);
        // Replaces the shared application's state before it is used, as the first pass ends with
        // it terminated.
        ns::Application::resetForTesting();
        ns::Ref<LeavingController> delegate;
        delegate = ns::make<LeavingController>(delegate, leaveOn);
        ns::Weak<LeavingController> weak = delegate;
        auto& app = ns::Application::shared();
        app.setDelegate(delegate.get());
        app.terminate();
        EXPECT_TRUE(weak.expired());
        // Losing the delegate halfway must not stop the termination.
        EXPECT_TRUE(app.hasTerminated());
    }
}

} // namespace callout_lifetime_tests
