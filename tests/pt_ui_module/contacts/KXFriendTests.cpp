// The friend model copied from a buddy (and its defaults), its search-key
// filter, the buddy helper and item adapters through the simulated core's
// helper (and without it), and the friend avatar image view's drawing.
#include "pt_ui_module/PTUIModuleFixture.h"

#include "adapters/KXBuddyHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KXAvatarLoader.h"
#include "contacts/KXFriend.h"
#include "contacts/KXFriendAvatarImageView.h"
#include "contacts/KXPTBuddyItemAdapter.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "simcore/SimBuddyHelper.h"
#include "simcore/SimCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Checks the friend model on hand-made buddies, and the buddy adapters and avatar view with the
// module started. The buddy builder feeds the first two tests, which turn its buddies into friends
// and look at the copied fields and the search match. The fixture starts the module before each of
// its tests, so the shared helper adapter can reach the simulated core. Its first test plants
// items in that core, reads them back through wrappers and inspects the recorded filter calls. Its
// second draws the view into a recording context and examines the drawing operations.
ns::Ref<KLBuddyAdapter> friendTestBuddy(const std::string& name, const std::string& email)
{
    auto b = ns::make<KLBuddyAdapter>();
    // Every buddy starts with the same JID, so a test that has to tell two friends apart must set
    // another one.
    b->m_jID = "p@x";
    b->m_screenName = name;
    b->m_email = email;
    return b;
}

TEST(KXFriendTest, AFriendIsCopiedOnceFromItsBuddyAndInitGivesTheDefaults)
{
    // No buddy gives no friend, not a friend with blank fields.
    EXPECT_EQ(KXFriend::initWithBuddy(nullptr), nullptr);
    ns::Ref<KLBuddyAdapter> source = friendTestBuddy("Ann Lee", "ann@mail");
    source->m_localPicturePath = "/pics/ann.png";
    source->customMessage = "hello";
    source->statusString = "At lunch";
    source->m_phoneNumber = "+1 555";
    source->sipPhoneNumber = "1001";
    source->robotCmdPrefix = "/ann";
    // The two presence numbers differ on purpose: the 2 expected in customPresence can then only
    // have come from imPresenceStatus, not from the 3 here.
    source->imPresence = 3;
    source->imPresenceStatus = 2;
    source->m_isPictureDownloaded = true;
    source->isNonFriend = true;
    source->isPresenceSynced = true;
    ns::Ref<KXFriend> person = KXFriend::initWithBuddy(source.get());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->JID, "p@x");
    EXPECT_EQ(person->friendId, "p@x");
    EXPECT_EQ(person->friendName(), "Ann Lee");
    EXPECT_EQ(person->photoUrl, "/pics/ann.png");
    EXPECT_EQ(person->customMessage, "hello");
    EXPECT_EQ(person->statusInfo, "At lunch");
    EXPECT_EQ(person->phoneNumber, "+1 555");
    EXPECT_EQ(person->sipPhoneNumber, "1001");
    EXPECT_EQ(person->robotCmdPrefix, "/ann");
    EXPECT_EQ(person->customPresence, 2);
    EXPECT_TRUE(person->isPhotoDownloaded);
    EXPECT_TRUE(person->isNoneFriend);
    EXPECT_TRUE(person->isPresenceSynced);
    // Available on no named device: the desktop.
    EXPECT_TRUE(person->isDesktopOnline);
    EXPECT_FALSE(person->isMobileOnline);
    // What the buddy does not give stays nil, not init's defaults.
    EXPECT_FALSE(person->remotePhotoUrl.has_value());
    EXPECT_FALSE(person->profileUrl.has_value());
    EXPECT_EQ(person->unread, 0);
    EXPECT_EQ(person->time(), nullptr);
    // A later change of the buddy is not followed.
    source->m_screenName = "Changed";
    EXPECT_EQ(person->friendName(), "Ann Lee");

    struct Case {
        const char* name;
        int64_t presence;
        bool mobile, desktop, wantDesktop;
    };
    // Presence 3 with both device flags off counts as desktop, as checked above. These rows bound
    // that rule: a phone flag alone turns it off, presence 1 does not trigger it, and a set
    // desktop flag holds beside the phone's.
    const Case cases[] = {
        {"available on the phone only", 3, true, false, false},
        {"away on no device", 1, false, false, false},
        {"available on both", 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One buddy serves all rows, so each round sets all three inputs; one left out would carry
        // over from the row before.
        source->imPresence = c.presence;
        source->isMobileOnline = c.mobile;
        source->isDesktopOnline = c.desktop;
        EXPECT_EQ(KXFriend::initWithBuddy(source.get())->isDesktopOnline, c.wantDesktop);
    }
    // No screen name: the e-mail, else nothing.
    EXPECT_EQ(KXFriend::initWithBuddy(friendTestBuddy("", "bo@mail").get())->friendName(), "bo@mail");
    EXPECT_EQ(KXFriend::initWithBuddy(friendTestBuddy("", "").get())->friendName(), "");

    // Here init is called without a buddy, so the defaults themselves show.
    auto blank = ns::make<KXFriend>();
    blank->init();
    EXPECT_EQ(blank->presence, 6);
    EXPECT_EQ(blank->customPresence, 3);
    // Comparing with an optional that holds an empty string tells this default from nil, which is
    // what a friend made from a buddy has here.
    EXPECT_EQ(blank->remotePhotoUrl, std::optional<std::string>(""));
    EXPECT_EQ(blank->profileUrl, std::optional<std::string>(""));
    EXPECT_TRUE(blank->email.empty());
    // A list of friends answers "JID" with each friend's JID, in its order.
    ns::Ref<KLBuddyAdapter> other = friendTestBuddy("Bo", "bo@mail");
    // Without a JID of its own this friend would carry the same one as the first, and the order of
    // the answer could not be checked.
    other->m_jID = "bo@x";
    const ns::Array jids = KXFriend::valueForKey({KXFriend::initWithBuddy(other.get()), person}, "JID");
    EXPECT_EQ(jids, (ns::Array{ns::Value("bo@x"), ns::Value("p@x")}));
    EXPECT_TRUE(person->valueForKey("unknownKey").isNil());

    person->cleanUp();
    EXPECT_TRUE(person->JID.empty());
    EXPECT_TRUE(person->friendName().empty());
}

