// The message text view: presses that select only when the row allows it,
// the selection shown as a temporary background or as a selected cell,
// selection between points, clicks on phone numbers, app-card chat links,
// links (through the guarded opener) and chat links, the starred panel's
// queued notices, and the fitting size.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsLayoutManager.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/TextStorage.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

namespace ptuitest {
namespace {

// Runs the text view inside a host view in the fixture's window and checks what it selects, opens
// or posts. The tests reach it in two ways: pressAt builds a mouse-down event and hands it to the
// view, while other tests call onMouseUpAtCharIndex or selectFromPoint directly. A test first
// builds the text with its attributes, then the view through makeText, then attaches message info
// or an opener, and acts last. Opened addresses and core calls pile up in shared recorders, so the
// tests compare counts taken before and after a click.
class MessageTextViewTest : public ChatsTabTest {
protected:
    // The base set-up has to come first, since the code after it uses window_. The host goes into
    // the window's content view so that points in a text view can be converted to window
    // coordinates for the events.
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        host_ = ns::make<ns::View>(ns::Rect{0, 0, 400, 200});
        window_->contentView()->addSubview(host_);
        window_->makeKeyAndOrderFront();
    }
    // The host leaves the window before the base class tears down. The null check matters because
    // GoogleTest still calls TearDown when SetUp stopped early on a fatal failure, at which point
    // host_ may not have been made.
    void TearDown() override
    {
        if (host_)
            host_->removeFromSuperview();
        host_ = nullptr;
        ChatsTabTest::TearDown();
    }
    // Builds a read-only text view and adds it to host_, which gives it the superview that
    // selectFromPoint's points refer to. The view stays there until a test removes it or TearDown
    // drops the host.
    ns::Ref<KLChatNoMouseDownTextView> makeText(const ns::AttributedString& text, ns::Rect frame = {10, 10, 300, 60})
    {
        auto view = ns::make<KLChatNoMouseDownTextView>(frame);
        // A second construction step: the frame has already gone to the constructor, so this call
        // takes no argument, and it comes before the view is configured or given text.
        view->initWithFrame();
        view->setEditable(false);
        view->textStorage().setAttributedString(text);
        host_->addSubview(view);
        return view;
    }
    // The text carries a font and nothing else, so a link, phone number or chat attribute seen
    // later was put there by the test itself or by a parser it called.
    static ns::Ref<ns::AttributedString> plain(const std::string& text)
    {
        return ns::make<ns::AttributedString>(text, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}});
    }
    // A press (or double press) at the middle of a character, as the window delivers it.
    void pressAt(KLChatNoMouseDownTextView* view, size_t index, int64_t clicks)
    {
        // The character's box is relative to the text container, so the container origin is added
        // to get view coordinates. Converting to a null view then gives window coordinates, which
        // is what a mouse event carries.
        const ns::Rect box = view->rectOfCharacterAtIndex(index);
        const ns::Point origin = view->textContainerOrigin();
        const ns::Point inView{box.origin.x + origin.x + box.size.width / 2, box.origin.y + origin.y + box.size.height / 2};
        ns::Ref<ns::Event> down = ns::Event::mouseEvent(ns::EventType::LeftMouseDown,
                                                       view->convertPointToView(inView, nullptr), window_, 0, int(clicks));
        // The event goes straight to the view, without hit testing by the window, and no mouse-up
        // follows it.
        view->mouseDown(*down);
    }
    static std::vector<std::string> opened()
    {
        // If the workspace uses another kind of backend the cast gives null and the list is empty,
        // so a test expecting one more opened address fails instead of crashing.
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->openedURLs() : std::vector<std::string>{};
    }
    ns::Ref<ns::View> host_;
};

