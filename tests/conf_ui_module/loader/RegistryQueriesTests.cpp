// The registry's meeting-wide queries, video updates and toggles, in a real
// meeting: what they answer in single- and dual-monitor mode, the order in
// which the windows' video controllers hear of changes (the second
// monitor's first, only in dual mode), and what the toggles ask of the core.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/entry/KXConfEventHandler.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "toolbar/KLActiveTalkingButton.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfRenderViewInfoTipView.h"
#include "video/KLConfWallVideoView.h"
#include "video/KLConfWallView.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoViewItem.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Screen.h"
#include "ns/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace registryqueries {

using Heard = std::vector<std::string>;

// The strip, telling what it hears and, with it, what the galleries show
// by then (so that the order in which they hear of a change is seen).
class HeardStrip : public KXConfVideoThumbnailViewBarController {
public:
    // The vector is borrowed, not owned, so it has to outlive the strip. The callback is kept and
    // run again at each event, never at construction.
    HeardStrip(Heard* heard, std::function<std::string()> galleries)
        : heard_(heard), galleries_(std::move(galleries))
    {
    }
    // Neither override calls the base class, so the strip only records and does none of its usual
    // work on the videos.
    void updateVideoWithId(uint32_t userId, int type) override
    {
        // The callback runs while the event is being delivered, so the counts are a snapshot of
        // that moment: type 4 for user 7 might read "strip 7/4 main 2, second 0".
        heard_->push_back("strip " + std::to_string(userId) + "/" + std::to_string(type) + galleries_());
    }
    void updateVideoUsers() override { heard_->push_back("strip users" + galleries_()); }

private:
    Heard* heard_;
    std::function<std::string()> galleries_;
};