TEST(KXFriendTest, TheSearchKeyMatchesAPrefixOfTheNameTheEmailOrAWordOfTheName)
{
    struct Case {
        const char* name;
        const char* email;
        const char* key;
        bool matches;
    };
    // Each row isolates one rule. "xyz abq" matches "ab" through its second word, while "cab xyz"
    // holds "ab" only inside a word and fails. The key "x ab" contains a space, so no single word
    // can match it and the whole name has to. "abcdef" has 6 characters against 5 in "ab ab" and 3
    // in "a@x". The doubled space must not hide the word after it, and case is ignored for
    // accented letters too.
    const Case cases[] = {
        {"abc def", "z@x", "ab", true},
        {"xyz abq", "z@x", "ab", true},
        {"zed", "abby@x", "ab", true},
        {"cab xyz", "zz@x", "ab", false},
        {"ABC", "z@x", "ab", true},
        {"Ann", "z@x", "", true},
        // Longer than both name and e-mail: no, whatever the words hold.
        {"ab ab", "a@x", "abcdef", false},
        {"x  ab", "z@x", "ab", true},
        {"x ab", "z@x", "x ab", true},
        {"xab", "z@x", "ab", false},
        {"Émile Zola", "z@x", "émi", true},
        {"Émile Zola", "z@x", "zol", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.key);
        EXPECT_EQ(KXFriend::initWithBuddy(friendTestBuddy(c.name, c.email).get())->isConformToSearchKey(c.key), c.matches);
    }
}

class BuddyHelperTest : public PTUIModuleTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since start() relies on the fixture being ready.
        PTUIModuleTest::SetUp();
        start();
    }
    // Asked for anew at each use. The adapter must exist even while the core withholds its own
    // helper, because the last checks of the next test still call through it.
    KXBuddyHelperAdapter* helper() { return KXPTAppInterfaceAdapter::sharedBuddyHelperInstance(); }
};

