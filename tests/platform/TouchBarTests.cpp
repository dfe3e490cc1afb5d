// Touch Bars: a responder's bar (set, or made when first asked for), items
// made per identifier by the delegate and kept while listed, the standard
// spaces, template items, button, group and popover items, copies of
// buttons bound to the originals, and what the key window's responder
// chain shows.

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "support/ProcessState.h"
#include "tb/ButtonTouchBarItem.h"
#include "tb/ControlStrip.h"
#include "tb/CustomTouchBarItem.h"
#include "tb/GroupTouchBarItem.h"
#include "tb/PopoverTouchBarItem.h"
#include "tb/TouchBar.h"
#include "tb/TouchBarItem.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::string>;

Ids identifiersOf(const std::vector<tb::TouchBarItem*>& items)
{
    Ids out;
    for (auto* item : items)
        out.push_back(item->identifier());
    return out;
}

// Makes a button item for every identifier it knows, counting the asks.
class ItemMaker : public ns::Object, public tb::TouchBarDelegate {
public:
    ns::Ref<tb::TouchBarItem> makeItemForIdentifier(tb::TouchBar*, const std::string& identifier) override
    {
        ++asked[identifier];
        if (unknown.count(identifier))
            return {};
        auto item = tb::ButtonTouchBarItem::buttonTouchBarItem(identifier, "title of " + identifier, this, "pressed:");
        return item;
    }
    std::map<std::string, int> asked;
    std::set<std::string> unknown;
};

// A view offering the bar it makes when first asked.
class BarView : public ns::View {
public:
    explicit BarView(std::string identifier) : identifier(std::move(identifier)) {}
    bool acceptsFirstResponder() const override { return true; }
    ns::Ref<tb::TouchBar> makeTouchBar() override
    {
        ++made;
        auto bar = ns::make<tb::TouchBar>();
        bar->setCustomizationIdentifier(identifier);
        bar->setDefaultItemIdentifiers(items);
        bar->setDelegate(maker.get());
        return bar;
    }
    std::string identifier;
    Ids items;
    ns::Ref<ItemMaker> maker = ns::make<ItemMaker>();
    int made = 0;
};

class TouchBarTest : public testsupport::ProcessStateTest {
protected:
    void TearDown() override
    {
        ns::Application::resetForTesting();
        ProcessStateTest::TearDown();
    }
};

TEST_F(TouchBarTest, ResponderOffersTheBarLastSetAndKeepsItAlive)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 50, 50));
    EXPECT_EQ(window->touchBar(), nullptr);
    EXPECT_EQ(view->touchBar(), nullptr);

    auto meeting = ns::make<tb::TouchBar>();
    meeting->setCustomizationIdentifier("meeting");
    meeting->setDefaultItemIdentifiers({"audio", "video", "leave"});
    std::weak_ptr<tb::TouchBar> meetingAlive = meeting;
    window->setTouchBar(meeting);
    meeting.reset();
    ASSERT_NE(window->touchBar(), nullptr);
    EXPECT_EQ(window->touchBar()->customizationIdentifier(), "meeting");
    EXPECT_EQ(window->touchBar()->defaultItemIdentifiers(), (std::vector<std::string>{"audio", "video", "leave"}));

    // The view's bar becomes the window's; the old one goes.
    auto waiting = ns::make<tb::TouchBar>();
    waiting->setCustomizationIdentifier("waiting");
    view->setTouchBar(waiting);
    window->setTouchBar(ns::protect(view->touchBar()));
    EXPECT_EQ(window->touchBar(), waiting.get());
    EXPECT_TRUE(meetingAlive.expired());

    window->setTouchBar(nullptr);
    EXPECT_EQ(window->touchBar(), nullptr);
    EXPECT_EQ(view->touchBar(), waiting.get());
}

TEST_F(TouchBarTest, ABarIsMadeWhenFirstAskedForAndAgainOnceDropped)
{
    auto view = ns::make<BarView>("KLHomeMgr");
    EXPECT_EQ(view->made, 0);
    tb::TouchBar* first = view->touchBar();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->customizationIdentifier(), "KLHomeMgr");
    EXPECT_EQ(view->touchBar(), first);
    EXPECT_EQ(view->made, 1);
    // Dropped so that it is built again, as a window's controller does
    // before showing it.
    view->setTouchBar(nullptr);
    EXPECT_NE(view->touchBar(), nullptr);
    EXPECT_EQ(view->made, 2);
}