TEST_F(MessageTextViewTest, APlainPressNeverSelectsAndADoubleClickTheRowAllowsSelectsAWordOnce)
{
    auto view = makeText(*plain("Hello there world"));
    // Index 8 is the first "e" of "there", which fills 6 to 10. That is why the allowed double
    // click further down gives the range {6, 5}.
    pressAt(view.get(), 8, 2);
    EXPECT_EQ(view->selectedRange().length, 0u) << "not allowed: nothing selected";
    EXPECT_NE(window_->firstResponder(), view.get()) << "the text view never takes the focus from a press";
    view->setAcceptMouseDown(true);
    pressAt(view.get(), 8, 2);
    EXPECT_EQ(view->selectedRange(), (ns::Range{6, 5}));
    EXPECT_FALSE(view->acceptMouseDown()) << "one press only";
    // Clears the word selected by the allowed press. Left in place, it would make the zero-length
    // check after the next press fail even if that press did nothing.
    view->setSelectedRange(ns::Range{0, 0});
    pressAt(view.get(), 8, 2);
    EXPECT_EQ(view->selectedRange().length, 0u);
    EXPECT_FALSE(view->becomeFirstResponder()) << "only starred-panel rows take the focus";
}

TEST_F(MessageTextViewTest, TheSelectionShowsAsATemporaryBackgroundAndOneSelectableCellAsItsOwnState)
{
    auto text = plain("ab c");
    auto attachment = ns::make<ns::TextAttachment>();
    auto image = ns::make<KLPTIMImageCell>();
    attachment->setAttachmentCell(image);
    // The attachment takes the place of the space at index 2, so the text is now "a", "b", the
    // picture and "c", still four characters long. The ranges below rely on this.
    text->replaceCharacters(ns::Range{2, 1}, *ns::AttributedString::withAttachment(attachment));
    auto view = makeText(*text);
    EXPECT_TRUE(view->selectedTextAttributes().empty()) << "the platform's highlight is never drawn";
    EXPECT_TRUE(dynamic_cast<KLChatsLayoutManager*>(view->layoutManager()));

    // Covers "a" and "b". Index 1 must therefore be painted, while index 3, the "c" after the
    // picture, must carry no temporary attributes.
    view->setSelectedRange(ns::Range{0, 2});
    const ns::Dict painted = view->layoutManager()->temporaryAttributesAtCharacterIndex(1);
    auto color = ns::valueFor(painted, ns::BackgroundColorAttributeName).objectAs<ns::Color>();
    // A fatal check, because the next line dereferences the colour.
    ASSERT_TRUE(color);
    EXPECT_EQ(color->hexString(), "#AFD7FF");
    EXPECT_TRUE(view->layoutManager()->temporaryAttributesAtCharacterIndex(3).empty());

    // One picture cell: drawn as the cell's own selected state.
    view->setSelectedRange(ns::Range{2, 1});
    {
        // The cell's state is read after a draw, so an offscreen context is made current for
        // drawRect. The inner braces end that scope before the checks run.
        auto context = ns::GraphicsContext::create({400, 200}, true);
        ns::GraphicsContext::Scope scope(context);
        view->drawRect(view->bounds());
    }
    EXPECT_TRUE(image->isSelected());
    EXPECT_TRUE(view->layoutManager()->temporaryAttributesAtCharacterIndex(0).empty()) << "the old range is cleared";
    // No draw follows this change, so the cell has to lose its selected state as part of setting
    // the new range.
    view->setSelectedRange(ns::Range{0, 1});
    EXPECT_FALSE(image->isSelected()) << "another selection deselects the cell";
    // A cell of another kind is no selectable cell.
    EXPECT_FALSE(KLChatsLayoutManager::isSelectableCell(ns::make<ns::TextAttachmentCell>().get()));
    EXPECT_TRUE(KLChatsLayoutManager::isSelectableCell(ns::make<KLPTCodeSnippetCell>().get()));
}

