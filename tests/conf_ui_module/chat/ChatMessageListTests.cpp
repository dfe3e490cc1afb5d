// The meeting chat at meeting ready and its message list, over the module
// running on the simulated core: the controls built once for the meeting
// and role, headers and grouping of messages, links (only web and mail ones
// marked, opened through the guarded opener), scrolling and the new-message
// indicator, clicks on a header's names, copying while it is off, and the
// tip bar's notices.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXConfChatMgr.h"
#include "simcore/SimMeetingChat.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLChatButton.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLGuardedOpener.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLNewMessageReceivedView.h"
#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"
#include "KCommonUI/KLSearchTextField.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/ClipView.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using simcore::SimMeetingChat;
using simcore::SimMeetingChatMessage;

constexpr int64_t kChatListBaseTime = 1'800'000'000;

class ChatMessageListTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        KLSpeecher::resetForTesting();
        ns::Workspace::shared().resetForTesting();
        startMeeting();
        conf().addUser(kBo, "Bo");
    }
    void TearDown() override
    {
        ns::ModalResponder::set(nullptr);
        KLPTIMInMeetingHeaderCell::resetForTesting();
        MeetingUITest::TearDown();
        ns::Workspace::shared().resetForTesting();
        KLSpeecher::resetForTesting();
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KXChatInMeetingWindowCtrl* controller() const
    {
        return chat() ? chat()->chatInMeetingWindowController() : nullptr;
    }
    KXChatInMeetingMessageTextView* list() const { return controller()->textView(); }
    // A message the core holds and announces, at kChatListBaseTime + seconds.
    void say(int32_t from, int32_t to, int32_t type, const std::string& text, int64_t seconds, bool mine = false)
    {
        SimMeetingChatMessage message;
        message.senderId = from;
        message.receiverId = to;
        message.type = type;
        message.text = text;
        message.selfSend = mine;
        message.time = kChatListBaseTime + seconds;
        SimMeetingChat& model = conf().chatSim();
        const std::string id = model.add(message).id;
        std::string error;
        ASSERT_TRUE(model.announce(id, error)) << error;
        ns::RunLoop::main().runUntilIdle();
    }
    // The header cells of the list, in order.
    std::vector<ns::Ref<KLPTIMInMeetingHeaderCell>> headers() const
    {
        std::vector<ns::Ref<KLPTIMInMeetingHeaderCell>> out;
        const ns::TextStorage& storage = list()->textStorage();
        for (size_t index = 0; index < storage.length(); ++index) {
            if (storage.utf16()[index] != ns::AttachmentCharacter)
                continue;
            auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
            if (auto cell = attachment ? std::dynamic_pointer_cast<KLPTIMInMeetingHeaderCell>(
                                             attachment->attachmentCell())
                                       : nullptr)
                out.push_back(cell);
        }
        return out;
    }
    // The list's text with the separators as "|" and cells as "#".
    std::string listText() const
    {
        std::u16string text = list()->textStorage().utf16();
        for (char16_t& c : text) {
            if (c == 0x2029)
                c = u'|';
            else if (c == 0x2028)
                c = u'/';
            else if (c == ns::AttachmentCharacter)
                c = u'#';
        }
        return ns::str::fromUtf16(text);
    }
    // Shows the chat in its own window, filled so that it scrolls.
    void showAndScrollUp()
    {
        controller()->showChat();
        for (int i = 0; i < 30; ++i)
            say(int32_t(kAnn), 0, 0, "line " + std::to_string(i), i);
        list()->scrollToEndOfDocument();
        list()->scrollPoint(ns::Point(0, 0));
        ns::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(list()->shouldAutoScroll());
    }

    static constexpr uint32_t kBo = 9;
};

