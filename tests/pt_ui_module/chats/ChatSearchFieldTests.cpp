// The chat list's "Jump to..." field: typed through a window's real key
// dispatch, on its own with handlers that record what reaches them and as
// the Chats tab's field over the real list (the list's searchKey shows what
// the field asked for): the labels, the clear button, Return, the arrows and
// Escape, focus coming and going, the jump-to shortcut and its changes, the
// three colour schemes on screen, and the clean-up.
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "render/Picture.h"
#include "render/WindowPicture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace ptuitest {
namespace {

using Field = KLChatsSearchFieldCtrl;
namespace key = ns::KeyCode;

constexpr double kJumpFieldWindowWidth = 300;

// What reached the field's handlers, in order.
struct JumpFieldLog {
    std::vector<std::string> lines;
    void install(Field* field)
    {
        field->setSearchByKey([this](const std::string& text) { lines.push_back("search(" + text + ")"); });
        field->setSelectNextCell([this](bool up) { lines.push_back(up ? "up" : "down"); });
        field->setOpenSelectedSessoin([this] { lines.push_back("open"); });
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class ChatSearchFieldTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        field_ = ns::make<Field>();
        window_ = ns::make<ns::Window>(ns::Rect(100, 100, kJumpFieldWindowWidth, 120), ns::WindowStyleMask::Borderless);
        window_->setBackgroundColor(ns::Color::fromHex(0xFF0000));
        ns::View* view = field_->view();
        view->setFrame(ns::Rect(0, 0, kJumpFieldWindowWidth, Field::kHeight));
        window_->contentView()->addSubview(field_->viewRef());
        // Somewhere else to click: a second field above.
        other_ = ns::TextField::textFieldWithString("");
        other_->setFrame(ns::Rect(10, 80, 100, 22));
        window_->contentView()->addSubview(other_);
        window_->makeKeyAndOrderFront();
        log_.install(field_.get());
    }
    void TearDown() override
    {
        field_->cleanUp();
        window_->close();
        NewCommonAPITest::TearDown();
    }
    void press(uint16_t code, std::string characters = {})
    {
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window_.get(), 0));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window_.get(), 0));
    }
    void type(const std::string& text)
    {
        for (char c : text)
            press(0, std::string(1, c));
    }
    void focus() { ASSERT_TRUE(window_->makeFirstResponder(field_->searchField())); }
    void hover(bool inside)
    {
        ns::View* view = field_->view();
        const ns::Point at = inside ? ns::Point{150, 26} : ns::Point{150, 100};
        ns::Application::shared().moveMouseTo(
            (inside ? view : window_->contentView())->convertPointToScreen(at));
    }
    bool labelShown() { return !field_->backLabel()->isHidden(); }
    bool shortcutShown() { return !field_->rightLabel()->isHidden(); }
    bool clearShown() { return !field_->clearButton()->isHidden(); }

    ns::Ref<Field> field_;
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> other_;
    JumpFieldLog log_;
};

TEST_F(ChatSearchFieldTest, SetsItselfUpOnceTheViewIsMade)
{
    EXPECT_EQ(field_->backLabel()->stringValue(), KXBundleHelper::localizedString("Jump to..."));
    EXPECT_TRUE(labelShown());
    EXPECT_FALSE(shortcutShown());
    EXPECT_FALSE(clearShown());
    EXPECT_TRUE(field_->shouldReload);
    EXPECT_FALSE(field_->isOpenWithEnter);
    EXPECT_EQ(field_->searchField()->delegate(), static_cast<ns::TextFieldDelegate*>(field_.get()));
    EXPECT_EQ(field_->searchField()->focusRingType(), ns::FocusRingType::None);
    EXPECT_EQ(field_->clearButton()->radius(), 6);
    EXPECT_EQ(field_->clearButton()->accessibilityLabel(),
              KXBundleHelper::localizedString("LN_Accessibility_Search_Clear_Button"));
    // The default jump-to shortcut, as its symbols; no polling left behind.
    EXPECT_EQ(field_->rightLabel()->stringValue(),
              KLHotkeyCombo::hotkeyCombo(kKLHotkeyJumpToChat, false).characterSymbol());
    EXPECT_FALSE(field_->rightLabel()->stringValue().empty());
    EXPECT_EQ(ns::pendingPerformCount(field_.get()), 0u);
}

