// The status row's talking banners over the gallery: the count of
// participants without video and the talker it names, its menu by role,
// the attendee banner for a speaker off the page, and the count kept from
// the core's events with one relayout per burst.

#include "conf_ui_module/video/VideoFixture.h"

#include "controls/KLMenuItem.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "toolbar/KLActiveTalkingButton.h"
#include "toolbar/KLConfTopbarView.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoMgr.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/TextLayout.h"
#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace confuitest {
namespace talkingbannerstest {

using Box = KXConfButtonContainer;

// Builds the full title the banner must show, so comparing titles also checks the number:
// countTitle(3) is "Total non-video participants: 3".
std::string countTitle(int count)
{
    return "Total non-video participants: " + std::to_string(count);
}

// What the button draws, recorded.
std::vector<ns::DrawOp> drawnBy(ns::View& view)
{
    // The context takes the view's size and its flipped state, so the recorded rectangles are in
    // the view's own coordinates and can be compared with its margins. The scope makes it the
    // current context just for this drawing.
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    ns::GraphicsContext::Scope scope(context);
    view.drawRect(view.bounds());
    return context->ops();
}

// Draws the view anew and picks out the operations of one payload type. The payloads are copied
// because the recorded operations are gone once the loop ends, and pointers into them would
// dangle.
template <class Payload>
std::vector<Payload> drawnOfKind(ns::View& view)
{
    std::vector<Payload> found;
    for (const ns::DrawOp& op : drawnBy(view)) {
        if (const Payload* payload = op.as<Payload>())
            found.push_back(*payload);
    }
    return found;
}

// The tests set up a gallery that hides participants without video, feed it audio, video and
// roster events, and read the two banners back from the button container. The count banner turns
// into a talker's name when someone without video speaks; the attendee banner names a speaker who
// is not on the page being received.
class TalkingBannersTest : public VideoTest {
protected:
    // Me and Ann send video, Bob and `silent` more (ids from 100) do not,
    // and the gallery hides those without video.
    void galleryHidingNoVideo(uint32_t silent = 0)
    {
        // The order matters: participants, their video and the hiding preference are in place
        // before the meeting is ready, and the gallery is entered after that. Ann's video event
        // then reaches a gallery that is already showing. The banner's count starts at silent plus
        // 1, Bob being the extra one.
        startMeeting();
        conf().addUser(kBob, "Bob");
        for (uint32_t i = 0; i < silent; ++i)
            conf().addUser(kFirstOther + i, "User " + std::to_string(i));
        setVideo(kMe, true, k720p);
        setVideo(kAnn, true, k720p);
        video().setHideNoVideoUsers(true);
        meetingReady();
        runFor(0.01);
        main()->enterWallViewMode();
        fire("video", {std::to_string(kAnn), "on"});
        runFor(1);
        // A failure here ends just this helper, and the test that called it carries on with a null
        // banner.
        ASSERT_NE(banner(), nullptr);
    }
    Box* box() const { return main()->toolbarController()->buttonContainer(); }
    KLActiveTalkingButton* banner(int tag = Box::kNoVideoBannerTag) const
    {
        return dynamic_cast<KLActiveTalkingButton*>(box()->viewWithTag(tag));
    }
    bool shown(int tag = Box::kNoVideoBannerTag) const
    {
        ns::View* item = box()->viewWithTag(tag);
        return item && !item->isHidden();
    }
    // The core's audio list reports the participant's audio.
    void audio(uint32_t user, std::vector<std::string> words)
    {
        // The participant's id goes in front of the words, as the event expects. The vector is
        // taken by value, so a test case's own list stays as it was and can be reused.
        words.insert(words.begin(), std::to_string(user));
        fire("audio", words);
        runFor(0.01);
    }
    // The gallery's active video moves to the participant (user event 18).
    void galleryActive(uint32_t user)
    {
        confUI({"6", "18", std::to_string(user)});
        runFor(0.01);
    }
    // A missing colour becomes "none", so a comparison fails with a text instead of a crash.
    std::string hex(const ns::Ref<ns::Color>& color) const { return color ? color->hexString() : "none"; }
    // No menu and a menu without items both give an empty list, so the menu test checks separately
    // whether a menu is showing.
    std::vector<int> menuTags() const
    {
        std::vector<int> tags;
        if (KLMenu* menu = box()->noVideoUserMenu()) {
            for (const auto& item : menu->itemArray())
                tags.push_back(int(item->tag()));
        }
        return tags;
    }
    // Both properties are written each time, so the roles exclude each other: 37 makes me host, 38
    // co-host, and 0 clears both.
    void setRole(int slot)
    {
        conf().user(kMe)->set(37, slot == 37 ? 1 : 0);
        conf().user(kMe)->set(38, slot == 38 ? 1 : 0);
    }
};

TEST_F(TalkingBannersTest, TheButtonNamesTheTalkerInBoldAndCutsTheMiddle)
{
    // The button is tested alone, outside any container, so its text, width and drawing depend on
    // nothing but the values set here.
    auto button = ns::make<KLActiveTalkingButton>(ns::Rect(0, 0, 225, 32));
    button->setTitleMargins(10, 10);
    button->setAlignment(ns::TextAlignment::Left);
    button->setTitle("Ann");
    EXPECT_EQ(button->getAttributeDisplayString(), nullptr) << "not talking";
    button->setIsTalking(true);
    auto text = button->getAttributeDisplayString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string(), "Ann is talking ...");
    auto nameFont = text->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>();
    // In "Ann is talking ..." the name fills positions 0 to 2 and "is" starts at 4, so 0 samples
    // the bold part and 4 the regular one. Position 10, used for the paragraph style, lies inside
    // "talking".
    auto restFont = text->attributeAt(ns::FontAttributeName, 4).objectAs<ns::Font>();
    ASSERT_TRUE(nameFont && restFont);
    EXPECT_TRUE(nameFont->isBold());
    EXPECT_FALSE(restFont->isBold());
    EXPECT_EQ(nameFont->pointSize(), 12);
    auto paragraph = text->attributeAt(ns::ParagraphStyleAttributeName, 10).objectAs<ns::ParagraphStyle>();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->lineBreakMode, ns::LineBreakMode::TruncatingMiddle);
    EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Left);
    // The width is rounded up to a whole point, since a fraction lost here could cut the text it
    // is meant to hold.
    EXPECT_EQ(button->getTitleStringWidth(), std::ceil(text->size().width));
    EXPECT_EQ(button->accessibilityLabel(), "Ann is talking ...");

    // A long name: at most 300 points, drawn between the margins and cut
    // in the middle so both ends stay readable.
    const std::string longName(60, 'W');
    button->setTitle(longName + "Z");
    // Sixty-one wide letters need far more than 300 points, so the upper limit decides the width.
    // With margins of 10 on each side, 280 are left for the text.
    button->widthToFitWithMinWidth(0, 300);
    EXPECT_EQ(button->frame().size.width, 300);
    const auto texts = drawnOfKind<ns::DrawOp::Text>(*button);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.origin.x, 10);
    EXPECT_EQ(texts[0].rect.size.width, 280);
    // The recorded operation holds the whole string, not the cut one, so the same cut is repeated
    // here to see what a reader would see.
    const std::string seen = ns::TextLayout::truncate(texts[0].text->string(), *nameFont, 280,
                                                      ns::LineBreakMode::TruncatingMiddle);
    // Searching backwards from position 0 is a test for the beginning of the string: the name's
    // start must survive the cut.
    EXPECT_EQ(seen.rfind("WWW", 0), 0u) << seen;
    EXPECT_NE(seen.find("…"), std::string::npos) << seen;
    // The three dots are the end of "is talking ...", and differ from the single "…" character
    // that marks the cut in the middle.
    EXPECT_EQ(seen.substr(seen.size() - 3), "...") << seen;
    // No title: nothing to name, nothing drawn.
    button->setTitle("");
    // The button is still marked as talking here, so the empty title alone has to suppress the
    // text.
    EXPECT_EQ(button->getAttributeDisplayString(), nullptr);
    EXPECT_TRUE(drawnOfKind<ns::DrawOp::Text>(*button).empty());
}