// Fixture for the whole file. Tests that only ask questions need just the meeting; those that
// check the order of updates call hearVideoControllers() first, which creates the second gallery
// and installs the recording strip.
class RegistryQueriesTest : public MeetingUITest {
protected:
    // Changes the style mask only. The second window does not come from here but from
    // hearVideoControllers(), so a test can have one while the registry is in single mode.
    void setDual(bool dual)
    {
        registry()->displayStyleHelper()->setStyleMask(dual ? KLMeetingDisplayStyleHelper::kStyleDualMonitor
                                                            : KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
    }
    // The second window with its own gallery, both galleries showing, and
    // the strip writing into heard what it and the galleries know by then.
    void hearVideoControllers(bool showGalleries = true)
    {
        auxWindow = ns::make<ns::Window>(ns::Rect(1500, 0, 1120, 800), ns::WindowStyleMask::Titled);
        auto aux = ns::make<KLAuxUIMgr>();
        auxWall = ns::make<KLConfWallViewController>();
        auxWall->initWithParentView(auxWindow->contentView());
        // The fixture keeps its own reference to this gallery, so TearDown can still clean it up
        // after a test has taken the manager out of the registry.
        aux->setWallViewController(auxWall);
        registry()->setAuxUIMgr(aux);
        if (showGalleries) {
            main()->enterWallViewMode();
            auxWall->startWallViewVideo();
        }
        // Installed last, so nothing the galleries do while starting up is written into heard.
        registry()->setThumbnailController(ns::make<HeardStrip>(&heard, [this] { return galleries(); }));
    }
    KLConfWallViewController* mainWall() const { return main()->wallViewController(); }
    // " main N, second N": how many users each gallery lists.
    std::string galleries() const
    {
        // The second gallery is used without a null check, so this may be called only after
        // hearVideoControllers() and before TearDown.
        return " main " + std::to_string(mainWall()->getTotalUsersCount()) + ", second " +
               std::to_string(auxWall->getTotalUsersCount());
    }
    // Whether Ann's marks are drawn on each gallery's cell ("-": no cell of hers).
    std::string annMarks() const
    {
        std::string out;
        // The main gallery comes first and each result is followed by a space, so "drawn - " means
        // marks in the main window and no cell for Ann in the second.
        for (KLConfWallViewController* wall : {mainWall(), auxWall.get()}) {
            KLConfWallView* view = wall->wallView();
            KLConfWallVideoView* cell = view ? view->getVideoByUserId(kAnn) : nullptr;
            // Three outcomes: "-" without a view or a cell, "none" for a cell with nothing drawn
            // on it, "drawn" otherwise. Keeping the first two apart shows whether a gallery lacks
            // Ann or merely failed to redraw her.
            out += !cell ? "-" : cell->videoItem()->infoView()->infoContents().empty() ? "none" : "drawn";
            out += " ";
        }
        return out;
    }
    // Wipes the marks first, so that a later "drawn" can only come from the update under test and
    // not from an earlier drawing. Galleries without a view or without a cell for Ann are skipped.
    void clearAnnMarks()
    {
        for (KLConfWallViewController* wall : {mainWall(), auxWall.get()}) {
            KLConfWallView* view = wall->wallView();
            if (KLConfWallVideoView* cell = view ? view->getVideoByUserId(kAnn) : nullptr)
                cell->videoItem()->clearAllInfos();
        }
    }
    void TearDown() override
    {
        // Null in tests that never called hearVideoControllers(). The gallery is cleaned up and
        // released before its window, and both go before the base fixture takes the meeting down.
        if (auxWall)
            auxWall->cleanUp();
        auxWall.reset();
        auxWindow.reset();
        MeetingUITest::TearDown();
    }
    size_t count(const char* interface, int base, int slot) { return core().recorder().count(interface, base, slot); }
    // The first argument of each recorded write, oldest first, so {1, 0} means hidden and then
    // shown again. A call without arguments gives -1, which matches neither value the tests
    // expect.
    std::vector<int64_t> hideNoVideoWrites()
    {
        std::vector<int64_t> out;
        for (const auto& call : core().recorder().callsTo("IRnxVideoAPI", 2, 21))
            out.push_back(call.arguments.empty() ? -1 : call.arguments[0].toInt64());
        return out;
    }

    // The strip writes here through a plain pointer. Tests clear it right before the action they
    // check.
    Heard heard;
    ns::Ref<ns::Window> auxWindow;
    ns::Ref<KLConfWallViewController> auxWall;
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
        // Guards the comparison above, which would also hold if both sides were still zero.
        EXPECT_NE(registry()->activeVideoID(), 0);
        core().setAnswer("IRnxConfContext", 0, 117, 1);
        EXPECT_TRUE(registry()->isInSilentMode());
        // Only the core's answer changes between the two checks, so the registry has to ask again
        // each time; a remembered value would fail here.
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
    // Each row after the first turns on a single condition, which shows that any one of the three
    // is enough for a tip.
    const Case cases[] = {
        {"speaker view", false, false, false, false},
        {"sending a share", true, false, false, true},
        {"gallery", false, true, false, true},
        {"minimal video", false, false, true, true},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer 2 makes the registry see me as sending a share, 0 as not sending. All three
        // inputs are set on each pass, so no row inherits a condition from the one before.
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
    // The screen listed first decides, even though the other one sits at the origin: x is its left
    // edge, -200, and y its top edge, 100 + 800 = 900.
    ns::Screen::configure({screen(ns::Rect(-200, 100, 1280, 800)), screen(ns::Rect(0, 0, 1440, 900))});
    EXPECT_EQ(registry()->getScreenOriginInQuartz(), ns::Point(-200, 900));
    // With no screen at all the answer is the zero point.
    ns::Screen::configure({});
    EXPECT_EQ(registry()->getScreenOriginInQuartz(), ns::Point(0, 0));
}

TEST_F(RegistryQueriesTest, VideoUpdatesReachTheSecondMonitorOnlyInDualModeAndBeforeTheStrip)
{
    startMeeting();
    // Ann is muted: her cells carry the muted mark.
    conf().user(kAnn)->set(15, ns::Array{0, 0, 1, 0});
    meetingReady();
    hearVideoControllers();
    struct Case {
        bool dual;
        Heard list;
        std::string marks;
    };
    // Me and Ann; the second window's gallery lists them only in dual mode.
    const Case cases[] = {
        {false, {"strip users main 2, second 0"}, "drawn - "},
        {true, {"strip users main 2, second 2"}, "drawn drawn "},
    };
    // Single mode runs first, while the second gallery is still empty; the dual pass then fills
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dual ? "dual" : "single");
        setDual(c.dual);
        heard.clear();
        registry()->updateVideoList();
        // The counts inside the text prove the order. Were the strip told before the second
        // gallery in dual mode, it would record "second 0" and the comparison would fail.
        EXPECT_EQ(heard, c.list);
        // A participant's audio changed: the galleries' cells redraw Ann's
        // marks before the strip hears of it.
        clearAnnMarks();
        heard.clear();
        registry()->updateVideoWithId(kAnn, 4);
        ASSERT_EQ(heard.size(), 1u);
        // Searching backwards from position 0 is a starts-with test, so the gallery counts that
        // follow are left out of the comparison.
        EXPECT_EQ(heard[0].rfind("strip 7/4", 0), 0u);
        EXPECT_EQ(annMarks(), c.marks);
    }
    // The registry lets go of the second window's manager before TearDown cleans up the gallery
    // behind it.
    registry()->setAuxUIMgr(nullptr);
}