TEST_F(TouchBarTest, ItemsAreMadePerListedIdentifierAndKeptWhileListed)
{
    auto maker = ns::make<ItemMaker>();
    maker->unknown = {"kTouchBarItemCofRecording"};
    auto bar = ns::make<tb::TouchBar>();
    bar->setDelegate(maker.get());
    bar->setDefaultItemIdentifiers({"kTouchBarItemCofSegmentedAV", "kTouchBarItemCofRecording",
                                    tb::TouchBarItemIdentifierFlexibleSpace, "kTouchBarItemCofQuit"});
    bar->setEscapeKeyReplacementItemIdentifier("kTouchBarItemESC");

    // A delegate that makes nothing for an identifier leaves it out; the
    // flexible space needs no delegate.
    EXPECT_EQ(identifiersOf(bar->items()), (Ids{"kTouchBarItemCofSegmentedAV", tb::TouchBarItemIdentifierFlexibleSpace,
                                                "kTouchBarItemCofQuit"}));
    EXPECT_EQ(bar->items()[1]->view(), nullptr);
    EXPECT_EQ(maker->asked.count(tb::TouchBarItemIdentifierFlexibleSpace), 0u);
    ASSERT_NE(bar->escapeKeyReplacementItem(), nullptr);
    EXPECT_EQ(bar->itemForIdentifier("not listed"), nullptr);

    // Refreshing an item changes what the bar shows: it is the same item.
    auto* quit = dynamic_cast<tb::ButtonTouchBarItem*>(bar->itemForIdentifier("kTouchBarItemCofQuit"));
    ASSERT_NE(quit, nullptr);
    quit->setTitle("End Meeting");
    EXPECT_EQ(static_cast<tb::ButtonTouchBarItem*>(bar->items()[2])->title(), "End Meeting");
    EXPECT_EQ(maker->asked["kTouchBarItemCofQuit"], 1);

    // Before the meeting is ready only "Connecting..." is listed: the other
    // items go, and come back new.
    ns::Weak<tb::TouchBarItem> quitAlive = ns::protect(static_cast<tb::TouchBarItem*>(quit));
    bar->setDefaultItemIdentifiers({"kTouchBarItemCofConnecting"});
    bar->setPrincipalItemIdentifier("kTouchBarItemCofConnecting");
    EXPECT_TRUE(quitAlive.expired());
    EXPECT_EQ(identifiersOf(bar->items()), (Ids{"kTouchBarItemCofConnecting"}));
    bar->setDefaultItemIdentifiers({"kTouchBarItemCofQuit"});
    EXPECT_EQ(static_cast<tb::ButtonTouchBarItem*>(bar->items()[0])->title(), "title of kTouchBarItemCofQuit");
    EXPECT_EQ(maker->asked["kTouchBarItemCofQuit"], 2);
}

