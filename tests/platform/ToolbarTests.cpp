#include "ControlFixture.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/RunLoop.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarItem.h"
#include "ns/ToolbarItemView.h"
#include "ns/ToolbarView.h"
#include "ns/Window.h"
#include "ns/WindowTitleBar.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;
using ns::Size;

// A window controller as a toolbar's delegate: it names the items, makes
// them (Share and Record act on it by name, Chat through a closure, Search
// is a view item) and logs what it hears and does.
class Owner : public ns::Object, public ns::ToolbarDelegate, public ns::ToolbarItemValidation {
public:
    Owner()
    {
        registerAction("share:", [this](const ns::Value&) { log.push_back("share"); });
        registerAction("record:", [this](const ns::Value&) { log.push_back("record"); });
    }

    std::vector<std::string> toolbarDefaultItemIdentifiers(ns::Toolbar&) override { return defaults; }
    std::vector<std::string> toolbarAllowedItemIdentifiers(ns::Toolbar& toolbar) override
    {
        auto allowed = toolbarDefaultItemIdentifiers(toolbar);
        allowed.push_back("leave");
        return allowed;
    }
    ns::Ref<ns::ToolbarItem> toolbarItemForItemIdentifier(ns::Toolbar&, const std::string& identifier,
                                                          bool willBeInserted) override
    {
        log.push_back("make " + identifier + (willBeInserted ? "" : " (not inserted)"));
        auto item = ns::make<ns::ToolbarItem>(identifier);
        const std::map<std::string, std::string> labels = {
            {"share", "Share"}, {"record", "Record"}, {"chat", "Chat"}, {"search", "Search"}, {"leave", "Leave"}};
        if (labels.count(identifier))
            item->setLabel(labels.at(identifier));
        item->setImage(ns::Image::withSize(Size(32, 32), false, [](const Rect&) { return true; }));
        if (identifier == "share" || identifier == "record") {
            item->setTarget(this);
            item->setAction(identifier + ":");
            item->setToolTip("Tip for " + identifier);
        } else if (identifier == "chat") {
            item->setActionHandler([this](ns::Object*) { log.push_back("chat"); });
        } else if (identifier == "search") {
            auto button = ns::Button::buttonWithTitle("Go");
            button->setFrame(Rect(0, 0, 120, 22));
            button->setActionHandler([this](ns::Object*) { log.push_back("search button"); });
            item->setView(button);
        } else if (identifier == "leave") {
            item->setAction("noOneHasThis:");
        }
        return item;
    }
    void toolbarWillAddItem(ns::Toolbar&, ns::ToolbarItem& item) override { log.push_back("add " + item.itemIdentifier()); }
    void toolbarDidRemoveItem(ns::Toolbar&, ns::ToolbarItem& item) override
    {
        log.push_back("removed " + item.itemIdentifier());
    }
    bool validateToolbarItem(ns::ToolbarItem& item) override
    {
        log.push_back("validate " + item.itemIdentifier());
        return item.itemIdentifier() != "record" || recordAllowed;
    }

    std::vector<std::string> defaults = {"share", ns::ToolbarSpaceItemIdentifier, "chat",
                                         ns::ToolbarFlexibleSpaceItemIdentifier, "search", "record"};
    bool recordAllowed = true;
    Log log;
};

class ToolbarTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        owner = ns::make<Owner>();
        toolbar = ns::make<ns::Toolbar>("meeting");
        toolbar->setDelegate(owner.get());
    }
    void TearDown() override
    {
        window->setToolbar(nullptr);
        toolbar.reset();
        owner.reset();
        ControlTest::TearDown();
    }

    ns::ToolbarItemView* viewOf(const std::string& identifier)
    {
        for (const auto& item : toolbar->items()) {
            if (item->itemIdentifier() == identifier)
                return toolbar->view()->viewForItem(item.get());
        }
        return nullptr;
    }
    std::vector<std::string> visibleIdentifiers()
    {
        std::vector<std::string> ids;
        for (ns::ToolbarItem* item : toolbar->visibleItems())
            ids.push_back(item->itemIdentifier());
        return ids;
    }
    Log takeOwnerLog() { return std::exchange(owner->log, {}); }
    // What the owner did, without the validations each display pass asks.
    Log takeActions()
    {
        Log actions;
        for (auto& line : takeOwnerLog()) {
            if (line.rfind("validate ", 0) != 0)
                actions.push_back(line);
        }
        return actions;
    }

    ns::Ref<Owner> owner;
    ns::Ref<ns::Toolbar> toolbar;
};