TEST_F(TalkingBannersTest, TheNoVideoBannerCountsThenNamesATalkerWithoutVideo)
{
    galleryHidingNoVideo(2);
    KLActiveTalkingButton* count = banner();
    ASSERT_TRUE(shown());
    // Bob and the two others have no video.
    EXPECT_EQ(count->title(), countTitle(3));
    EXPECT_FALSE(count->isTalking());
    EXPECT_EQ(count->talkingUserId(), 0);
    EXPECT_EQ(hex(count->backgroundColor()), "#222222");
    EXPECT_EQ(count->imagePosition(), ns::CellImagePosition::ImageRight);
    ASSERT_NE(count->image(), nullptr);
    EXPECT_EQ(count->image()->size(), ns::Size(8, 8));
    // Fitted: margins 10, the title, 10, the 8-point arrow, 10.
    EXPECT_EQ(count->frame().size.width, 10 + count->getTitleStringWidth() + 10 + 8 + 10);
    EXPECT_EQ(box()->getNoVideUserButtonFrame(), count->frame());
    // It overlays the first row, centred, above the other items.
    EXPECT_EQ(count->frame().origin.y, 0);
    ASSERT_FALSE(box()->subviews().empty());
    // The last subview is drawn on top, which is what lets the banner cover the other items of the
    // row.
    EXPECT_EQ(box()->subviews().back().get(), count);
    // Drawn: the title in the margins, the arrow 10 points after it.
    const auto images = drawnOfKind<ns::DrawOp::Image>(*count);
    ASSERT_EQ(images.size(), 1u);
    // Measured from the right edge: in the 238-point example the arrow starts at 220, and 220 + 8
    // + 10 is the full width again.
    EXPECT_EQ(images[0].rect.origin.x + 8 + 10, count->frame().size.width);

    // Two things have to come together before a name appears: the participant talks in the audio
    // list, and the gallery's active video moves to them.
    audio(kBob, {"computer", "talking"});
    galleryActive(kBob);
    EXPECT_TRUE(count->isTalking());
    EXPECT_EQ(count->title(), "Bob");
    EXPECT_EQ(count->talkingUserId(), int32_t(kBob));
    EXPECT_EQ(count->accessibilityLabel(), "Bob is talking ...");
    EXPECT_EQ(hex(count->backgroundColor()), "#2D90FF");
    EXPECT_EQ(hex(count->hoverBackgroundColor()), "#1A81FE");
    EXPECT_LE(count->frame().size.width, 300);

    // A talker with video is not named; the count comes back.
    galleryActive(kAnn);
    // Bob is still talking in the audio list at this point. The move of the active video to Ann is
    // enough to end his turn.
    EXPECT_FALSE(count->isTalking());
    EXPECT_EQ(count->title(), countTitle(3));
}