TEST_F(RegistryQueriesTest, HidingParticipantsWithoutVideoFlipsTheCoresSetting)
{
    startMeeting();
    conf().user(kAnn)->set(16, ns::Array{1, 1});
    meetingReady();
    hearVideoControllers();
    auto container = ns::make<KXConfButtonContainer>();
    ASSERT_NE(main()->toolbarController(), nullptr);
    main()->toolbarController()->setButtonContainer(container);
    registry()->videoMgr()->setActiveVideoID(int32_t(kAnn));
    // Fills the gallery before the first toggle, so the drop from two users to one is due to the
    // toggle alone.
    mainWall()->updateWallViewList();
    ASSERT_EQ(mainWall()->getTotalUsersCount(), 2u);
    // Drops the calls made during set-up; from here on the recorded writes are those of the
    // toggles.
    clearCalls();

    // Hidden: the gallery lists only those with video (Ann), and the top bar
    // counts the others.
    registry()->toggleNoVideoUsers();
    EXPECT_EQ(hideNoVideoWrites(), std::vector<int64_t>{1});
    EXPECT_EQ(mainWall()->getTotalVideoViewIDs(), std::vector<uint32_t>{kAnn});
    EXPECT_TRUE(container->isNoVideoUserCountButtonShown());
    // Nobody without video talks: the banner counts me, the one without.
    auto* banner =
        dynamic_cast<KLActiveTalkingButton*>(container->viewWithTag(KXConfButtonContainer::kNoVideoBannerTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isTalking());
    // Two participants less Ann, who has video, leaves 1.
    EXPECT_EQ(banner->title(), "Total non-video participants: 1");

    registry()->toggleNoVideoUsers();
    // The calls were not cleared in between, so both writes are listed: the second toggle reversed
    // the first.
    EXPECT_EQ(hideNoVideoWrites(), (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(mainWall()->getTotalUsersCount(), 2u);
    EXPECT_FALSE(container->isNoVideoUserCountButtonShown());

    // Outside the gallery the count button is not offered.
    main()->exitWallViewMode();
    // The setting was just switched off, so this toggle hides them again. In the gallery that
    // would bring the button up, as the first toggle did.
    registry()->toggleNoVideoUsers();
    EXPECT_FALSE(container->isNoVideoUserCountButtonShown());

    // Without the video interface nothing changes.
    hideSlot("IRnxConfMgrAPI", 78);
    // Removes the three earlier writes, so an empty list below means that this toggle wrote
    // nothing.
    clearCalls();
    const uint64_t listed = mainWall()->getTotalUsersCount();
    registry()->toggleNoVideoUsers();
    EXPECT_TRUE(hideNoVideoWrites().empty());
    EXPECT_EQ(mainWall()->getTotalUsersCount(), listed);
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
    // The strip is updated only with exactly two participants and outside minimal video,
    // spotlighted or not. The deck notification also needs me to be spotlighted and the core to
    // name Ann, user 7; the answer 1 posts nothing.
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
    // The galleries stay off, because the window has to keep showing the active video that was
    // just asserted.
    hearVideoControllers(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxConfMgrAPI", 0, 90, c.users);
        core().setAnswer("IRnxVideoAPI", 2, 6, c.spotlighted);
        core().setAnswer("IRnxVideoAPI", 2, 12, c.deckUser);
        main()->setIsMinimalVideoMode(c.minimal);
        // Created anew in each row, so it holds only what that row's toggle posted.
        NotificationLog deck({KXConfUIMgr::kNotiUserActiveVideoForDeck});
        heard.clear();
        clearCalls();
        registry()->toggleSpotlightSelf();
        runFor(0);
        EXPECT_EQ(heard, c.updates ? Heard{"strip users" + galleries()} : Heard{});
        EXPECT_EQ(count("IRnxVideoAPI", 2, 12), c.updates && c.spotlighted ? 1u : 0u);
        std::vector<uint64_t> posted;
        // A notification without "param" is recorded as 0, so it still shows up as an unexpected
        // entry instead of being lost.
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
    // One call undoes one level: this one ends minimal video, and only the next gets as far as
    // full screen.
    registry()->escape2ExitMainWindowFullscreen();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    // Not in full screen: leaving it changes nothing.
    registry()->escape2ExitMainWindowFullscreen();
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_TRUE(window()->isVisible());
}

} // namespace registryqueries
} // namespace confuitest