TEST_F(BuddyHelperTest, TheHelperAndItsItemsAnswerFromTheCoresHelper)
{
    simcore::SimBuddyHelper& core = this->core().buddyHelper();
    // This reference is used again after a second item is added, and its address is compared
    // below, so adding an item must not move the earlier ones.
    simcore::SimBuddyItem& ann = core.addItem("ann@x", "desk");
    ann.screenName = "Ann";
    ann.pictureUrl = "https://pics/ann";
    ann.presence = 3;
    ann.online = true;
    ann.corvaneUser = true;
    simcore::SimBuddyItem& me = core.addItem("me@x");
    core.setMyJid("me@x");
    ASSERT_NE(helper(), nullptr);

    EXPECT_EQ(helper()->getBuddyItemAccount(), 2);
    ns::Ref<KXPTBuddyItemAdapter> first = helper()->getBuddyItemByIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getJid(), std::optional<std::string>("ann@x"));
    EXPECT_EQ(first->getScreenName(), std::optional<std::string>("Ann"));
    EXPECT_EQ(first->getResourceID(), std::optional<std::string>("desk"));
    // An empty text is nil, whatever the others hold.
    EXPECT_FALSE(first->getProfileUrl().has_value());
    EXPECT_EQ(first->getPresence(), 3);
    EXPECT_TRUE(first->isOnline());
    EXPECT_TRUE(first->isCorvaneUser());
    EXPECT_FALSE(first->isPending());
    EXPECT_EQ(helper()->getIndexByBuddyItem(first.get()), 0);
    // Comparing addresses shows that the wrapper refers to the core's own item, not to a copy.
    EXPECT_EQ(helper()->getBuddyMyself()->getBuddyItem(), &me);
    EXPECT_EQ(helper()->getBuddyItemByJidAndRes("ann@x", "desk")->getBuddyItem(), &ann);
    // Outside the list: a wrapper of no item, answering nil, NO and 0.
    ns::Ref<KXPTBuddyItemAdapter> none = helper()->getBuddyItemByIndex(7);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getBuddyItem(), nullptr);
    EXPECT_FALSE(none->getJid().has_value());
    EXPECT_EQ(none->getPresence(), 0);
    EXPECT_FALSE(none->isOnline());
    // The low 32 bits of this index are all zero, so cutting it to 32 bits would give index 0 and
    // wrongly answer the first item.
    EXPECT_EQ(helper()->getBuddyItemByIndex(int64_t{1} << 40)->getBuddyItem(), nullptr);

    // The filter gets the wrapped items only.
    this->core().recorder().clear();
    EXPECT_TRUE(helper()->filterBuddyWithInput("an", {none, first}));
    EXPECT_FALSE(helper()->filterBuddyWithInput("an", {none}));
    const auto calls = this->core().recorder().callsTo(simcore::SimBuddyHelper::kInterface, 0, 315);
    // The call whose list holds only an empty wrapper still reaches the core, with a count of 0,
    // so two calls are recorded.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments[1], ns::Value(int64_t{1}));
    EXPECT_EQ(calls[1].arguments[1], ns::Value(int64_t{0}));

    // Without the core's helper every call answers nil, NO or 0.
    this->core().setAnswer("ICVPTAppAPI", 1, 10, ns::Value(false));
    EXPECT_EQ(helper()->getBuddyItemAccount(), 0);
    // Null here, unlike an index outside the list, which gives a wrapper without an item; callers
    // have to handle both.
    EXPECT_EQ(helper()->getBuddyItemByIndex(0), nullptr);
    EXPECT_EQ(helper()->getBuddyMyself(), nullptr);
    EXPECT_EQ(helper()->getBuddyItemByJidAndRes("ann@x", "desk"), nullptr);
    // 0 is also the index of the first item, so this answer alone does not tell a failure from a
    // find.
    EXPECT_EQ(helper()->getIndexByBuddyItem(first.get()), 0);
    EXPECT_FALSE(helper()->filterBuddyWithInput("an", {first}));
}

TEST_F(BuddyHelperTest, TheFriendAvatarImageViewDrawsItsPictureOrTheDefaultOnWhite)
{
    auto view = ns::make<KXFriendAvatarImageView>(ns::Rect(0, 0, 40, 40));
    // Each call draws into a new context, so operations from an earlier drawing are not counted
    // again. The view is captured by reference, and a picture set later shows in the next call.
    const auto draw = [&view] {
        auto context = ns::GraphicsContext::create(view->bounds().size, view->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view->display();
        return context;
    };
    ns::Ref<ns::GraphicsContext> drawn = draw();
    const auto images = drawn->payloadsOf<ns::DrawOp::Image>();
    ASSERT_EQ(images.size(), 1u);
    // The loader serves an unchanged file from its cache, so the view's default and this one can
    // be compared as the same object.
    ns::Ref<ns::Image> fallback = KXAvatarLoader::imageWithPath(KXAvatarLoader::defaultAvatarPath());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(images[0].image, fallback);
    // The picture is inset by 1 on each side: 40 - 2 = 38.
    EXPECT_EQ(images[0].rect, ns::Rect(1, 1, 38, 38));
    const auto strokes = drawn->payloadsOf<ns::DrawOp::StrokePath>();
    ASSERT_EQ(strokes.size(), 1u);
    // The colours are compared by their hex text, as the pointers may belong to different objects.
    EXPECT_EQ(strokes[0].color->hexString(), ns::Color::white(0.8)->hexString());
    const auto fills = drawn->payloadsOf<ns::DrawOp::FillRect>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].color->hexString(), "#FFFFFF");

    auto picture = ns::make<ns::Image>(ns::Size(10, 10));
    view->setImage(picture);
    const auto withPicture = draw()->payloadsOf<ns::DrawOp::Image>();
    ASSERT_EQ(withPicture.size(), 1u);
    EXPECT_EQ(withPicture[0].image, picture);
    // The source rectangle covers the full 10 by 10 picture, so it is scaled into the view, not
    // cropped.
    EXPECT_EQ(withPicture[0].sourceRect, ns::Rect(0, 0, 10, 10));
}

} // namespace
} // namespace ptuitest
