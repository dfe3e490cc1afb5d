// The participants panel's rows through the real table over the simulated
// core: their layout (avatar, icons from the right, parking, a name never
// narrower than 0), the name with its role words, the state icons by the
// user's state, the buttons of the hovered row by my role, the talking
// frames, the waiting and phone rows, and a click on a name opening a chat.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "participants/KLHCImageView.h"
#include "participants/KLHCTableItemView.h"
#include "participants/KLHCTableView.h"
#include "participants/KXHCWindowController.h"

#include "KCommonUI/KLButtons.h"
#include "ns/Application.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Row = KLHCTableItemView;

class ParticipantRowsTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        ASSERT_NE(plist(), nullptr);
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // The panel open in its own window, the meeting ready.
    void open()
    {
        meetingReady();
        runFor(1.5);
        core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
        main()->openParticipantPanel();
        runFor(0.1);
    }
    Row* row(const std::string& namePrefix)
    {
        Row* found = nullptr;
        plist()->tableView()->enumerateAvailableRowViews([&](ns::TableRowView* view, long) {
            auto* item = dynamic_cast<Row*>(view);
            if (item && item->displayName().rfind(namePrefix, 0) == 0)
                found = item;
        });
        return found;
    }
    static std::string imageOf(Row* item, int tag)
    {
        KLHCImageView* icon = item->imageViewWithTag(tag);
        return icon && icon->image() ? icon->image()->name() : std::string();
    }
    static bool shown(Row* item, int tag)
    {
        ns::View* view = item->subviewWithTag(tag);
        return view && !view->isHidden();
    }
    void hover(Row* item)
    {
        KLHCTableView* table = plist()->tableView();
        const ns::Rect rect = item->frame();
        const ns::Point inTable(rect.origin.x + 40, rect.origin.y + rect.size.height / 2);
        ns::Application::shared().moveMouseTo(
            table->window()->convertPointToScreen(table->convertPointToView(inTable, nullptr)));
        runFor(0.1);
    }
};

TEST_F(ParticipantRowsTest, LayoutPlacesIconsFromTheRightParksHiddenOnesAndNeverNarrowsTheNameBelowZero)
{
    auto item = ns::make<Row>(ns::Rect(0, 0, 300, 40));
    item->initSubviews();
    item->nameTextField()->setStringValue("Ann");
    // Nothing but the name: it runs from 26 to W - 12.
    item->layoutUI();
    EXPECT_EQ(item->nameTextField()->frame().origin.x, 26);
    EXPECT_EQ(ns::maxX(item->nameTextField()->frame()), 300 - 12);
    // Every icon hidden is parked from W - 33 leftward.
    EXPECT_EQ(item->subviewWithTag(Row::kTagVideo)->frame().origin.x, 300 - 33);
    EXPECT_EQ(item->subviewWithTag(Row::kTagAudio)->frame().origin.x, 300 - 34);
    EXPECT_EQ(item->subviewWithTag(Row::kTagCaption)->frame().origin.x, 300 - 39);
    // The avatar shown moves the name to 61; a shown video icon is placed
    // at W - 10 - 26 and the audio icon, hidden, parks left of it.
    item->subviewWithTag(Row::kTagAvatar)->setHidden(false);
    item->imageViewWithTag(Row::kTagVideo)->setImage(ns::Image::named("video_normal"));
    item->showViewWithTag(Row::kTagVideo);
    item->layoutUI();
    EXPECT_EQ(item->nameTextField()->frame().origin.x, 61);
    EXPECT_EQ(item->subviewWithTag(Row::kTagVideo)->frame().origin.x, 300 - 36);
    EXPECT_EQ(item->subviewWithTag(Row::kTagAudio)->frame().origin.x, 300 - 37);
    // An image view without an image is never shown.
    item->imageViewWithTag(Row::kTagLanguage)->setImage({});
    item->showViewWithTag(Row::kTagLanguage);
    EXPECT_FALSE(shown(item.get(), Row::kTagLanguage));
    // Buttons enough to pass the name's left edge: width 0, not negative.
    for (int tag : {Row::kTagMute, Row::kTagRename, Row::kTagMore, Row::kTagPromote, Row::kTagChat})
        item->showViewWithTag(tag);
    item->layoutUI();
    EXPECT_EQ(item->nameTextField()->frame().size.width, 0);
    // Buttons stand 4 apart, right to left from the last icon.
    const ns::Rect more = item->subviewWithTag(Row::kTagMore)->frame();
    EXPECT_EQ(ns::maxX(more), 300 - 36 - 4);
    EXPECT_EQ(ns::maxX(item->subviewWithTag(Row::kTagPromote)->frame()), more.origin.x - 4);
}