TEST_F(ChatSearchFieldTest, TypingArrowsEscapeAndReturnReachTheHandlers)
{
    focus();
    EXPECT_FALSE(labelShown());
    type("an");
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search(a)", "search(an)"}));
    EXPECT_TRUE(clearShown());
    EXPECT_FALSE(labelShown());

    press(key::DownArrow);
    press(key::UpArrow);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(field_->searchField()->stringValue(), "an");

    // Escape empties the field as a deletion would; the label stays away
    // while the user is still in the field.
    press(key::Escape);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search()"}));
    EXPECT_EQ(field_->searchField()->stringValue(), "");
    EXPECT_FALSE(clearShown());
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(window_->firstResponder(), field_->searchField()->currentEditor());
    // Escape in an empty field: nothing.
    press(key::Escape);
    EXPECT_TRUE(log_.take().empty());

    // Return: the field empties first (search mode ends), then the open.
    type("bo");
    log_.take();
    std::vector<std::string> seenAtOpen;
    field_->setOpenSelectedSessoin([&] {
        seenAtOpen.push_back(field_->searchField()->stringValue());
        seenAtOpen.push_back(field_->isOpenWithEnter ? "enter" : "no enter");
        seenAtOpen.push_back(field_->searchField()->isEnabled() ? "enabled" : "disabled");
        log_.lines.push_back("open");
    });
    press(key::Return);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search()", "open"}));
    EXPECT_EQ(seenAtOpen, (std::vector<std::string>{"", "enter", "disabled"}));
    EXPECT_TRUE(field_->isOpenWithEnter);
    EXPECT_TRUE(field_->searchField()->isEnabled());
    EXPECT_FALSE(clearShown());
    EXPECT_TRUE(labelShown());
    // A line break never goes in.
    EXPECT_EQ(field_->searchField()->stringValue(), "");
}

TEST_F(ChatSearchFieldTest, ClearButtonEmptiesTheFieldAndPostsTheChange)
{
    focus();
    type("cat");
    log_.take();
    std::vector<std::string> posted;
    const ns::Ref<ns::Object> token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ControlTextDidChangeNotification, field_->searchField(),
        [&](const ns::Notification& n) { posted.push_back(n.object() == field_->searchField() ? "field" : "?"); });
    ASSERT_TRUE(clearShown());
    field_->clearButton()->performClick();
    EXPECT_EQ(posted, (std::vector<std::string>{"field"}));
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search()"}));
    EXPECT_EQ(field_->searchField()->stringValue(), "");
    EXPECT_FALSE(clearShown());

    // Not editing: the label comes back with the empty field. Clearing an
    // empty field posts nothing.
    ASSERT_TRUE(window_->makeFirstResponder(other_.get()));
    field_->searchField()->setStringValue("x");
    field_->clearText();
    EXPECT_TRUE(labelShown());
    field_->clearText();
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search()"}));
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(ChatSearchFieldTest, LeavingKeepsTheTextAndComingBackSearchesAgain)
{
    focus();
    type("ann");
    log_.take();
    // Focus goes elsewhere: search mode ends, the text stays, the label
    // stays hidden over it.
    ASSERT_TRUE(window_->makeFirstResponder(other_.get()));
    // Once the event that took the keyboard has been handled.
    EXPECT_TRUE(log_.take().empty());
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search()"}));
    EXPECT_EQ(field_->searchField()->stringValue(), "ann");
    EXPECT_FALSE(labelShown());
    // Back in the field: the kept text's results again.
    focus();
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search(ann)"}));

    // While the list handles a click on a result the field does not end
    // search mode.
    field_->shouldReload = false;
    ASSERT_TRUE(window_->makeFirstResponder(other_.get()));
    ns::RunLoop::main().runFor(0.01);
    EXPECT_TRUE(log_.take().empty());
    field_->shouldReload = true;
    // Nor when it comes back to the field before the event is done.
    focus();
    log_.take();
    ASSERT_TRUE(window_->makeFirstResponder(other_.get()));
    focus();
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"search(ann)"}));
    ASSERT_TRUE(window_->makeFirstResponder(other_.get()));
    ns::RunLoop::main().runFor(0.01);
    log_.take();

    // An empty field: leaving brings the label back and asks nothing.
    focus();
    log_.take();
    press(key::Escape);
    log_.take();
    ASSERT_TRUE(window_->makeFirstResponder(other_.get()));
    EXPECT_TRUE(log_.take().empty());
    EXPECT_TRUE(labelShown());
    // Missing handlers are skipped.
    field_->setSearchByKey(nullptr);
    focus();
    type("z");
    EXPECT_TRUE(clearShown());
}