// Bob and one other have no video, so the count returns to 2 when Bob mutes or leaves audio, and
// to 1 when he starts video and no longer belongs to the count.
TEST_F(TalkingBannersTest, TheNamedTalkerEndsByMutingLeavingAudioOrStartingVideo)
{
    struct Case {
        const char* name;
        std::vector<std::string> audio;
        bool videoOn;
    };
    const Case cases[] = {
        {"mutes", {"computer", "muted"}, false},
        {"leaves audio", {"none"}, false},
        {"starts video", {"computer", "talking"}, true},
    };
    galleryHidingNoVideo(1);
    const uint32_t other = kFirstOther;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other participant talks as well, so that their muting below is a real change which
        // the banner has to ignore.
        audio(kBob, {"computer", "talking"});
        audio(other, {"computer", "talking"});
        galleryActive(kBob);
        ASSERT_TRUE(banner()->isTalking());
        // Another participant muting changes nothing.
        audio(other, {"computer", "muted"});
        EXPECT_EQ(banner()->title(), "Bob");
        if (c.videoOn)
            fire("video", {std::to_string(kBob), "on"});
        // In the video row this repeats the audio state Bob already has, so his video alone ends
        // the turn. The call's short run also delivers the video event fired just before it.
        audio(kBob, c.audio);
        EXPECT_FALSE(banner()->isTalking());
        EXPECT_EQ(banner()->talkingUserId(), 0);
        EXPECT_EQ(banner()->title(), countTitle(c.videoOn ? 1 : 2));
        EXPECT_EQ(hex(banner()->backgroundColor()), "#222222");
        // Bob's video is switched off again, so that each row can start from Bob being without
        // video, whatever the order of the rows.
        if (c.videoOn) {
            fire("video", {std::to_string(kBob), "off"});
            runFor(1);
        }
    }
}