TEST_F(ParticipantRowsTest, NamesCarryTheirRoleWordsAndIconsFollowTheUsersState)
{
    fire("role", {"1", "host"});
    core().setAnswer("IRnxAudioAPI", 0, 8, 0);  // I joined by computer
    fire("audio", {"7", "computer"});
    fire("join", {"8", "Bob"});
    fire("hand", {"8", "up"});
    fire("join", {"9", "Cy"});
    fire("user", {"9", "cohost=1", "interpreter=1", "feedback=3"});
    fire("audio", {"9", "phone", "muted"});
    fire("join", {"10", "Di"});
    fire("user", {"10", "feedback=11"});
    open();
    ASSERT_NE(row("Me"), nullptr);
    EXPECT_EQ(row("Me")->displayName(), "Me (Host, me)");
    EXPECT_EQ(row("Cy")->displayName(), "Cy (Co-host, interpreter)");
    EXPECT_EQ(row("Ann")->displayName(), "Ann");
    EXPECT_EQ(imageOf(row("Ann"), Row::kTagAudio), "audio_normal");
    EXPECT_TRUE(shown(row("Ann"), Row::kTagAudio));
    EXPECT_EQ(imageOf(row("Bob"), Row::kTagHand), "feedback_hand_normal");
    EXPECT_TRUE(shown(row("Bob"), Row::kTagHand));
    EXPECT_EQ(row("Bob")->imageViewWithTag(Row::kTagHand)->toolTip(), "Hand raised");
    EXPECT_EQ(imageOf(row("Cy"), Row::kTagHand), "feedback_no_normal");
    EXPECT_EQ(imageOf(row("Cy"), Row::kTagAudio), "hostcontrol_tele_unmute_normal");
    EXPECT_EQ(row("Cy")->imageViewWithTag(Row::kTagAudio)->stateLable(), "Phone muted");
    EXPECT_EQ(imageOf(row("Di"), Row::kTagHand), "") << "feedback 11 shows nothing";
    EXPECT_FALSE(shown(row("Di"), Row::kTagHand));
    // A changed state reaches the made row through the core's event.
    fire("audio", {"7", "computer", "muted"});
    runFor(0.1);
    EXPECT_EQ(imageOf(row("Ann"), Row::kTagAudio), "mute_audio_normal");
    // Joined by phone with participant IDs on, my row names my number.
    core().setAnswer("IRnxAudioAPI", 0, 8, 1);
    fire("user", {"1", "attendee-id=42"});
    fire("audio", {"1", "phone"});
    runFor(0.1);
    EXPECT_EQ(row("Me")->displayName(), "Me (Host, me, participant ID:42)");
}

