// The registry's meeting-wide queries, video updates and toggles, in a real
// meeting: what they answer in single- and dual-monitor mode, the order in
// which the windows' video controllers hear of changes (the second
// monitor's first, only in dual mode), and what the toggles ask of the core.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/entry/KXConfEventHandler.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Screen.h"

namespace confuitest {
namespace registryqueries {

using Heard = std::vector<std::string>;

class HeardWall : public KLConfWallViewController {
public:
    HeardWall(Heard* heard, std::string name) : heard_(heard), name_(std::move(name)) {}
    void updateVideoWithId(uint32_t userId, int type) override
    {
        heard_->push_back(name_ + " " + std::to_string(userId) + "/" + std::to_string(type));
    }
    void updateWallViewList() override { heard_->push_back(name_ + " list"); }
    void toggleNoVideoUser() override { heard_->push_back(name_ + " no-video users"); }
    void resetNoVideoViewActiveSpeakerId(int32_t userId) override
    {
        heard_->push_back(name_ + " active " + std::to_string(userId));
    }
    bool isWallViewMode() const override { return wallMode; }
    bool wallMode = false;

private:
    Heard* heard_;
    std::string name_;
};

class HeardStrip : public KXConfVideoThumbnailViewBarController {
public:
    explicit HeardStrip(Heard* heard) : heard_(heard) {}
    void updateVideoWithId(uint32_t userId, int type) override
    {
        heard_->push_back("strip " + std::to_string(userId) + "/" + std::to_string(type));
    }
    void updateVideoUsers() override { heard_->push_back("strip users"); }

private:
    Heard* heard_;
};

class RegistryQueriesTest : public MeetingUITest {
protected:
    void setDual(bool dual)
    {
        registry()->displayStyleHelper()->setStyleMask(dual ? KLMeetingDisplayStyleHelper::kStyleDualMonitor
                                                            : KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
    }
    // Both windows' galleries and the strip write into heard.
    void hearVideoControllers()
    {
        auto aux = ns::make<KLAuxUIMgr>();
        aux->setWallViewController(ns::make<HeardWall>(&heard, "second gallery"));
        registry()->setAuxUIMgr(aux);
        mainWall = ns::make<HeardWall>(&heard, "gallery");
        main()->setWallViewController(mainWall);
        registry()->setThumbnailController(ns::make<HeardStrip>(&heard));
    }
    size_t count(const char* interface, int base, int slot) { return core().recorder().count(interface, base, slot); }
    std::vector<int64_t> hideNoVideoWrites()
    {
        std::vector<int64_t> out;
        for (const auto& call : core().recorder().callsTo("IRnxVideoAPI", 2, 21))
            out.push_back(call.arguments.empty() ? -1 : call.arguments[0].toInt64());
        return out;
    }

    Heard heard;
    ns::Ref<HeardWall> mainWall;
};

TEST_F(RegistryQueriesTest, QueriesInSingleAndDualMode)
{
    startMeeting();
    meetingReady();
    for (bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "dual" : "single");
        setDual(dual);
        EXPECT_EQ(registry()->isDualMode(), dual);
        ASSERT_NE(registry()->videoMgr(), nullptr);
        registry()->videoMgr()->setActiveVideoID(int32_t(kAnn));
        EXPECT_EQ(registry()->activeVideoID(), registry()->videoMgr()->activeVideoID());
        EXPECT_NE(registry()->activeVideoID(), 0);
        core().setAnswer("IRnxConfContext", 0, 117, 1);
        EXPECT_TRUE(registry()->isInSilentMode());
        core().setAnswer("IRnxConfContext", 0, 117, 0);
        EXPECT_FALSE(registry()->isInSilentMode());
    }
}

TEST_F(RegistryQueriesTest, ATipWhenTheAudioTypeChanges)
{
    struct Case {
        const char* name;
        bool sending;
        bool gallery;
        bool minimal;
        bool tip;
    };
    const Case cases[] = {
        {"speaker view", false, false, false, false},
        {"sending a share", true, false, false, true},
        {"gallery", false, true, false, true},
        {"minimal video", false, false, true, true},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxShareAPI", 0, 5, c.sending ? 2 : 0);
        main()->setIsWallViewMode(c.gallery);
        main()->setIsMinimalVideoMode(c.minimal);
        EXPECT_EQ(registry()->shouldShowTipWhenAudioTypeChanged(), c.tip);
    }
    main()->setIsWallViewMode(false);
    main()->setIsMinimalVideoMode(false);
}

TEST_F(RegistryQueriesTest, TheFirstScreensTopLeftCorner)
{
    startMeeting();
    EXPECT_EQ(registry()->getScreenOriginInQuartz(), ns::Point(0, 900));
    ns::Screen::configure({screen(ns::Rect(-200, 100, 1280, 800)), screen(ns::Rect(0, 0, 1440, 900))});
    EXPECT_EQ(registry()->getScreenOriginInQuartz(), ns::Point(-200, 900));
    ns::Screen::configure({});
    EXPECT_EQ(registry()->getScreenOriginInQuartz(), ns::Point(0, 0));
}

TEST_F(RegistryQueriesTest, VideoUpdatesReachTheSecondMonitorFirstAndOnlyInDualMode)
{
    startMeeting();
    meetingReady();
    hearVideoControllers();
    struct Case {
        bool dual;
        Heard one;
        Heard list;
    };
    const Case cases[] = {
        {false, {"gallery 7/3", "strip 7/3"}, {"gallery list", "strip users"}},
        {true,
         {"second gallery 7/3", "gallery 7/3", "strip 7/3"},
         {"second gallery list", "gallery list", "strip users"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dual ? "dual" : "single");
        setDual(c.dual);
        heard.clear();
        registry()->updateVideoWithId(kAnn, 3);
        EXPECT_EQ(heard, c.one);
        heard.clear();
        registry()->updateVideoList();
        EXPECT_EQ(heard, c.list);
    }
    registry()->setAuxUIMgr(nullptr);
}

TEST_F(RegistryQueriesTest, HidingParticipantsWithoutVideoFlipsTheCoresSetting)
{
    startMeeting();
    meetingReady();
    hearVideoControllers();
    mainWall->wallMode = true;
    auto container = ns::make<KXConfButtonContainer>();
    ASSERT_NE(main()->toolbarController(), nullptr);
    main()->toolbarController()->setButtonContainer(container);
    registry()->videoMgr()->setActiveVideoID(int32_t(kAnn));
    clearCalls();

    registry()->toggleNoVideoUsers();
    EXPECT_EQ(hideNoVideoWrites(), std::vector<int64_t>{1});
    EXPECT_EQ(heard, (Heard{"gallery no-video users", "gallery active 7"}));
    EXPECT_TRUE(container->isNoVideoUserCountButtonShown());

    heard.clear();
    registry()->toggleNoVideoUsers();
    EXPECT_EQ(hideNoVideoWrites(), (std::vector<int64_t>{1, 0}));
    EXPECT_FALSE(container->isNoVideoUserCountButtonShown());

    // Outside the gallery the count button is not offered.
    mainWall->wallMode = false;
    registry()->toggleNoVideoUsers();
    EXPECT_FALSE(container->isNoVideoUserCountButtonShown());

    // Without the video interface nothing changes.
    hideSlot("IRnxConfMgrAPI", 78);
    clearCalls();
    heard.clear();
    registry()->toggleNoVideoUsers();
    EXPECT_TRUE(hideNoVideoWrites().empty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(RegistryQueriesTest, SpotlightingMyselfInATwoPersonMeeting)
{
    struct Case {
        const char* name;
        int users;
        bool minimal;
        int spotlighted;
        int deckUser;
        bool updates;
        std::vector<uint64_t> deck;
    };
    const Case cases[] = {
        {"spotlighted, deck shows Ann", 2, false, 1, 7, true, {7}},
        {"spotlighted, deck shows nobody", 2, false, 1, 1, true, {}},
        {"not spotlighted", 2, false, 0, 7, true, {}},
        {"three participants", 3, false, 1, 7, false, {}},
        {"minimal video", 2, true, 1, 7, false, {}},
    };
    startMeeting();
    meetingReady();
    ASSERT_TRUE(main()->isWindowShowingActiveVideo());
    hearVideoControllers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxConfMgrAPI", 0, 90, c.users);
        core().setAnswer("IRnxVideoAPI", 2, 6, c.spotlighted);
        core().setAnswer("IRnxVideoAPI", 2, 12, c.deckUser);
        main()->setIsMinimalVideoMode(c.minimal);
        NotificationLog deck({KXConfUIMgr::kNotiUserActiveVideoForDeck});
        heard.clear();
        clearCalls();
        registry()->toggleSpotlightSelf();
        runFor(0);
        EXPECT_EQ(heard, c.updates ? Heard{"strip users"} : Heard{});
        EXPECT_EQ(count("IRnxVideoAPI", 2, 12), c.updates && c.spotlighted ? 1u : 0u);
        std::vector<uint64_t> posted;
        for (const auto& entry : deck.entries())
            posted.push_back(entry.userInfo.count("param") ? entry.userInfo.at("param").toUInt64() : 0);
        EXPECT_EQ(posted, c.deck);
    }
    main()->setIsMinimalVideoMode(false);
}

TEST_F(RegistryQueriesTest, EscapeLeavesMinimalVideoBeforeFullScreen)
{
    startMeeting();
    meetingReady();
    main()->setIsMinimalVideoMode(true);
    registry()->escape2ExitMainWindowFullscreen();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    // Not in full screen: leaving it changes nothing.
    registry()->escape2ExitMainWindowFullscreen();
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_TRUE(window()->isVisible());
}

} // namespace registryqueries
} // namespace confuitest