TEST_F(TalkingBannersTest, TheMenuFollowsMyRoleAndEachItemActs)
{
    galleryHidingNoVideo();
    struct Case {
        const char* name;
        bool mandatory;
        int role;  // 0 participant, 37 host, 38 co-host
        bool arrow;
        std::vector<int> items;
    };
    // The rows follow two independent rules. The show item is offered unless showing everybody is
    // mandatory, and the manage item to a host or co-host. The arrow appears when at least one
    // item is left, so a participant with showing mandatory has neither arrow nor menu.
    const Case cases[] = {
        {"participant", false, 0, true, {Box::kNoVideoMenuShowTag}},
        {"host", false, 37, true, {Box::kNoVideoMenuShowTag, Box::kNoVideoMenuManageTag}},
        {"co-host, showing mandatory", true, 38, true, {Box::kNoVideoMenuManageTag}},
        {"participant, showing mandatory", true, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The interface is answered on base 2 here, and the second value of the array is the
        // mandatory flag.
        core().setAnswer("IRnxVideoAPI", 2, 20, ns::Array{1, c.mandatory ? 1 : 0});
        setRole(c.role);
        // Setting the role and the answer does not touch the banner by itself; showing it again
        // makes it read both.
        box()->showNoVideoUserCountButton();
        KLActiveTalkingButton* count = banner();
        EXPECT_EQ(count->imagePosition(),
                  c.arrow ? ns::CellImagePosition::ImageRight : ns::CellImagePosition::NoImage);
        EXPECT_EQ(drawnOfKind<ns::DrawOp::Image>(*count).size(), c.arrow ? 1u : 0u);
        count->performClick(nullptr);
        EXPECT_EQ(menuTags(), c.items);
        EXPECT_EQ(box()->noVideoUserMenu() != nullptr && box()->noVideoUserMenu()->isShowing(), !c.items.empty());
        // Each row closes its menu, so that the next click opens a new one built for the new role.
        box()->closeMenu();
    }
    // Host with nothing mandatory is the combination that offers both items, which the two clicks
    // below need.
    setRole(37);
    core().setAnswer("IRnxVideoAPI", 2, 20, ns::Array{1, 0});
    box()->showNoVideoUserCountButton();

    // Manage participants opens the participants panel and closes the menu.
    banner()->performClick(nullptr);
    // The container lets go of the menu when an item is chosen. The extra reference keeps it
    // alive, so it can still be asked whether it is showing.
    ns::Ref<KLMenu> menu = ns::protect(box()->noVideoUserMenu());
    ASSERT_NE(menu, nullptr);
    auto items = menu->itemArray();
    ASSERT_EQ(items.size(), 2u);
    dynamic_cast<KLMenuItem*>(items[1].get())->performClick(nullptr);
    EXPECT_EQ(box()->noVideoUserMenu(), nullptr);
    EXPECT_FALSE(menu->isShowing());
    KXHCWindowController* plist = main()->plistMgr();
    ASSERT_NE(plist, nullptr);
    // Either form of the participants panel will do, inside the meeting window or in a window of
    // its own.
    EXPECT_TRUE(plist->isPlistViewShowing() || plist->isPlistWindowShowing());
    main()->closeParticipantPanel();

    // Show participants without video: the core's setting flips and the
    // gallery lists them, so the banner goes.
    banner()->performClick(nullptr);
    menu = ns::protect(box()->noVideoUserMenu());
    ASSERT_NE(menu, nullptr);
    // Earlier calls are dropped, so the one call counted on slot 21 comes from this item.
    core().recorder().clear();
    ASSERT_FALSE(menu->itemArray().empty());
    dynamic_cast<KLMenuItem*>(menu->itemArray()[0].get())->performClick(nullptr);
    EXPECT_EQ(core().recorder().count("IRnxVideoAPI", 2, 21), 1u);
    EXPECT_FALSE(shown());
    EXPECT_EQ(box()->noVideoUserMenu(), nullptr);
    // With the banner hidden its reported frame is empty, so other code does not make room for a
    // banner that is not there.
    EXPECT_EQ(box()->getNoVideUserButtonFrame(), ns::Rect());
}

TEST_F(TalkingBannersTest, QuickStartHidesTheBannerAndCleanUpRemovesBoth)
{
    galleryHidingNoVideo();
    ASSERT_TRUE(shown());
    KLQuickStartMgr* quickStart = main()->quickStartMgr();
    ASSERT_NE(quickStart, nullptr);
    quickStart->showQuickStart();
    // The banner is asked for explicitly while the quick start is up, and must stay hidden. The
    // same call succeeds once the quick start is gone.
    box()->showNoVideoUserCountButton();
    EXPECT_FALSE(shown());
    quickStart->hideQuickStart();
    box()->showNoVideoUserCountButton();
    EXPECT_TRUE(shown());

    box()->try2ShowActiveTalkingViewForAttendee(kBob);
    ASSERT_NE(banner(Box::kAttendeeTalkingBannerTag), nullptr);
    // The menu is opened on purpose, so that cleanUp has both banners and an open menu to remove.
    banner()->performClick(nullptr);
    ASSERT_NE(box()->noVideoUserMenu(), nullptr);
    auto keep = ns::protect(box());
    keep->cleanUp();
    EXPECT_EQ(keep->viewWithTag(Box::kNoVideoBannerTag), nullptr);
    EXPECT_EQ(keep->viewWithTag(Box::kAttendeeTalkingBannerTag), nullptr);
    EXPECT_EQ(keep->noVideoUserMenu(), nullptr);
}

TEST_F(TalkingBannersTest, TheAttendeeBannerNamesASpeakerOffTheReceivedPage)
{
    // Thirty participants do not fit on one gallery page, which is what leaves somebody outside
    // the received page.
    galleryMeeting(30);
    KLConfWallViewController* wall = main()->wallViewController();
    const std::vector<uint32_t> page = wall->getUserIDsForReceiving();
    ASSERT_FALSE(page.empty());
    uint32_t offPage = 0;
    // The loop runs on after a match, so it ends with the last participant who is not on the page;
    // 0 stands for none found.
    for (uint32_t id : everybody()) {
        if (std::find(page.begin(), page.end(), id) == page.end())
            offPage = id;
    }
    ASSERT_NE(offPage, 0u);
    box()->try2ShowActiveTalkingViewForAttendee(offPage);
    KLActiveTalkingButton* attendee = banner(Box::kAttendeeTalkingBannerTag);
    ASSERT_NE(attendee, nullptr);
    EXPECT_TRUE(shown(Box::kAttendeeTalkingBannerTag));
    const std::string name = KLUserHelper::getUserNameById(int(offPage));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(attendee->accessibilityLabel(), name + " is talking ...");
    // This banner just names the speaker. It takes no clicks and has no menu, so its width is the
    // title and two margins of 10, without an arrow.
    EXPECT_FALSE(attendee->isEnabled());
    EXPECT_EQ(hex(attendee->backgroundColor()), "#2D90FF");
    EXPECT_EQ(attendee->imagePosition(), ns::CellImagePosition::NoImage);
    EXPECT_EQ(attendee->frame().size.width, 10 + attendee->getTitleStringWidth() + 10);
    // The row's width comes from the layout, and the banner's right edge must stay inside it
    // however long the name is.
    const double rowWidth = layout()->getButtonsContainerViewResizingRect(box()->window()).size.width;
    EXPECT_LE(ns::maxX(attendee->frame()), rowWidth);

    // On the page: hidden; unknown to the core: hidden.
    box()->try2ShowActiveTalkingViewForAttendee(page.front());
    EXPECT_FALSE(shown(Box::kAttendeeTalkingBannerTag));
    // The banner is brought back first, so that the unknown id has something to hide.
    box()->try2ShowActiveTalkingViewForAttendee(offPage);
    ASSERT_TRUE(shown(Box::kAttendeeTalkingBannerTag));
    box()->try2ShowActiveTalkingViewForAttendee(4242);
    EXPECT_FALSE(shown(Box::kAttendeeTalkingBannerTag));
}

TEST_F(TalkingBannersTest, AViewOnlyAttendeeSeesTheSpeakerBannerFollowThePage)
{
    galleryMeeting(30);
    // These two answers together make me a view-only attendee, which the assertion below confirms
    // before anything depends on it.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    core().setAnswer("IRnxConfContext", 0, 109, 1);
    KLConfWallViewController* wall = main()->wallViewController();
    ASSERT_TRUE(KXConfHelper::sharedConfHelper()->isViewOnly());
    const uint32_t last = everybody().back();
    // The video manager and the gallery are both told who is active, so that they agree when pages
    // are turned later.
    registry()->videoMgr()->setActiveVideoID(int32_t(last));
    // The gallery's active video is off the first page.
    galleryActive(last);
    ASSERT_TRUE(wall->isFirstPage());
    EXPECT_TRUE(shown(Box::kAttendeeTalkingBannerTag));
    // On the last page the speaker is in view.
    while (!wall->isLastPage())
        wall->nextPage();
    EXPECT_FALSE(shown(Box::kAttendeeTalkingBannerTag));
    // No new speaker event is sent here. Turning the page is enough to bring the banner back, as
    // it was enough to hide it on the last page.
    wall->previousPage();
    EXPECT_TRUE(shown(Box::kAttendeeTalkingBannerTag));
    // Leaving the gallery hides it.
    wall->stopWallViewVideo();
    EXPECT_FALSE(shown(Box::kAttendeeTalkingBannerTag));
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 0);
}