TEST_F(ParticipantRowsTest, TheHoveredRowShowsButtonsByMyRoleInPlaceOfItsIcons)
{
    fire("role", {"1", "host"});
    core().setAnswer("IRnxAudioAPI", 0, 8, 0);  // I joined by computer
    fire("audio", {"7", "computer"});
    fire("join", {"8", "Bob"});
    fire("audio", {"8", "none"});
    open();
    Row* ann = row("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_FALSE(shown(ann, Row::kTagMute));
    hover(ann);
    ann = row("Ann");
    ASSERT_TRUE(ann->isSelected());
    EXPECT_TRUE(shown(ann, Row::kTagMute));
    EXPECT_TRUE(shown(ann, Row::kTagMore));
    EXPECT_FALSE(shown(ann, Row::kTagRename)) << "Rename only on my row";
    EXPECT_FALSE(shown(ann, Row::kTagAudio)) << "buttons replace the icons";
    EXPECT_EQ(ann->buttonWithTag(Row::kTagMute)->title(), "Mute");
    // Without audio there is no Mute; More stays for the host.
    hover(row("Bob"));
    EXPECT_FALSE(shown(row("Bob"), Row::kTagMute));
    EXPECT_TRUE(shown(row("Bob"), Row::kTagMore));
    EXPECT_FALSE(shown(row("Ann"), Row::kTagMore)) << "the row left behind loses its buttons";
    EXPECT_TRUE(shown(row("Ann"), Row::kTagAudio));
    // My own row: Rename for the host, never More.
    hover(row("Me"));
    EXPECT_TRUE(shown(row("Me"), Row::kTagRename));
    EXPECT_FALSE(shown(row("Me"), Row::kTagMore));
    // As a plain participant another's hovered row shows no buttons.
    fire("role", {"1", "none"});
    hover(row("Ann"));
    EXPECT_FALSE(row("Ann")->isShowingButton());
    EXPECT_TRUE(shown(row("Ann"), Row::kTagAudio));
}

TEST_F(ParticipantRowsTest, TalkingFramesRunUpAndDownAndAClickOnANameOpensTheChat)
{
    open();
    Row* ann = row("Ann");
    ASSERT_NE(ann, nullptr);
    const std::pair<int, const char*> voip[] = {{0, "hostcontrol_mic_0"},   {14, "hostcontrol_mic_14"},
                                                {15, "hostcontrol_mic_14"}, {29, "hostcontrol_mic_0"},
                                                {31, "hostcontrol_mic_1"}};
    for (const auto& [frame, image] : voip) {
        ann->updateVoipAudioFlashIcon(frame);
        EXPECT_EQ(imageOf(ann, Row::kTagAudio), image) << "frame " << frame;
    }
    const std::pair<int, const char*> tele[] = {
        {0, "hostcontrol_tele_mic_0"}, {1, "hostcontrol_tele_mic_1"}, {2, "hostcontrol_tele_mic_2"}, {3, "hostcontrol_tele_mic_1"}};
    for (const auto& [frame, image] : tele) {
        ann->updateTeleAudioFlashIcon(frame);
        EXPECT_EQ(imageOf(ann, Row::kTagAudio), image) << "frame " << frame;
    }
    // Recording: the first frame on even ticks.
    fire("user", {"7", "recording=1"});
    ann->updateRecordFlashIcon(2);
    EXPECT_EQ(imageOf(ann, Row::kTagRecord), "hostcontrol_recording_local1");
    ann->updateRecordFlashIcon(3);
    EXPECT_EQ(imageOf(ann, Row::kTagRecord), "hostcontrol_recording_local2");
    // A click on her name opens the chat docked beside the meeting.
    hover(ann);
    ns::TextField* name = row("Ann")->nameTextField();
    const ns::Point centre(ns::midX(name->bounds()), ns::midY(name->bounds()));
    const ns::Point onScreen = name->window()->convertPointToScreen(name->convertPointToView(centre, nullptr));
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, onScreen);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, onScreen);
    runFor(0.1);
    ASSERT_NE(main()->sidePanelMgr(), nullptr);
    EXPECT_TRUE(main()->sidePanelMgr()->isChatViewInSidePanel());
}

TEST_F(ParticipantRowsTest, WaitingAndPhoneRowsShowTheirOwnTexts)
{
    fire("role", {"1", "host"});
    fire("join", {"30", "Wes", "waiting"});
    open();
    plist()->updateUI();
    KLHCTableView* waiting = plist()->waitingTableView();
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(waiting->numberOfRows(), 1);
    auto* wes = dynamic_cast<Row*>(waiting->rowViewAtRow(0, true));
    ASSERT_NE(wes, nullptr);
    EXPECT_EQ(wes->displayName(), "Wes");
    EXPECT_TRUE(shown(wes, Row::kTagAdmit)) << "waiting rows show their buttons without hovering";
    EXPECT_FALSE(wes->buttonWithTag(Row::kTagAdmit)->title().empty());
    EXPECT_FALSE(shown(wes, Row::kTagAudio));

    auto phone = ns::make<Row>(ns::Rect(0, 0, 300, 40));
    phone->initSubviews();
    phone->setItemType(Row::kPhoneCount);
    phone->updateUI();
    EXPECT_EQ(phone->displayName(), "Total 0 phone call-in listener");
    EXPECT_FALSE(shown(phone.get(), Row::kTagAvatar));
}

} // namespace
} // namespace confuitest