TEST_F(ChatSearchFieldTest, TheShortcutShowsOnHoverOverAnIdleEmptyField)
{
    hover(true);
    EXPECT_TRUE(shortcutShown());
    hover(false);
    EXPECT_FALSE(shortcutShown());
    // Editing hides both labels; hovering then shows no shortcut.
    focus();
    hover(true);
    EXPECT_FALSE(shortcutShown());
    type("a");
    hover(false);
    EXPECT_FALSE(shortcutShown());
    // Text kept after leaving: no shortcut over it either.
    ASSERT_TRUE(window_->makeFirstResponder(other_.get()));
    hover(true);
    EXPECT_FALSE(shortcutShown());
}

TEST_F(ChatSearchFieldTest, TheShortcutLabelFollowsOnlyTheJumpToShortcut)
{
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJumpToChat, *KLHotkeyCombo::fromString("cmd+shift+j"));
    EXPECT_EQ(field_->rightLabel()->stringValue(), "\u21E7\u2318J");
    // Another command's shortcut leaves it alone, as does a name that is
    // not text.
    field_->rightLabel()->setStringValue("kept");
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJoinMeeting, *KLHotkeyCombo::fromString("cmd+shift+m"));
    auto& center = ns::NotificationCenter::defaultCenter();
    center.postNotificationName(kKLHotkeyValueDidChanged, nullptr, {{kKLHotkeyName, ns::Value(7)}});
    EXPECT_EQ(field_->rightLabel()->stringValue(), "kept");
    // A notification without user information refreshes it.
    center.postNotificationName(kKLHotkeyValueDidChanged, nullptr, {});
    EXPECT_EQ(field_->rightLabel()->stringValue(), "\u21E7\u2318J");
    // No shortcut, or modifiers without a key: an empty label.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJumpToChat, {});
    EXPECT_EQ(field_->rightLabel()->stringValue(), "");
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJumpToChat, KLHotkeyCombo{"", ns::EventModifier::Command});
    EXPECT_EQ(field_->rightLabel()->stringValue(), "");
    // After clean-up the field hears nothing more.
    const ns::Ref<ns::TextField> shortcut = ns::protect(field_->rightLabel());
    const ns::Ref<ns::TextField> text = ns::protect(field_->searchField());
    field_->cleanUp();
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJumpToChat, *KLHotkeyCombo::fromString("cmd+k"));
    EXPECT_EQ(shortcut->stringValue(), "");
    EXPECT_FALSE(field_->hasHandlers());
    EXPECT_EQ(text->delegate(), nullptr);
    EXPECT_FALSE(field_->isViewLoaded());
}

// The picture's pixel at a point of the field's view (y up), at scale 2.
render::Picture::Pixel jumpFieldPixel(const render::Picture& picture, ns::Window& window, double x, double y)
{
    const double height = window.contentView()->frame().size.height;
    return picture.pixelAt(int(x * 2), int((height - y) * 2));
}

bool jumpFieldNear(const render::Picture::Pixel& p, uint32_t hex, int slack = 6)
{
    return std::abs(p.red - int((hex >> 16) & 0xFF)) <= slack && std::abs(p.green - int((hex >> 8) & 0xFF)) <= slack &&
           std::abs(p.blue - int(hex & 0xFF)) <= slack;
}