// The counter is kept up to date from single events instead of walking the whole roster.
// fullCounts tells how often it was read in full and relayoutCount how often the row was placed,
// so the test measures the work done as well as the result.
TEST_F(TalkingBannersTest, ABurstOfVideoChangesRelaysOutOnceAndKeepsTheCount)
{
    constexpr uint32_t kSilent = 200;
    galleryHidingNoVideo(kSilent);
    KLNoVideoUserCounter& counter = box()->noVideoUserCounter();
    ASSERT_TRUE(counter.isKept());
    const uint64_t fullCounts = counter.fullCounts();
    EXPECT_EQ(banner()->title(), countTitle(int(kSilent) + 1));

    // Half of them start video, then a quarter stop again, in one turn.
    const uint64_t before = box()->relayoutCount();
    // The events are fired without letting time pass in between, so they form one burst that is
    // handled in the run below.
    for (uint32_t i = 0; i < kSilent; i += 2)
        fire("video", {std::to_string(kFirstOther + i), "on"});
    for (uint32_t i = 0; i < kSilent; i += 4)
        fire("video", {std::to_string(kFirstOther + i), "off"});
    EXPECT_EQ(box()->relayoutCount(), before) << "nothing during the burst";
    runFor(0.01);
    EXPECT_EQ(box()->relayoutCount(), before + 1);
    // Of 201 without video, 100 start it and 50 of those stop again: 1 + 100 + 50 = 151.
    const int expected = 1 + int(kSilent) / 2 + int(kSilent) / 4;
    EXPECT_EQ(banner()->title(), countTitle(expected));
    // The helper counts independently of the kept counter, so a counter that drifted would show
    // here.
    EXPECT_EQ(KXConfHelper::sharedConfHelper()->getNoVideoUserCount(), expected);
    EXPECT_EQ(counter.fullCounts(), fullCounts) << "kept, not recounted";

    // Roster changes: one without video joins, one leaves.
    conf().addUser(900, "Late");
    // Each roster entry is an id and a code, 1 for the join and 3 for the departure. The simulated
    // roster is changed before the event, so the two agree. One joins and one leaves, both without
    // video, and the count stays at 151.
    confUI({"7", "2", "1", "900:1"});
    conf().removeUser(kBob);
    confUI({"7", "2", "1", std::to_string(kBob) + ":3"});
    runFor(0.01);
    EXPECT_EQ(box()->noVideoUserCounter().count(), expected);
    EXPECT_EQ(KXConfHelper::sharedConfHelper()->getNoVideoUserCount(), expected);
    EXPECT_EQ(counter.fullCounts(), fullCounts);

    // In the waiting room the core's events are dropped: the count is read
    // afresh once instead.
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    fire("video", {std::to_string(kFirstOther + 1), "on"});
    runFor(0.01);
    // Exactly one full count makes up for the dropped event, and it finds 150, since this
    // participant now sends video.
    EXPECT_EQ(counter.fullCounts(), fullCounts + 1);
    EXPECT_EQ(banner()->title(), countTitle(expected - 1));
    core().setAnswer("IRnxConfContext", 0, 117, 0);
    fire("video", {std::to_string(kFirstOther + 1), "off"});
    runFor(0.01);
    // Outside the waiting room the single event is enough again: the count returns to 151 without
    // another full reading.
    EXPECT_EQ(counter.fullCounts(), fullCounts + 1);
    EXPECT_EQ(banner()->title(), countTitle(expected));

    // A talking banner keeps its name through a burst; the count is shown
    // again when the talker stops.
    audio(kFirstOther + 1, {"computer", "talking"});
    galleryActive(kFirstOther + 1);
    ASSERT_TRUE(banner()->isTalking());
    const uint64_t talking = box()->relayoutCount();
    // Steps of 4 from 3 pick 50 participants who still have no video and leave out the talker at
    // index 1, whose own video would end the turn.
    for (uint32_t i = 3; i < kSilent; i += 4)
        fire("video", {std::to_string(kFirstOther + i), "on"});
    runFor(0.01);
    // The name is unchanged, so the burst must not cause a new layout, although the count behind
    // it falls from 151 to 101.
    EXPECT_EQ(box()->relayoutCount(), talking);
    EXPECT_EQ(banner()->title(), "User 1");
    audio(kFirstOther + 1, {"computer", "muted"});
    EXPECT_EQ(banner()->title(), countTitle(KXConfHelper::sharedConfHelper()->getNoVideoUserCount()));
}