TEST_F(ToolbarTest, TheDelegateMakesTheItemsAndTheTitleBarGrowsWhileTheContentShrinks)
{
    const Rect frame = window->frame();
    ASSERT_EQ(window->contentView()->frame(), Rect(0, 0, 400, 300));
    window->setToolbar(toolbar);

    EXPECT_EQ(takeOwnerLog(), (Log{"make share", "add share", "add NSToolbarSpaceItem", "make chat", "add chat",
                                   "add NSToolbarFlexibleSpaceItem", "make search", "add search", "make record",
                                   "add record", "validate share", "validate record"}));
    EXPECT_EQ(window->frame(), frame) << "the frame stays where it was";
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 400, 248));
    EXPECT_EQ(ns::WindowTitleBar::barRect(*window), Rect(0, 248, 400, 74));
    EXPECT_EQ(toolbar->view()->frame(), Rect(0, 248, 400, 52));
    // The lights keep to the title line at the top.
    EXPECT_EQ(ns::WindowTitleBar::buttonRect(*window, ns::WindowButton::Close).origin.y, 248 + 52 + 5);

    // Left to right from 8 in: Share (its icon 32 + 16), a 24-point space,
    // Chat, the flexible space taking what is left, Search (its view 120 +
    // 16) and Record ending 8 from the right edge.
    struct Placed {
        const char* identifier;
        Rect frame;
    };
    const double record = std::ceil(ns::Font::systemFont(11)->widthOfString("Record")) + 16;
    const double chat = 48;
    const double flexible = 384 - 48 - 24 - chat - 136 - record;
    for (const Placed& p : {Placed{"share", Rect(8, 0, 48, 52)}, Placed{"chat", Rect(80, 0, chat, 52)},
                            Placed{"search", Rect(std::round(128 + flexible), 0, 136, 52)},
                            Placed{"record", Rect(std::round(392 - record), 0, std::round(record), 52)}}) {
        SCOPED_TRACE(p.identifier);
        ns::ToolbarItemView* view = viewOf(p.identifier);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->frame(), p.frame);
    }
    // The view item sits in the icon area, its label below.
    EXPECT_EQ(viewOf("search")->subviews().size(), 1u);
    EXPECT_EQ(viewOf("search")->subviews()[0]->frame(), Rect(8, 9, 120, 22));

    // Hidden, the toolbar gives the room back; shown again, takes it.
    window->toggleToolbarShown();
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 400, 300));
    EXPECT_TRUE(toolbar->visibleItems().empty());
    EXPECT_TRUE(window->tryToPerform("toggleToolbarShown:", ns::Value()));
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 400, 248));
}

TEST_F(ToolbarTest, TheModesSetTheToolbarsHeight)
{
    window->setToolbar(toolbar);
    struct Case {
        ns::ToolbarDisplayMode display;
        ns::ToolbarSizeMode size;
        double height;
    };
    using D = ns::ToolbarDisplayMode;
    using S = ns::ToolbarSizeMode;
    for (const Case& c : {Case{D::Default, S::Default, 52}, Case{D::IconAndLabel, S::Small, 42},
                          Case{D::IconOnly, S::Regular, 40}, Case{D::IconOnly, S::Small, 32},
                          Case{D::LabelOnly, S::Regular, 26}, Case{D::LabelOnly, S::Small, 22}}) {
        SCOPED_TRACE(int(c.display) * 10 + int(c.size));
        toolbar->setDisplayMode(c.display);
        toolbar->setSizeMode(c.size);
        EXPECT_EQ(toolbar->height(), c.height);
        EXPECT_EQ(window->contentView()->frame().size.height, 300 - c.height);
        EXPECT_EQ(viewOf("chat")->frame().size.height, c.height);
        // Only a label shows no icon; only an icon no label.
        EXPECT_EQ(viewOf("chat")->iconRect().size.width > 0, c.display != D::LabelOnly);
        EXPECT_EQ(viewOf("chat")->labelRect().size.height > 0, c.display != D::IconOnly);
    }
    // A window without a title bar keeps the toolbar without showing it.
    auto plain = ns::make<ns::Window>(Rect(0, 0, 200, 100), ns::WindowStyleMask::Borderless);
    auto other = ns::make<ns::Toolbar>("other");
    plain->setToolbar(other);
    EXPECT_EQ(plain->contentView()->frame(), Rect(0, 0, 200, 100));
}