// Whether the colour appears on the column between two heights (an
// outline's antialiased edge lands on one of the rows).
bool jumpFieldColumnHas(const render::Picture& picture, ns::Window& window, double x, double y0, double y1,
                        uint32_t hex)
{
    for (double y = y0; y <= y1; y += 0.5) {
        if (jumpFieldNear(jumpFieldPixel(picture, window, x, y), hex, 3))
            return true;
    }
    return false;
}

TEST_F(ChatSearchFieldTest, EachTypeDrawsItsBackgroundAndRoundedRect)
{
    struct Case {
        uint64_t type;
        uint32_t outside; // around the rounded rect
        uint32_t inside;  // within it
        uint32_t edge;    // on its top edge
        uint32_t label;   // the "Jump to..." text's colour (0: the framework grey)
        uint32_t text;    // the field's text colour
    };
    const uint32_t dark = 0x2B2A3D; // 43, 42, 61
    const Case cases[] = {
        {1, 0xFFFFFF, 0xFFFFFF, 0xEDEDF4, 0, 0x000000},
        {2, dark, dark, 0x8B8B98, 0xBABACC, 0xFFFFFF},
        {3, 0xFF0000, 0xE3E3E8, 0xE3E3E8, 0, 0x000000},
    };
    const ns::Rect fieldFrame = field_->searchField()->frame();
    const ns::Rect clearFrame = field_->clearButton()->frame();
    const double top =
        std::max(fieldFrame.origin.y + fieldFrame.size.height, clearFrame.origin.y + clearFrame.size.height) + 6;
    const double left = fieldFrame.origin.x - 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        field_->setType(c.type);
        EXPECT_EQ(field_->type(), c.type);
        window_->displayIfNeeded();
        const render::Picture picture = render::WindowPicture::of(*window_, 2);
        const double midX = kJumpFieldWindowWidth / 2 + 20;
        EXPECT_TRUE(jumpFieldNear(jumpFieldPixel(picture, *window_, midX, top + 3), c.outside));
        EXPECT_TRUE(jumpFieldNear(jumpFieldPixel(picture, *window_, left - 3, 26), c.outside));
        EXPECT_TRUE(jumpFieldNear(jumpFieldPixel(picture, *window_, midX, top - 3), c.inside));
        EXPECT_TRUE(jumpFieldColumnHas(picture, *window_, midX, top - 1, top + 1, c.edge));
        // Corners are rounded: the box's own corner point is outside.
        EXPECT_TRUE(jumpFieldNear(jumpFieldPixel(picture, *window_, left + 0.5, top - 0.5), c.outside, 40));
        const ns::Color::RGBA label = field_->backLabel()->textColor()->components();
        if (c.label) {
            EXPECT_NEAR(label.red * 255, (c.label >> 16) & 0xFF, 0.5);
        }
        EXPECT_EQ(field_->rightLabel()->textColor()->components().red, label.red);
        EXPECT_NEAR(field_->searchField()->textColor()->components().red * 255, (c.text >> 16) & 0xFF, 0.5);
    }
    // Type 2's clear button: the highlighted images and a white hover.
    field_->setType(2);
    KLIMOnlyImageButton* clear = field_->clearButton();
    ASSERT_TRUE(clear->image());
    EXPECT_EQ(clear->image(), ns::Image::named("NewUI_Chats_Info_RemoveMember_Highlight"));
    EXPECT_EQ(clear->alternateImage(), ns::Image::named("NewUI_Chats_Info_RemoveMember_Highlight"));
    EXPECT_EQ(clear->hoverImage(), ns::Image::named("NewUI_Chats_Info_RemoveMember_Selected_Highlight"));
    EXPECT_EQ(clear->hoverBackgroundColor()->components().red, 1.0);
    field_->setType(3);
    EXPECT_EQ(clear->image(), ns::Image::named("NewUI_Chats_Info_RemoveMember"));
    EXPECT_EQ(clear->hoverImage(), ns::Image::named("NewUI_Chats_Info_RemoveMember_Highlight"));
    EXPECT_NEAR(clear->hoverBackgroundColor()->components().red * 255, 0x74, 0.5);

    // The same type again: no redraw.
    window_->displayIfNeeded();
    field_->setType(3);
    EXPECT_FALSE(field_->view()->needsDisplay());
    field_->setType(1);
    EXPECT_TRUE(field_->view()->needsDisplay());
}