TEST_F(TouchBarTest, ButtonGroupPopoverAndTemplateItems)
{
    class Target : public ns::Object {
    public:
        Target()
        {
            registerAction("onScreenShare:", [this](const ns::Value& sender) {
                auto* button = dynamic_cast<ns::Button*>(sender.objectValue().get());
                pressed.push_back(button ? button->tag() : -1);
            });
        }
        std::vector<int64_t> pressed;
    };
    auto target = ns::make<Target>();

    // A share item whose popover lists one button per screen.
    auto share = ns::make<tb::PopoverTouchBarItem>("kTouchBarItemCofShareScreen");
    share->setCollapsedRepresentationLabel("Share Screen");
    std::vector<ns::Ref<tb::TouchBarItem>> screens;
    Ids names;
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Screen " + std::to_string(i + 1);
        auto item = tb::ButtonTouchBarItem::buttonTouchBarItem(name, name, target.get(), "onScreenShare:");
        item->button()->setTag(i);
        screens.push_back(item);
        names.push_back(name);
    }
    share->popoverTouchBar()->setTemplateItems(screens);
    share->popoverTouchBar()->setDefaultItemIdentifiers(names);

    auto bar = ns::make<tb::TouchBar>();
    auto group = tb::GroupTouchBarItem::groupItemWithIdentifier(
        "group", {ns::make<tb::CustomTouchBarItem>("a"), ns::make<tb::CustomTouchBarItem>("b")});
    bar->setTemplateItems({share, group});
    bar->setDefaultItemIdentifiers({"kTouchBarItemCofShareScreen", "group"});
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    window->setTouchBar(bar);
    window->makeKeyAndOrderFront();
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), bar.get());
    EXPECT_EQ(identifiersOf(group->groupTouchBar()->items()), (Ids{"a", "b"}));
    EXPECT_NE(tb::TouchBar::presentedItem("b"), nullptr);  // inside the group

    // Touching the collapsed button brings the screens up over the bar.
    auto* collapsed = dynamic_cast<ns::Button*>(share->view());
    ASSERT_NE(collapsed, nullptr);
    EXPECT_EQ(collapsed->title(), "Share Screen");
    collapsed->performClick();
    EXPECT_TRUE(share->isPopoverShown());
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), share->popoverTouchBar());
    EXPECT_EQ(identifiersOf(tb::TouchBar::presentedItems()), names);

    auto* second = dynamic_cast<tb::ButtonTouchBarItem*>(tb::TouchBar::presentedItem("Screen 2"));
    ASSERT_NE(second, nullptr);
    second->touch();
    second->setEnabled(false);
    second->touch();  // disabled: nothing
    EXPECT_EQ(target->pressed, (std::vector<int64_t>{1}));

    share->dismissPopover();
    EXPECT_FALSE(share->isPopoverShown());
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), bar.get());
}

TEST_F(TouchBarTest, CopiesOfButtonsFollowTheButtonsTheyAreBoundTo)
{
    // The home tab's bar: copies of its buttons, enabled and image bound.
    auto newMeeting = ns::Button::buttonWithTitle("New Meeting");
    auto videoOn = ns::make<ns::Image>(ns::Size(20, 20));
    auto videoOff = ns::make<ns::Image>(ns::Size(20, 20));
    newMeeting->setImage(videoOn);
    newMeeting->setEnabled(false);
    auto copy = ns::Button::buttonWithTitle("New Meeting");
    ASSERT_TRUE(copy->bind("enabled", newMeeting.get(), "enabled"));
    ASSERT_TRUE(copy->bind("image", newMeeting.get(), "image"));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->image(), videoOn);

    newMeeting->setEnabled(true);
    newMeeting->setImage(videoOff);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->image(), videoOff);
    EXPECT_EQ(copy->bindingSource("image"), newMeeting.get());

    // The leave window's End copy follows the End button's "hidden".
    auto end = ns::Button::buttonWithTitle("End Meeting for All");
    auto endCopy = ns::Button::buttonWithTitle("End Meeting for All");
    ASSERT_TRUE(endCopy->bind("hidden", end.get(), "hidden"));
    end->setHidden(true);
    EXPECT_TRUE(endCopy->isHidden());

    // Unbound, or the source gone: the copy keeps its last value.
    copy->unbind("enabled");
    newMeeting->setEnabled(false);
    EXPECT_TRUE(copy->isEnabled());
    newMeeting.reset();
    EXPECT_EQ(copy->bindingSource("image"), nullptr);

    // Properties a view lacks, and a view bound to itself, are refused.
    auto plain = ns::make<ns::View>();
    EXPECT_FALSE(plain->bind("enabled", end.get(), "enabled"));
    EXPECT_FALSE(copy->bind("enabled", plain.get(), "enabled"));
    EXPECT_FALSE(copy->bind("enabled", copy.get(), "enabled"));
    EXPECT_FALSE(copy->bind("title", end.get(), "title"));

    // A tool tip follows a label's text, as it changes.
    auto label = ns::TextField::labelWithString("Go Slower");
    EXPECT_TRUE(copy->bind("toolTip", label.get(), "value"));
    EXPECT_EQ(copy->toolTip(), "Go Slower");
    label->setStringValue("Go Faster");
    EXPECT_EQ(copy->toolTip(), "Go Faster");
    copy->unbind("toolTip");
    label->setStringValue("More");
    EXPECT_EQ(copy->toolTip(), "Go Faster");
}