TEST_F(MessageTextViewTest, SelectingBetweenPointsTakesHalfCharactersWholeRowsAndWholeComposedCharacters)
{
    // Offsets count UTF-16 units: the letters are 0 to 5, a space is 6, the emoji with its skin
    // tone takes four units from 7, and " xyz" ends at 14. The whole text is thus 15 long, the
    // length expected when a drag crosses the row.
    auto view = makeText(*plain("abcdef \U0001F44D\U0001F3FD xyz"));
    const ns::Point origin = view->textContainerOrigin();
    // A point in the superview at a fraction across a character.
    auto at = [&](size_t index, double fraction) {
        const ns::Rect box = view->rectOfCharacterAtIndex(index);
        return view->convertPointToView(
            ns::Point{box.origin.x + origin.x + box.size.width * fraction, box.origin.y + origin.y + box.size.height / 2},
            host_.get());
    };
    struct Case {
        const char* name;
        ns::Point from;
        ns::Point to;
        ns::Range expected;
    };
    const ns::Rect frame = view->frame();
    // With y growing upwards, the top edge is the origin plus the height. A frame at y 10 that is
    // 60 high gives 75 for above and 5 for below, both clear of the text view.
    const double above = frame.origin.y + frame.size.height + 5;  // the host is not flipped
    const double below = frame.origin.y - 5;
    // A point in the left half of a character puts the boundary before it, one in the right half
    // after it. From 1 at 0.1 to 3 at 0.3 the boundaries are 1 and 3, so {1, 2}; at 0.7 the end
    // moves to 4, so {1, 3}. The emoji case ends inside the thumb at 8 and is widened to 11, which
    // gives {5, 6}.
    const Case cases[] = {
        {"before the middle", at(1, 0.1), at(3, 0.3), {1, 2}},
        {"past the middle", at(1, 0.1), at(3, 0.7), {1, 3}},
        {"either order", at(3, 0.7), at(1, 0.1), {1, 3}},
        {"one point", at(2, 0.2), at(2, 0.2), {2, 0}},
        // The thumb and its skin tone (7 to 11) are one character.
        {"into an emoji", at(5, 0.2), at(8, 0.2), {5, 6}},
        {"across the row", {20, above}, {60, below}, {0, 15}},
        {"across the row, upwards", {60, below}, {20, above}, {0, 15}},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty selection, so a call that changed nothing cannot pass on
        // the range left by the case before.
        view->setSelectedRange(ns::Range{0, 0});
        view->selectFromPoint(c.from, c.to);
        EXPECT_EQ(view->selectedRange(), c.expected) << c.name;
    }
    auto empty = makeText(*plain(""));
    // With no characters to hit, points well apart must still give an empty range at 0. The
    // fitting width keeps at least one unit between the two insets, so an empty view does not
    // shrink to nothing.
    empty->selectFromPoint({0, 0}, {50, 50});
    EXPECT_EQ(empty->selectedRange(), (ns::Range{0, 0}));
    const ns::Size fit = empty->fittingSize();
    EXPECT_GE(fit.width, 1 + 2 * empty->textContainerInset().width);
}

TEST_F(MessageTextViewTest, AClickOnACharacterOpensWhatItCarries)
{
    auto text = plain("call 845123456 or chat or mail ann@corvane.example or bob here");
    // Parses the bare text before the other attributes are added. No link is set by hand on the
    // mail address, so the mailto address expected below has to come from this call.
    KLUtil::parseURLs(*text);
    text->addAttribute(kPhoneNumberAttributeName, ns::Value(std::string("845123456")), ns::Range{5, 9});
    text->addAttribute(KLCommonAppKeys::kLinkToKey, ns::Value(std::string("team@conference.corvane.example")),
                       ns::Range{18, 4});
    text->addAttribute(kKLLinkAttributeName, ns::Value(std::string("bob@xmpp.corvane.example")), ns::Range{56, 3});
    auto item = ns::make<KLChatMsgItemInfo>();
    auto view = makeText(*text, {10, 10, 380, 80});
    view->setMessageInfo(item);
    std::vector<std::string> chats;
    // The handler stores into chats by reference, and chats is declared before the token so that
    // it outlives it. Holding the token in a variable keeps it until the test ends.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kIM_OpenChatSession, nullptr, [&](const ns::Notification& n) { chats.push_back(n[kSessionIDKey].toString()); });

    // Index 7 lies inside the number at 5 to 13. One click widens to the attribute's whole range,
    // and the selection is written to the message info as well as to the view.
    view->onMouseUpAtCharIndex(7);
    EXPECT_EQ(view->selectedRange(), (ns::Range{5, 9})) << "the number is selected";
    EXPECT_EQ(item->selectedType(), 2u);
    EXPECT_EQ(item->selectedRange(), (ns::Range{5, 9}));

    // Index 19 carries the app-card key and index 57 the chat link attribute. Both clicks end in
    // the same notification with the session id, and it is posted during the call, since the run
    // loop is not run before the check.
    view->onMouseUpAtCharIndex(19);
    view->onMouseUpAtCharIndex(57);
    EXPECT_EQ(chats, (std::vector<std::string>{"team@conference.corvane.example", "bob@xmpp.corvane.example"}));

    const size_t before = opened().size();
    view->onMouseUpAtCharIndex(35);
    // Fatal on a mismatch, because back() on an empty list would be undefined.
    ASSERT_EQ(opened().size(), before + 1);
    EXPECT_EQ(opened().back(), "mailto:ann@corvane.example");
    // Off the text: nothing.
    view->onMouseUpAtCharIndex(-1);
    // An index equal to the length is one past the last character, so together with -1 it covers
    // both ends of the valid range.
    view->onMouseUpAtCharIndex(long(view->textStorage().length()));
    EXPECT_EQ(opened().size(), before + 1);
}