TEST_F(ChatMessageListTest, MeetingReadyBuildsTheControlsOnceForTheMeetingAndRole)
{
    core().setAnswer("IRnxConfContext", 0, 19, 1);   // Dropbox
    core().setAnswer("IRnxConfContext", 0, 27, 1);   // Google Drive
    core().setAnswer("IRnxConfContext", 0, 100, 1);  // private chat off
    core().setAnswer("IRnxConfContext", 0, 102, 1);  // copy allowed
    core().setAnswer("IRnxConfContext", 0, 135, 1);  // file transfer
    core().setAnswer("IRnxConfStatus", 0, 2, 1);     // host
    meetingReady();
    KXChatInMeetingWindowCtrl* ctrl = controller();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(ctrl->isHost());
    EXPECT_FALSE(ctrl->isWebinar());
    EXPECT_EQ(ctrl->selectID(), 0);
    EXPECT_TRUE(ctrl->isPrivateOff());
    EXPECT_TRUE(list()->enableCopy());
    EXPECT_TRUE(ctrl->sendButton()->isHidden());
    EXPECT_TRUE(ctrl->saveButton()->isHidden());
    // A meeting's popup and menu are 225 wide; the popup 277 high.
    ASSERT_NE(ctrl->userlistPopupDlg(), nullptr);
    EXPECT_EQ(ctrl->userlistPopupDlg()->frame().size, ns::Size(225, 277));
    EXPECT_EQ(ctrl->moreMenu()->width(), 225);
    EXPECT_EQ(ctrl->searchField()->frame(), ns::Rect(23, 253, 189, 18));
    EXPECT_EQ(ctrl->searchField()->placeholderString(), "Send chat to...");
    EXPECT_FALSE(ctrl->fileButton()->isHidden());
    EXPECT_EQ(ctrl->fileButton()->title(), "File");
    EXPECT_EQ(ctrl->disabledByHostLabel()->stringValue(), "The host has disabled chat.");
    EXPECT_TRUE(ctrl->disabledByHostLabel()->isHidden());
    // The enabled clouds in their fixed order, the computer last.
    std::vector<std::string> sources;
    for (const auto& item : ctrl->fileMenu()->itemArray())
        sources.push_back(item->title() + ":" + std::to_string(item->tag()));
    EXPECT_EQ(sources, (std::vector<std::string>{"Dropbox:1", "Google Drive:3", "Your Computer:0"}));
    // The meeting's more-menu items.
    EXPECT_NE(ctrl->send2HostOnlyMenuItem(), nullptr);
    EXPECT_NE(ctrl->send2HostAndPublicMenuItem(), nullptr);
    EXPECT_EQ(ctrl->send2PanelistsMenuItem(), nullptr);
    EXPECT_EQ(ctrl->send2EveryoneMenuItem()->title(), "Everyone publicly and privately");
    EXPECT_FALSE(ctrl->saveMenuItem()->isEnabled());
    // The header words, once per meeting ready, in their order.
    std::vector<ns::Array> words;
    for (const auto& call : core().recorder().calls()) {
        if (call.interface == "IRnxConfMgrAPI" && call.slot == 147)
            words.push_back(call.arguments);
    }
    ASSERT_EQ(words.size(), 1u);
    const ns::Array expected{ns::Value(" (Privately)"), ns::Value("From"), ns::Value("to"), ns::Value("All panelists"),
                             ns::Value(", All Panelists")};
    EXPECT_EQ(ns::Value(words.front()).toString(), ns::Value(expected).toString());

    // Again, now as a webinar: roles and settings follow, controls stay.
    KLButton* file = ctrl->fileButton();
    KLCustomMenuButton* hostOnly = ctrl->send2HostOnlyMenuItem();
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    core().setAnswer("IRnxConfContext", 0, 102, 0);
    core().setAnswer("IRnxConfContext", 0, 100, 0);
    ctrl->onConfReady();
    EXPECT_TRUE(ctrl->isWebinar());
    EXPECT_EQ(ctrl->selectID(), 1);
    EXPECT_FALSE(list()->enableCopy());
    EXPECT_TRUE(ctrl->isPrivateOff()) << "nothing clears it";
    EXPECT_EQ(ctrl->fileButton(), file);
    EXPECT_EQ(ctrl->send2HostOnlyMenuItem(), hostOnly) << "a meeting's menu stays a meeting's";
    EXPECT_EQ(ctrl->moreMenu()->width(), 225);
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 147), 2u);
}