TEST_F(ToolbarTest, ClicksOnItemsSendTheirActionsAndReachViewItems)
{
    window->setToolbar(toolbar);
    takeOwnerLog();
    // Hit testing finds the items above the content.
    ns::ToolbarItemView* share = viewOf("share");
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(window->hitTestView(share->convertPointToView(ns::center(share->bounds()), nullptr)), share);
    EXPECT_EQ(window->hitTestView(ns::Point(10, 10)), window->contentView());

    click(*share);
    click(*viewOf("chat"));
    click(*viewOf("search")->subviews()[0]);
    // A press that leaves the item before it ends sends nothing.
    press(centreOf(*viewOf("record")));
    drag(centreOf(*share));
    release(centreOf(*share));
    EXPECT_EQ(takeActions(), (Log{"share", "chat", "search button"}));

    // Disabled by its validation at the next display pass, an item takes no click.
    owner->recordAllowed = false;
    window->setNeedsDisplayPass();
    runFor(0.1);
    EXPECT_FALSE(viewOf("record")->item()->isEnabled());
    takeOwnerLog();
    click(*viewOf("record"));
    EXPECT_EQ(takeActions(), Log{});

    // The first click in a window that is not key acts.
    auto other = ns::make<ns::Window>(Rect(600, 100, 200, 200), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    click(*share);
    EXPECT_EQ(takeActions(), (Log{"share"}));
    other->close();
}

TEST_F(ToolbarTest, ValidationEnablesWhatSomeoneWouldPerformAndSkipsItemsThatDoNotFit)
{
    window->setToolbar(toolbar);
    toolbar->insertItemWithItemIdentifier("leave", 0);
    toolbar->insertItemWithItemIdentifier("not allowed", 0);
    ASSERT_EQ(toolbar->items().size(), 7u);
    EXPECT_EQ(toolbar->items()[0]->itemIdentifier(), "leave");
    // No one responds to the leave item's action: disabled; the closure's
    // item is enabled; the target's validation decides for its two.
    owner->recordAllowed = false;
    takeOwnerLog();
    toolbar->validateVisibleItems();
    EXPECT_EQ(takeOwnerLog(), (Log{"validate share", "validate record"}));
    std::map<std::string, bool> enabled;
    for (const auto& item : toolbar->items())
        enabled[item->itemIdentifier()] = item->isEnabled();
    EXPECT_FALSE(enabled["leave"]);
    EXPECT_TRUE(enabled["share"]);
    EXPECT_TRUE(enabled["chat"]);
    EXPECT_FALSE(enabled["record"]);
    EXPECT_EQ(viewOf("record")->dumpSummary(), "\"Record\" disabled");

    // A narrow window shows the items that fit, in order; the others are
    // neither shown nor asked about.
    window->setContentSize(Size(200, window->contentView()->frame().size.height));
    EXPECT_EQ(visibleIdentifiers(), (std::vector<std::string>{"leave", "share", ns::ToolbarSpaceItemIdentifier, "chat",
                                                              ns::ToolbarFlexibleSpaceItemIdentifier}));
    EXPECT_EQ(viewOf("record"), nullptr);
    toolbar->validateVisibleItems();
    EXPECT_EQ(takeOwnerLog(), (Log{"validate share"}));

    // Removing tells the delegate; an index past the end does nothing.
    toolbar->removeItemAtIndex(0);
    toolbar->removeItemAtIndex(99);
    EXPECT_EQ(takeOwnerLog(), (Log{"removed leave"}));
    EXPECT_EQ(toolbar->items().size(), 6u);
}

TEST_F(ToolbarTest, ItemsAreButtonsToAssistiveTechnologyAndDrawnWithTheTitleBar)
{
    window->setToolbar(toolbar);
    takeOwnerLog();
    ns::ToolbarItemView* share = viewOf("share");
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->isAccessibilityElement());
    EXPECT_EQ(share->accessibilityRole(), "AXButton");
    EXPECT_EQ(share->accessibilitySpokenName(), "Share");
    EXPECT_EQ(share->accessibilityHelp(), "Tip for share");
    EXPECT_TRUE(share->accessibilityPerformPress());
    EXPECT_EQ(takeOwnerLog(), (Log{"share"}));
    EXPECT_FALSE(viewOf(ns::ToolbarSpaceItemIdentifier)->isAccessibilityElement());

    // The title bar records the labels and the icons, placed in the window's coordinates.
    auto bar = ns::GraphicsContext::create(window->frame().size, false);
    {
        ns::GraphicsContext::Scope scope(bar);
        ns::WindowTitleBar::draw(*window);
    }
    std::vector<std::string> labels;
    for (const auto& text : bar->payloadsOf<ns::DrawOp::Text>())
        labels.push_back(text.text->string());
    EXPECT_EQ(labels, (std::vector<std::string>{"Share", "Chat", "Search", "Go", "Record"}));
    EXPECT_EQ(bar->opsOfKind(ns::DrawOp::Kind::Image).size(), 3u) << "share, chat and record: the view item has its view";
}

} // namespace