TEST_F(MessageTextViewTest, LinksOpenOnlyThroughTheGuardedOpener)
{
    auto text = plain("see file:///etc/passwd now");
    // The address is 18 characters long from index 4, so the clicks at 6 fall inside it.
    text->addAttribute(ns::LinkAttributeName, ns::Value(std::string("file:///etc/passwd")), ns::Range{4, 18});
    auto view = makeText(*text);
    auto item = ns::make<KLChatMsgItemInfo>();
    view->setMessageInfo(item);
    auto opener = ns::make<KLChatMessageOpener>();
    std::vector<std::string> asked;
    // Records the question and refuses. Because asked must stay empty at the end, the file link
    // has to be turned down without the user being consulted.
    opener->setAskHandler([&](const std::string&, const std::string& address, std::function<void(bool)> answer) {
        asked.push_back(address);
        answer(false);
    });
    view->setMessageOpener(opener.get());
    const size_t before = opened().size();
    view->onMouseUpAtCharIndex(6);
    EXPECT_EQ(opened().size(), before) << "a file link from someone else never opens";
    // The platform's own tracking never opens a link behind the opener's back.
    view->setAcceptMouseDown(true);
    pressAt(view.get(), 6, 1);
    EXPECT_EQ(opened().size(), before);
    EXPECT_TRUE(asked.empty());
}