TEST_F(ChatMessageListTest, RolesAndWidthsInAWebinar)
{
    struct Case {
        const char* name;
        bool host;
        bool coHost;
        bool viewOnly;
        bool isHost;
        bool isAttendee;
        bool isPanelist;
    };
    const Case cases[] = {
        {"host", true, false, false, true, false, false},
        {"co-host", false, true, false, true, false, false},
        {"attendee", false, false, true, false, true, false},
        {"panelist", false, false, false, false, false, true},
    };
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    meetingReady();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxConfStatus", 0, 2, c.host ? 1 : 0);
        conf().user(kMe)->set(38, c.coHost ? 1 : 0);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly ? 1 : 0);
        controller()->onConfReady();
        EXPECT_EQ(controller()->isHost(), c.isHost);
        EXPECT_EQ(controller()->isAttendee(), c.isAttendee);
        EXPECT_EQ(controller()->isPanelist(), c.isPanelist);
        EXPECT_EQ(controller()->selectID(), 1);
        EXPECT_EQ(controller()->userlistPopupDlg()->frame().size.width, 240);
        EXPECT_EQ(controller()->moreMenu()->width(), 240);
        EXPECT_NE(controller()->send2PanelistsMenuItem(), nullptr);
        EXPECT_EQ(controller()->send2HostOnlyMenuItem(), nullptr);
        EXPECT_TRUE(controller()->fileButton()->isHidden()) << "file transfer is off";
    }
}

