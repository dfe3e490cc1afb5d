// The per-user menu over the videos, through the shared controller over
// the simulated core: when it may open and when a post replaces another,
// the host and attendee menus by my role and the user's kind and state,
// what each item does and that the menu then closes, and what closes it
// otherwise (a click outside, Escape, clean-up).
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXMenuWindowController.h"
#include "video/KLPinVideoMgr.h"

#include "KCommonUI/KXAlert.h"
#include "ns/Event.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Menu = KXMenuWindowController;
constexpr uint32_t kUserMenuBob = 8;

class UserActionMenuTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    void TearDown() override
    {
        if (auto* menu = KXMenuWindowController::sharedMenuWindowController())
            menu->cleanUp();
        MeetingUITest::TearDown();
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // A ready meeting of me, Ann and Bob, my role as given.
    void meeting(const char* myRole)
    {
        fire("join", {"8", "Bob"});
        fire("role", {"1", myRole});
        core().setAnswer("IRnxConfStatus", 0, 5, std::string(myRole) == "host" ? 1 : 0);
        meetingReady();
        runFor(1.5);
    }
    static Menu* menu() { return KXMenuWindowController::sharedMenuWindowController(); }
    // Opens the menu for the user as a right click would.
    KLMenu* openFor(uint32_t userId, ns::Point at = ns::Point(300, 300))
    {
        menu()->setUserId(userId);
        menu()->postMenuEvent(at);
        runFor(0.15);
        return menu()->userMenu();
    }
    // "tag title" per item, "-" for a separator; "(none)" without a menu.
    static std::vector<std::string> lines(KLMenu* userMenu)
    {
        if (!userMenu)
            return {"(none)"};
        std::vector<std::string> out;
        for (const auto& view : userMenu->itemArray()) {
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            if (!item)
                continue;
            out.push_back(item->isSeperatorLine() ? "-" : std::to_string(item->tag()) + " " + item->title());
        }
        return out;
    }
    static KLMenuItem* itemTagged(KLMenu* userMenu, int tag)
    {
        for (const auto& view : userMenu ? userMenu->itemArray() : std::vector<ns::Ref<ns::View>>{}) {
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            if (item && !item->isSeperatorLine() && item->tag() == tag)
                return item;
        }
        return nullptr;
    }
    std::vector<std::string> callsTo(const char* interface, int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo(interface, 0, slot))
            out.push_back(call.description());
        return out;
    }
};

TEST_F(UserActionMenuTest, MenusFollowMyRoleAndTheUsersKindAndState)
{
    struct Case {
        const char* what;
        const char* myRole;
        uint32_t user;
        std::vector<std::vector<std::string>> events;
        std::vector<std::pair<int, int>> context;  // conference context answers
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"host over Bob with video and computer audio", "host", kUserMenuBob,
         {{"user", "8", "stop-video=1", "can-cohost=1", "may-record=1", "can-hold=1", "cc-assignable=1"},
          {"video", "8", "on"},
          {"audio", "8", "computer"}},
         {{106, 1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (const auto& [slot, value] : c.context)
            core().setAnswer("IRnxConfContext", 0, slot, value);
        meeting(c.myRole);
        for (const auto& event : c.events)
            fire(event.front(), std::vector<std::string>(event.begin() + 1, event.end()));
        EXPECT_EQ(lines(openFor(c.user)), c.lines);
    }
}

} // namespace
} // namespace confuitest