TEST_F(TalkingBannersTest, ABurstOfAudioChangesRelaysOutAtMostOnce)
{
    constexpr uint32_t kSilent = 300;
    galleryHidingNoVideo(kSilent);
    audio(kBob, {"computer", "talking"});
    galleryActive(kBob);
    ASSERT_TRUE(banner()->isTalking());
    // Everybody's audio changes in one list; Bob's among them ends his turn.
    std::string words;
    for (uint32_t i = 0; i < kSilent; ++i) {
        // Each participant's audio state is put on the record first; the event that follows then
        // refers to them by id.
        conf().user(kFirstOther + i)->set(15, ns::Array{0, 0, 1, 0});
        words += std::to_string(kFirstOther + i) + ":0,";
    }
    conf().user(kBob)->set(15, ns::Array{0, 0, 1, 0});
    // Bob comes last in the list, so the change that ends his turn arrives after 300 others.
    words += std::to_string(kBob) + ":0";
    const uint64_t before = box()->relayoutCount();
    confUI({"7", "9", std::to_string(kSilent + 1), words});
    runFor(0.01);
    // 301 changes lead to one new layout, the one caused by the banner going from Bob's name back
    // to the count.
    EXPECT_EQ(box()->relayoutCount(), before + 1);
    EXPECT_FALSE(banner()->isTalking());
    // Audio changes do not affect who sends video, so the count is the one the gallery started
    // with, 301.
    EXPECT_EQ(banner()->title(), countTitle(int(kSilent) + 1));
}

} // namespace talkingbannerstest
} // namespace confuitest