TEST_F(ChatMessageListTest, RunsShareAHeaderByTimeAndLength)
{
    const std::string s100(100, 'a');
    const std::string s150(150, 'b');
    const std::string s10(10, 'c');
    const std::string s60(60, 'd');
    const std::string s200(200, 'e');
    struct Step {
        int32_t from;
        int32_t type;
        const std::string* text;
        int64_t at;
        bool header;
        int count;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the worked run: 100, 150, 10 share one header; the next 100 passes 257",
         {{7, 0, &s100, 0, true, 0},
          {7, 0, &s150, 5, false, 150},
          {7, 0, &s10, 10, false, 160},
          {7, 0, &s100, 15, true, 100}}},
        {"a new sender keeps the count; its own run then passes 257",
         {{7, 0, &s100, 0, true, 0},
          {7, 0, &s100, 1, false, 100},
          {7, 0, &s100, 2, false, 200},
          {9, 0, &s10, 3, true, 200},
          {9, 0, &s60, 4, true, 60}}},
        {"300 s after the last header step shares it, 301 s does not",
         {{7, 0, &s10, 0, true, 0}, {7, 0, &s10, 300, false, 10}, {7, 0, &s10, 601, true, 10}}},
        {"another type breaks the run", {{7, 0, &s10, 0, true, 0}, {7, 3, &s10, 1, true, 0}}},
        {"an earlier date still groups", {{7, 0, &s10, 100, true, 0}, {7, 0, &s10, 50, false, 10}}},
        {"the first message's length is not counted",
         {{7, 0, &s200, 0, true, 0}, {7, 0, &s60, 1, false, 60}, {7, 0, &s200, 2, true, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh meeting: a fresh list and a fresh core.
        TearDown();
        SetUp();
        meetingReady();
        size_t expectedHeaders = 0;
        for (const Step& step : c.steps) {
            say(step.from, step.type == 3 ? int32_t(kMe) : 0, step.type, *step.text, step.at);
            if (step.header)
                ++expectedHeaders;
            EXPECT_EQ(headers().size(), expectedHeaders) << "at " << step.at;
            EXPECT_EQ(controller()->totleLength(), step.count) << "at " << step.at;
        }
    }
}

TEST_F(ChatMessageListTest, PiecesEndWithSeparatorsAndFilesAlwaysGetAHeader)
{
    meetingReady();
    say(int32_t(kAnn), 0, 0, "  first\nsecond \n", 0);
    EXPECT_EQ(controller()->reloads(), 1) << "the empty list is rebuilt, not appended to";
    say(int32_t(kAnn), 0, 0, "", 1);
    say(int32_t(kAnn), 0, 0, "   ", 2);
    SimMeetingChatMessage file;
    file.senderId = int32_t(kAnn);
    file.isFile = true;
    file.fileName = "plan.pdf";
    file.fileSize = 2048;
    file.time = kChatListBaseTime + 3;
    const std::string id = conf().chatSim().add(file).id;
    std::string error;
    ASSERT_TRUE(conf().chatSim().announce(id, error)) << error;
    ns::RunLoop::main().runUntilIdle();
    say(int32_t(kAnn), 0, 0, "after the file", 4);
    // Header, body with a line separator; the core's empty text is no
    // content and adds nothing; white space adds its separator, grouped; the
    // file and its header; the text under the file's header.
    EXPECT_EQ(listText(), "#|first/second||#|#|after the file|");
    ASSERT_EQ(headers().size(), 2u);
    EXPECT_EQ(headers()[0]->headerText(), "From Ann to Everyone");
    EXPECT_EQ(controller()->reloads(), 1);
    // The header's paragraph keeps 12 points above it.
    auto style = list()->textStorage().attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->paragraphSpacingBefore, 12);
}

TEST_F(ChatMessageListTest, OnlyWebAndMailLinksAreMarkedAndOpenThroughTheGuard)
{
    meetingReady();
    controller()->showChat();
    say(int32_t(kAnn), 0, 0, "see ftp://files.example/x and http://example.org/a", 0);
    say(int32_t(kMe), 0, 0, "mine https://example.org/mine", 1, true);
    std::vector<std::string> links;
    const ns::TextStorage& storage = list()->textStorage();
    storage.enumerateAttribute(ns::LinkAttributeName, ns::Range{0, storage.length()},
                               [&](const ns::Value& value, ns::Range range, bool&) {
                                   if (value.isString())
                                       links.push_back(value.stringValue() + "@" + std::to_string(range.location));
                               });
    ASSERT_EQ(links.size(), 2u) << "ftp stays text; a link ending the message is found";
    EXPECT_EQ(links[0].substr(0, links[0].find('@')), "http://example.org/a");
    EXPECT_EQ(links[1].substr(0, links[1].find('@')), "https://example.org/mine");

    // Someone else's link shows its address first; Cancel opens nothing.
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(recorder);
    std::vector<std::string> asked;
    bool agree = false;
    controller()->linkOpener()->setAskHandler(
        [&](const std::string&, const std::string& address, std::function<void(bool)> answer) {
            asked.push_back(address);
            answer(agree);
        });
    const size_t theirs = std::stoul(links[0].substr(links[0].find('@') + 1));
    const size_t mine = std::stoul(links[1].substr(links[1].find('@') + 1));
    EXPECT_TRUE(controller()->textViewClickedOnLink(list(), ns::Value("http://example.org/a"), theirs));
    EXPECT_EQ(asked, std::vector<std::string>{"http://example.org/a"});
    EXPECT_TRUE(recorder->events().empty());
    agree = true;
    controller()->textViewClickedOnLink(list(), ns::Value("http://example.org/a"), theirs);
    ASSERT_EQ(recorder->events().size(), 1u);
    EXPECT_EQ(recorder->events().back().target, "http://example.org/a");
    // My own opens at once; a script link never.
    controller()->textViewClickedOnLink(list(), ns::Value("https://example.org/mine"), mine);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(recorder->events().back().target, "https://example.org/mine");
    EXPECT_TRUE(controller()->textViewClickedOnLink(list(), ns::Value("javascript:alert(1)"), theirs));
    EXPECT_EQ(recorder->events().size(), 2u);
}

TEST_F(ChatMessageListTest, ScrolledUpTheIndicatorCountsAndStaysRightAligned)
{
    meetingReady();
    showAndScrollUp();
    KLNewMessageReceivedView* indicator = controller()->newMessageRemindView();
    const double right = indicator->frame().origin.x + indicator->frame().size.width;
    say(int32_t(kAnn), 0, 0, "one more", 40);
    say(int32_t(kBo), 0, 0, "and another", 41);
    EXPECT_FALSE(indicator->isHidden());
    EXPECT_EQ(indicator->unreadMessage(), 2);
    EXPECT_EQ(indicator->frame().size.width, indicator->getStringWidth());
    EXPECT_DOUBLE_EQ(indicator->frame().origin.x + indicator->frame().size.width, right);
    EXPECT_FALSE(list()->shouldAutoScroll()) << "the reader stays where they were";

    // A click on it shows the end and hides it.
    controller()->newMessageReceivedViewClicked(indicator);
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_EQ(indicator->unreadMessage(), 0);
    EXPECT_TRUE(list()->shouldAutoScroll());

    // Scrolled up again: my own message scrolls to the end all the same.
    list()->scrollPoint(ns::Point(0, 0));
    say(int32_t(kAnn), 0, 0, "hidden", 50);
    EXPECT_FALSE(indicator->isHidden());
    say(int32_t(kMe), 0, 0, "mine", 51, true);
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_EQ(indicator->unreadMessage(), 0);
    EXPECT_TRUE(list()->shouldAutoScroll());

    // Scrolling to within 30 points of the end hides it too.
    list()->scrollPoint(ns::Point(0, 0));
    say(int32_t(kAnn), 0, 0, "again", 60);
    ASSERT_FALSE(indicator->isHidden());
    const double height = list()->bounds().size.height;
    // The clip view's height: scrollPoint puts a point at its top.
    const double visible = list()->enclosingScrollView()->contentView()->bounds().size.height;
    list()->scrollPoint(ns::Point(0, height - visible - 40));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(indicator->isHidden()) << "40 points short";
    list()->scrollPoint(ns::Point(0, height - visible - 25));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(indicator->isHidden());
}

TEST_F(ChatMessageListTest, APrivateMessageAnswersItsSenderOnlyWhileNothingElseIsChosen)
{
    meetingReady();
    say(int32_t(kAnn), 0, 0, "hello all", 0);
    controller()->inputTextView()->setString("typing");
    say(int32_t(kAnn), int32_t(kMe), 3, "psst", 1);
    EXPECT_EQ(controller()->selectID(), 0) << "text in the input";
    controller()->inputTextView()->setString("");
    say(int32_t(kAnn), int32_t(kMe), 3, "psst again", 2);
    EXPECT_EQ(controller()->selectID(), int(kAnn));
    say(int32_t(kBo), int32_t(kMe), 3, "me too", 3);
    EXPECT_EQ(controller()->selectID(), int(kAnn)) << "only while the receiver is everyone";
}

TEST_F(ChatMessageListTest, AClickOnAHeaderNamePicksThatUser)
{
    meetingReady();
    controller()->showChat();
    say(int32_t(kAnn), int32_t(kBo), 3, "to Bo", 0);
    ASSERT_EQ(headers().size(), 1u);
    KLPTIMInMeetingHeaderCell* header = headers().front().get();
    EXPECT_EQ(header->headerText(), "From Ann to Bo (Privately)");
    EXPECT_LT(header->thirdID(), 0);
    ns::Window* window = list()->window();
    ASSERT_NE(window, nullptr);
    const ns::Rect cellFrame(10, 20, header->cellSize().width, header->cellSize().height);
    auto clickAt = [&](double xInCell) {
        const ns::Point inView(cellFrame.origin.x + xInCell, cellFrame.origin.y + 4);
        ns::Application::shared().setMouseLocation(
            window->convertPointToScreen(list()->convertPointToView(inView, nullptr)));
        controller()->textViewClickedOnCell(list(), header, cellFrame, 0);
    };
    // The second name: Bo, with the name kept for notices.
    clickAt(header->secondRect().origin.x + 2);
    EXPECT_EQ(controller()->selectID(), int(kBo));
    EXPECT_EQ(controller()->lastUserName(), "Bo");
    // The input takes the keyboard to write to him.
    EXPECT_EQ(window->firstResponder(), controller()->inputTextView());
    EXPECT_FALSE(controller()->shouldMakeselfFirstResponder());
    // The first: Ann.
    clickAt(header->firstRect().origin.x + 2);
    EXPECT_EQ(controller()->selectID(), int(kAnn));
    EXPECT_EQ(controller()->lastUserName(), "Ann");
    // Between the names: nothing.
    clickAt(header->firstRect().origin.x + header->firstRect().size.width + 2);
    EXPECT_EQ(controller()->selectID(), int(kAnn));

    // A user who left: the name is kept, the receiver is not changed, and
    // the notice names them (worded by the chosen receiver, who is here).
    say(int32_t(kBo), int32_t(kMe), 3, "bye", 5);
    KLPTIMInMeetingHeaderCell* second = headers().back().get();
    EXPECT_LT(second->secondeID(), 0) << "the receiver is me";
    conf().removeUser(kBo);
    controller()->updateUserList();
    header = second;
    clickAt(second->firstRect().origin.x + 2);
    EXPECT_EQ(controller()->selectID(), int(kAnn));
    EXPECT_EQ(controller()->lastUserName(), "Bo");
    controller()->showNotInSessionError();
    EXPECT_EQ(controller()->leftInfo()->stringValue(), "You cannot chat with Bo during this meeting");
    // Once the chosen receiver has left too, the notice says so.
    conf().removeUser(kAnn);
    EXPECT_FALSE(controller()->isUserInSession(int(kAnn)));
    EXPECT_EQ(controller()->selectID(), int(kAnn)) << "until the list is rebuilt";
    controller()->showNotInSessionError();
    EXPECT_EQ(controller()->leftInfo()->stringValue(), "Bo is not in this meeting");
}

TEST_F(ChatMessageListTest, CopyOffTakesCopyFromTheMenuAndSharing)
{
    core().setAnswer("IRnxConfContext", 0, 102, 0);
    meetingReady();
    controller()->showChat();
    say(int32_t(kAnn), 0, 0, "secret plans", 0);
    list()->selectAll();
    auto titles = [&] {
        auto event = ns::Event::mouseEvent(ns::EventType::RightMouseDown, ns::Point(20, 20), list()->window());
        std::vector<std::string> out;
        if (ns::Ref<ns::Menu> menu = list()->menuForEvent(*event))
            for (const auto& item : menu->itemArray())
                out.push_back(item->action());
        return out;
    };
    const std::vector<ns::Value> items{ns::Value("secret plans")};
    auto offered = titles();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "copy:"), 0);
    EXPECT_TRUE(controller()->textViewWillShowSharingServicePicker(list(), items).empty());
    EXPECT_EQ(controller()->textViewWillShowSharingServicePicker(controller()->inputTextView(), items).size(), 1u);

    core().setAnswer("IRnxConfContext", 0, 102, 1);
    controller()->onConfReady();
    offered = titles();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "copy:"), 1);
    EXPECT_EQ(controller()->textViewWillShowSharingServicePicker(list(), items).size(), 1u);
}