TEST_F(MessageTextViewTest, TheUsersOwnMeetingLinksJoinAtOnceAndOthersAskBeforeJoining)
{
    const std::string me = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMySelfJID();
    // The "mine" cases use this address as the sender, so an empty one would make them
    // meaningless.
    ASSERT_FALSE(me.empty());
    const std::string meeting = "https://corvane.example/j/81234567890";
    const std::string page = "https://example.org/page";
    struct Case {
        const char* name;
        bool mine;
        std::string url;
        int64_t coreJoins;  // what the core answers a join (1: joined)
        bool agree;         // the answer to a question
        size_t joins;
        size_t asked;
        bool opened;
    };
    // The joins column counts calls to the core, not successes. The user's own link is offered to
    // the core first and opens as a page when the answer is 0, hence one join and one opening for
    // "my page". For another sender's link a meeting address leads to a question, and the join
    // call follows only on agreement; an ordinary page opens with neither.
    const Case cases[] = {
        {"my meeting link", true, meeting, 1, false, 1, 0, false},
        {"Ann's meeting link, agreed", false, meeting, 1, true, 1, 1, false},
        {"Ann's meeting link, refused", false, meeting, 1, false, 0, 1, false},
        {"my page, no meeting", true, page, 0, false, 1, 0, true},
        {"Ann's page", false, page, 0, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("ICVPTAppAPI", 2, 37, ns::Value(c.coreJoins));
        auto text = plain("open it");
        text->addAttribute(ns::LinkAttributeName, ns::Value(c.url), ns::Range{0, 4});
        auto view = makeText(*text);
        auto message = ns::make<KLMessageAdapter>();
        // The sender is what separates the two groups of cases; the text and the way the link is
        // attached are the same for both.
        message->m_senderID = c.mine ? me : "ann@xmpp.corvane.example";
        auto item = ns::make<KLChatMsgItemInfo>();
        item->setMessageInfo(message);
        view->setMessageInfo(item);
        auto opener = ns::make<KLChatMessageOpener>();
        size_t asked = 0;
        opener->setAskHandler([&](const std::string&, const std::string& address, std::function<void(bool)> answer) {
            EXPECT_EQ(address, c.url) << "the question shows the real address";
            ++asked;
            answer(c.agree);
        });
        view->setMessageOpener(opener.get());
        // The recorder keeps the calls of earlier cases too, so the expected numbers are
        // differences from here.
        const size_t joinsBefore = core().recorder().callsTo("ICVPTAppAPI", 2, 37).size();
        const size_t openedBefore = opened().size();
        view->onMouseUpAtCharIndex(1);
        EXPECT_EQ(core().recorder().callsTo("ICVPTAppAPI", 2, 37).size() - joinsBefore, c.joins);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(opened().size() - openedBefore, c.opened ? 1u : 0u);
        // The opener was passed as a raw pointer and its reference ends with this iteration, so
        // the view is taken out of the host first. It also keeps views from stacking up at the
        // same frame.
        view->removeFromSuperview();
    }
}

TEST_F(MessageTextViewTest, AClickClosesTheToolTip)
{
    auto view = makeText(*plain("plain words"));
    // Shown directly through the shared manager. The clicked text has no link or other attribute,
    // so closing the tip cannot depend on what the character carries.
    KLTooltipMgr::sharedMgr().showTooltipWithString("https://example.org", ns::Point{20, 20});
    ASSERT_TRUE(KLTooltipMgr::sharedMgr().isShowing());
    view->onMouseUpAtCharIndex(2);
    EXPECT_FALSE(KLTooltipMgr::sharedMgr().isShowing());
}

TEST_F(MessageTextViewTest, StarredPanelPressesAreQueuedOneEachAndATeardownTakesBackOnlyItsOwn)
{
    // Makes a fresh item on every call, so the two rows do not share message info.
    auto starred = [] {
        auto item = ns::make<KLChatMsgItemInfo>();
        item->setIInfoFlag(KLChatMsgItemInfo::kInfoFlagInfoPanel);
        return item;
    };
    auto first = makeText(*plain("first starred"));
    first->setMessageInfo(starred());
    auto second = makeText(*plain("second starred"));
    second->setMessageInfo(starred());
    int heard = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kIM_MouseDownOnStarMsg, nullptr, [&](const ns::Notification& n) {
            // Counts a notice only when it carries an item of the right type, so one posted
            // without its payload would leave the total short.
            heard += n["ItemInfo"].objectAs<KLChatMsgItemInfo>() ? 1 : 0;
        });
    pressAt(first.get(), 1, 1);
    pressAt(first.get(), 2, 1);
    EXPECT_EQ(heard, 0) << "queued, not posted at once";
    // Running the loop briefly delivers what was queued. Before this the count must be 0,
    // afterwards 2, one for each press on the same view.
    runFor(0.01);
    EXPECT_EQ(heard, 2) << "each press is heard, none coalesced";
    EXPECT_TRUE(first->becomeFirstResponder());

    pressAt(first.get(), 1, 1);
    pressAt(second.get(), 1, 1);
    // Both notices are still waiting when the first view leaves the host and the test gives up its
    // reference. Its notice goes with it, so the total rises from 2 to 3 and not to 4.
    first->removeFromSuperview();
    first = nullptr;
    runFor(0.01);
    EXPECT_EQ(heard, 3) << "the other row's press still reaches the panel";
}

} // namespace
} // namespace ptuitest