TEST_F(TouchBarTest, TheKeyWindowsChainPicksTheBarAndFillsTheOtherItemsProxy)
{
    // A leave window: its bar ends with the other-items proxy, which the
    // window's own bar fills.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Titled);
    auto field = ns::make<BarView>("KLLeaveMeetingWindowController");
    field->items = {tb::TouchBarItemIdentifierFlexibleSpace, "cancel", tb::TouchBarItemIdentifierFixedSpaceSmall,
                    "leave", tb::TouchBarItemIdentifierOtherItemsProxy};
    window->contentView()->addSubview(field);
    auto windowBar = ns::make<tb::TouchBar>();
    windowBar->setTemplateItems({ns::make<tb::CustomTouchBarItem>("fullscreen")});
    windowBar->setDefaultItemIdentifiers({"fullscreen"});
    window->setTouchBar(windowBar);

    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), nullptr);  // no key window
    window->makeKeyAndOrderFront();
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), windowBar.get());
    EXPECT_EQ(field->made, 0);

    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), field->touchBar());
    EXPECT_EQ(identifiersOf(tb::TouchBar::presentedItems()),
              (Ids{tb::TouchBarItemIdentifierFlexibleSpace, "cancel", tb::TouchBarItemIdentifierFixedSpaceSmall, "leave",
                   "fullscreen"}));
    EXPECT_TRUE(field->touchBar()->isVisible());
    EXPECT_FALSE(windowBar->isVisible());

    // Without the proxy the window's items are not shown.
    field->touchBar()->setDefaultItemIdentifiers({"cancel"});
    EXPECT_EQ(identifiersOf(tb::TouchBar::presentedItems()), (Ids{"cancel"}));
    window->orderOut();
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), nullptr);
}

TEST_F(TouchBarTest, AControlStripItemBringsABarUpOverEveryOther)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto windowBar = ns::make<tb::TouchBar>();
    window->setTouchBar(windowBar);
    window->makeKeyAndOrderFront();

    // While sharing from another application: the meeting's icon in the
    // strip, whose touch brings the meeting's items up system-wide.
    auto meetingItems = ns::make<tb::TouchBar>();
    meetingItems->setTemplateItems({ns::make<tb::CustomTouchBarItem>("kTouchBarItemCofQuit")});
    meetingItems->setDefaultItemIdentifiers({"kTouchBarItemCofQuit"});
    auto icon = tb::ButtonTouchBarItem::buttonTouchBarItem("meeting-icon", "", nullptr, "");
    icon->button()->setActionHandler([&](ns::Object*) {
        tb::ControlStrip::presentSystemModalTouchBar(meetingItems, "meeting-icon");
    });
    tb::ControlStrip::setSystemModalShowsCloseBoxWhenFrontMost(true);
    tb::ControlStrip::addSystemTrayItem(icon);
    EXPECT_TRUE(tb::ControlStrip::presentItems().empty());
    tb::ControlStrip::setControlStripPresence("meeting-icon", true);
    ASSERT_EQ(tb::ControlStrip::presentItems().size(), 1u);

    static_cast<tb::ButtonTouchBarItem*>(tb::ControlStrip::presentItems()[0])->touch();
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), meetingItems.get());
    EXPECT_EQ(identifiersOf(tb::TouchBar::presentedItems()), (Ids{"kTouchBarItemCofQuit"}));
    EXPECT_TRUE(tb::ControlStrip::systemModalShowsCloseBoxWhenFrontMost());

    // Back in the meeting: dismissed and removed.
    tb::ControlStrip::dismissSystemModalTouchBar(windowBar.get());  // not the one shown: nothing
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), meetingItems.get());
    tb::ControlStrip::dismissSystemModalTouchBar(meetingItems.get());
    tb::ControlStrip::removeSystemTrayItem(icon.get());
    tb::ControlStrip::setControlStripPresence("meeting-icon", false);
    EXPECT_TRUE(tb::ControlStrip::presentItems().empty());
    EXPECT_EQ(tb::TouchBar::presentedTouchBar(), windowBar.get());
}

} // namespace