TEST_F(ChatMessageListTest, NoticesShowInTheTipBarAndTheLatestSetsTheHiding)
{
    meetingReady();
    KXChatInMeetingWindowCtrl* ctrl = controller();
    struct Case {
        const char* name;
        std::function<void()> show;
        const char* text;
        double seconds;
        const char* spoken;
    };
    const Case cases[] = {
        {"a folder", [&] { ctrl->showDictionaryErrorInfo("Photos"); }, "\"Photos\" is not a supported file format.",
         10, "It is not a supported file format."},
        {"sent", [&] { ctrl->showFileSentInfo("plan.pdf"); }, "File (plan.pdf) sent successfully.", 5,
         "File (plan.pdf) sent successfully."},
        {"too big", [&] { ctrl->showUploadError(21); }, "The file is too big to send", 5,
         "The file is too big to send"},
        {"connection", [&] { ctrl->showUploadError(25); }, "Connection lost", 5, "Connection lost"},
        {"invalid", [&] { ctrl->showUploadError(20); }, "Invalid file", 5, "Invalid file"},
        {"other", [&] { ctrl->showUploadError(99); }, "Failed to send file", 5, "Failed to send file"},
        {"message", [&] { ctrl->showSendMessageFailed(); }, "Failed to send chat message", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLSpeecher::resetForTesting();
        c.show();
        EXPECT_FALSE(ctrl->tipView()->isHidden());
        EXPECT_EQ(ctrl->leftInfo()->stringValue(), c.text);
        ASSERT_NE(ctrl->tabView()->selectedTabViewItem(), nullptr);
        EXPECT_EQ(ctrl->tabView()->selectedTabViewItem()->identifier().toString(), "left");
        if (*c.spoken)
            EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{c.spoken});
        else
            EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
        ns::RunLoop::main().runFor(c.seconds - 0.5);
        EXPECT_FALSE(ctrl->tipView()->isHidden());
        ns::RunLoop::main().runFor(1);
        EXPECT_TRUE(ctrl->tipView()->isHidden());
    }
    // A second notice cancels the first one's hiding.
    ctrl->showDictionaryErrorInfo("Photos");
    ns::RunLoop::main().runFor(4);
    ctrl->showUploadError(20);
    ns::RunLoop::main().runFor(4);
    EXPECT_FALSE(ctrl->tipView()->isHidden()) << "the folder's 10 s no longer count, the new 5 s do";
    ns::RunLoop::main().runFor(2);
    EXPECT_TRUE(ctrl->tipView()->isHidden());
}

TEST_F(ChatMessageListTest, TheFirstMessageEnablesSaveChatWhenAllowed)
{
    core().setAnswer("IRnxConfMgrAPI", 0, 151, 1);
    meetingReady();
    EXPECT_FALSE(controller()->saveMenuItem()->isEnabled());
    say(int32_t(kAnn), 0, 0, "hi", 0);
    EXPECT_TRUE(controller()->saveMenuItem()->isEnabled());
}

} // namespace
} // namespace confuitest