// --- Over the Chats tab's real list ----------------------------------------------------------

class ChatSearchFieldListTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        addPeers({"ann@x", "bob@x"});
    }
    KLChatsMainListViewController* showTab()
    {
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        KLChatsMainListViewController* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        window_->makeKeyAndOrderFront();
        window_->layoutIfNeeded();
        return list;
    }
    void type(const std::string& text)
    {
        auto protect = ns::protect(window_);
        for (char c : text) {
            window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, 0, std::string(1, c), window_, 0));
            window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, 0, std::string(1, c), window_, 0));
        }
    }
    void press(uint16_t code)
    {
        auto protect = ns::protect(window_);
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, "", window_, 0));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, "", window_, 0));
    }

};

TEST_F(ChatSearchFieldListTest, TheFieldDrivesTheListsSearchMode)
{
    KLChatsMainListViewController* list = showTab();
    ASSERT_TRUE(list);
    Field* field = list->searchFieldCtrl();
    // The list's jump-to command puts the keyboard in the field.
    list->startSearchChat();
    EXPECT_EQ(window_->firstResponder(), field->searchField()->currentEditor());
    type("an");
    EXPECT_EQ(list->searchKey, "an");
    // Escape: the list leaves search mode.
    press(key::Escape);
    EXPECT_EQ(list->searchKey, "");
    EXPECT_EQ(field->searchField()->stringValue(), "");

    // Clicking elsewhere returns the list to its tree and keeps the text;
    // back in the field the search comes back.
    type("bo");
    ASSERT_EQ(list->searchKey, "bo");
    ASSERT_TRUE(window_->makeFirstResponder(list->outlineView()));
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(list->searchKey, "");
    EXPECT_EQ(field->searchField()->stringValue(), "bo");
    list->startSearchChat();
    EXPECT_EQ(list->searchKey, "bo");

    // Return: search mode has ended by the time the list opens the result,
    // and the list sees it was Return.
    std::string keyAtOpen = "unset";
    bool enterAtOpen = false;
    field->setOpenSelectedSessoin([&] {
        keyAtOpen = list->searchKey;
        enterAtOpen = field->isOpenWithEnter;
    });
    press(key::Return);
    EXPECT_EQ(keyAtOpen, "");
    EXPECT_TRUE(enterAtOpen);
    EXPECT_EQ(field->searchField()->stringValue(), "");
}

TEST_F(ChatSearchFieldListTest, AClickOnAResultOpensItBeforeTheListLeavesSearchMode)
{
    KLChatsMainListViewController* list = showTab();
    ASSERT_TRUE(list);
    Field* field = list->searchFieldCtrl();
    list->startSearchChat();
    type("bob");
    ASSERT_EQ(list->searchKey, "bob");
    ns::TreeNode* result = nullptr;
    for (const ns::Ref<ns::TreeNode>& node : list->searchResult)
        if (const auto* info = KLChatsMainListViewController::infoOf(node.get()); info && info->sessionID == "bob@x")
            result = node.get();
    ASSERT_TRUE(result);
    // The press takes the keyboard from the field before the outline hears
    // of it; the list still opens the result it was on.
    KLNOutlineView* outline = list->outlineView();
    const ns::Rect r = outline->rectOfRow(outline->rowForItem(result));
    const ns::Point at = outline->convertPointToScreen({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    auto& app = ns::Application::shared();
    app.postMouseEvent(ns::EventType::LeftMouseDown, at, 0, 1);
    app.postMouseEvent(ns::EventType::LeftMouseUp, at, 0, 1);
    ns::RunLoop::main().runFor(0.05);
    EXPECT_EQ(list->searchKey, "");
    EXPECT_EQ(field->searchField()->stringValue(), "");
    EXPECT_TRUE(field->shouldReload);
    EXPECT_TRUE(list->lastSelectedSearchSessionID.empty());
    const auto* selected = KLChatsMainListViewController::infoOf(list->selectedItem());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->sessionID, "bob@x");
}

} // namespace
} // namespace ptuitest
