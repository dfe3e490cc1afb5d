// The member search picker with the module signed in and the simulated
// core: which results pass the switched-on rules, the local list at once
// and the directory after the pause (merged, late or empty answers
// dropped), the default list and its limit, excluded and existing people,
// channel-members mode, the keys, clicks and hover, fresh rows and the
// spoken count. Also the recipients field's lines checked as a table.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMemberInfo.h"
#include "channels/KLChannelSearchMembersCellView.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChatsInviteTextView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLChatInviteCell.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/IndexSet.h"
#include "ns/LayoutManager.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "simcore/SimMessenger.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using MemberIds = std::vector<std::string>;
// Calls are recorded by interface name, a number and a slot. directorySearches counts exactly the
// triple that holdDirectory answers, so both must go on using the same constants.
constexpr const char* kMemberPickerMessenger = "IKeloMessenger";
constexpr int kMemberPickerDirectorySlot = 45;
constexpr const char* kMemberPickerGarden = "garden@conference.x";

// Each test gets a signed-in module, four contacts, one channel and a picker in a real window.
// Tests feed further core state through line(), drive the picker, and read the outcome from its
// row models or from the recorded core calls.
class MemberSearchPickerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A failed sign-in ends SetUp here. GoogleTest then skips the test body but still runs
        // TearDown, with no picker or window made.
        ASSERT_NE(signIn(), nullptr);
        line({"buddy", "ann@x", "name=Ann Lee"});
        line({"buddy", "anna@x", "name=Anna Bell"});
        line({"buddy", "bob@x", "name=Bob Stone"});
        // With listed=0 a local search for "ann" leaves her out, although the name matches. She
        // stands for somebody whom only a directory answer can add.
        line({"buddy", "annex@x", "name=Annex Far", "listed=0"});
        // Bob and Ann are members and Bob is the owner, while Anna is only a contact. The tests on
        // tags and on channel-members mode depend on that difference.
        line({"group", kMemberPickerGarden, "name=Garden", "channel=1", "in-group=1", "flag=14", "owner=bob@x",
              "members=bob@x,ann@x"});
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 400, 600));
        window_->makeKeyAndOrderFront();
        picker_ = ns::make<KLChannelSearchMembersViewController>();
        picker_->view()->setFrame(window_->contentView()->bounds());
        // The view has to sit in a window, because rowView lays the window out before it asks the
        // table for a cell.
        window_->contentView()->addSubview(picker_->viewRef());
        // Signing in and loading may have called the core too. Clearing last lets a test count
        // calls from zero.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The VoiceOver switch and the spoken strings are static state that outlives the fixture.
        // Left alone, they would leak into the next test.
        KLAXHelper::setVoiceOverOn(false);
        KLSpeecher::resetForTesting();
        // The picker is cleaned up and released before its window closes, and the base fixture
        // goes last. The null checks cover a SetUp that stopped early.
        if (picker_)
            picker_->cleanUp();
        picker_ = nullptr;
        if (window_)
            window_->close();
        window_ = nullptr;
        MainWindowTest::TearDown();
    }
    // The words are the kind of record, its id, then key=value fields. A later line for the same
    // id changes the fields it names: the garden keeps its owner when only its members are sent
    // again. The assertion leaves just this helper, so a bad line is reported but the test runs
    // on.
    void line(const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    // Wraps the user module's own adapter for the jid, so the contact must have been sent with
    // line() first.
    ns::Ref<KLSearchResultItem> person(const std::string& jid)
    {
        ns::Ref<KLBuddyAdapter> buddy = KLUserModule::shareInstance()->getBuddyByJId(jid);
        return ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, ns::Value(buddy));
    }
    // Reads the picker's row models, not the table, keeping their order and any duplicates. Tests
    // that care about the table compare its row count separately.
    MemberIds rows() const
    {
        MemberIds ids;
        for (const auto& info : picker_->arrayOfMemberInfo())
            ids.push_back(info->buddyId());
        return ids;
    }
    size_t directorySearches() { return core().recorder().count(kMemberPickerMessenger, 0, kMemberPickerDirectorySlot); }
    // The core now answers the directory call with a plain false, and the test delivers results
    // itself through didSearchBuddyKeyJids, choosing the key and the moment.
    void holdDirectory() { core().setAnswer(kMemberPickerMessenger, 0, kMemberPickerDirectorySlot, ns::Value(false)); }
    // The last argument makes the table create the cell if it has none yet. The result is null for
    // a view of another class, so callers assert it before use.
    KLChannelSearchMembersCellView* rowView(long row)
    {
        window_->layoutIfNeeded();
        return dynamic_cast<KLChannelSearchMembersCellView*>(picker_->tableView()->viewAtColumn(0, row, true));
    }
    // Key code 36 is Return on macOS. The event goes straight to the table's keyDown, so the
    // outcome does not depend on which view has the focus.
    void pressReturnInTable()
    {
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, 36, "\r", window_.get());
        picker_->tableView()->keyDown(*event);
    }

    ns::Ref<KLInvisiblePlainWindow> window_;
    ns::Ref<KLChannelSearchMembersViewController> picker_;
};

// Every case changes one switch on a new picker, so a rule turned on for one person cannot decide
// the next. Pairs such as "pending" and "pending filtered" use the same person, which leaves the
// switch as the only difference.
TEST_F(MemberSearchPickerTest, ThePersonRulesRejectInTheirOrderOnlyWhatIsSwitchedOn)
{
    line({"buddy", "device@x", "name=Device", "room-device=1"});
    line({"buddy", "room@x", "name=Room", "room=1"});
    line({"buddy", "pend@x", "name=Pending", "pending=1"});
    line({"buddy", "noname@x", "name="});
    line({"buddy", "secret@x", "name=Secret", "e2e-ability=2"});
    line({"buddy", "blocked@x", "name=Blocked"});
    line({"buddy", "bot@x", "name=Bot", "robot=1"});
    // Blocking is set on the messenger, not as a field of the buddy line. The contact itself looks
    // like any other.
    core().messenger().blocked = {"blocked@x"};
    const std::string me = KLNewCommonAPI::myJID();
    // With an empty jid the two "myself" cases would look up nobody and prove nothing about the
    // rule.
    ASSERT_FALSE(me.empty());
    using Setup = void (*)(KLChannelSearchMembersViewController&);
    struct Case {
        const char* name;
        std::string jid;
        // A plain function pointer is enough because none of the lambdas captures anything. The
        // generic ones are instantiated for the picker type on conversion.
        Setup setup;
        bool valid;
    };
    const auto none = [](KLChannelSearchMembersViewController&) {};
    const Case cases[] = {
        {"room device, filtered by default", "device@x", none, false},
        {"room device let in", "device@x", [](auto& p) { p.filterRoomDevice = false; }, true},
        {"room system, filtered by default", "room@x", none, false},
        {"room system let in", "room@x", [](auto& p) { p.filterKeloRoom = false; }, true},
        {"pending, not filtered by default", "pend@x", none, true},
        {"pending filtered", "pend@x", [](auto& p) { p.filterPending = true; }, false},
        {"myself, not filtered by default", me, none, true},
        {"myself filtered", me, [](auto& p) { p.filterSelf = true; }, false},
        {"no screen name", "noname@x", none, false},
        {"excluded", "ann@x", [](auto& p) { p.setFilterJids({"zed@x", "ann@x"}); }, false},
        {"unable to encrypt, not filtered", "secret@x", none, true},
        {"unable to encrypt, filtered", "secret@x", [](auto& p) { p.filterE2E = true; }, false},
        {"blocked, not filtered", "blocked@x", none, true},
        {"blocked, filtered", "blocked@x", [](auto& p) { p.filterBlock = true; }, false},
        {"robot outside channel-members mode", "bot@x", none, false},
        {"plain contact", "bob@x", none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = ns::make<KLChannelSearchMembersViewController>();
        c.setup(*picker);
        const ns::Ref<KLSearchResultItem> item = person(c.jid);
        // An item without a buddy could be rejected for that alone. This check makes sure a false
        // result comes from the rule being tested.
        ASSERT_TRUE(item->resultData().objectAs<KLBuddyAdapter>());
        EXPECT_EQ(picker->checkVaildItem(item.get(), false), c.valid);
        EXPECT_EQ(picker->checkVaildItem(item.get(), true), c.valid) << "the remote flag changes nothing";
        picker->cleanUp();
    }

    // An earlier rule decides before the core is asked the later ones.
    auto picker = ns::make<KLChannelSearchMembersViewController>();
    // This person now breaks two rules at once: she is excluded and she is unable to encrypt. The
    // call count below shows which rule decided.
    picker->filterE2E = picker->filterBlock = true;
    picker->setFilterJids({"secret@x"});
    core().recorder().clear();
    EXPECT_FALSE(picker->checkVaildItem(person("secret@x").get(), false));
    EXPECT_EQ(core().recorder().count("IKeloBuddy", 0, 24), 0u) << "no ability asked of an excluded person";
    // A robot is listed in channel-members mode.
    picker->onlyShowChannelMembers = true;
    // Setting another channel also clears the exclusions. The robot is not among the garden's
    // members, Bob and Ann, and still passes, so this check decides on the kind of person and not
    // on membership.
    picker->setGroupAdapter(KLChannelModule::shareInstance()->getChannelById(kMemberPickerGarden));
    EXPECT_TRUE(picker->checkVaildItem(person("bot@x").get(), false));
    picker->cleanUp();
}

// One picker is kept throughout and its switches are added step by step, so the order of the lines
// matters: each rejection follows a state in which the same channel passed, or concerns an item
// that differs in one point.
TEST_F(MemberSearchPickerTest, ChannelsPassOnlyWhenAskedForAndOtherKindsNever)
{
    line({"group", "secret@conference.x", "name=Secret", "channel=1", "in-group=1", "flag=15"});
    line({"group", "blank@conference.x", "name=", "channel=1", "in-group=1"});
    KLChannelModule* channels = KLChannelModule::shareInstance();
    const auto channelItem = [&](const char* id) {
        return ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Channel,
                                            ns::Value(channels->getChannelById(id)));
    };
    ASSERT_TRUE(channels->getChannelById(kMemberPickerGarden));
    EXPECT_FALSE(picker_->checkVaildItem(channelItem(kMemberPickerGarden).get(), false)) << "channels not asked for";
    picker_->needSearchChannel = true;
    EXPECT_TRUE(picker_->checkVaildItem(channelItem(kMemberPickerGarden).get(), false));
    EXPECT_FALSE(picker_->checkVaildItem(channelItem("blank@conference.x").get(), false)) << "no name";
    const ns::Ref<KLSessionGroupAdapter> secret = channels->getChannelById("secret@conference.x");
    ASSERT_TRUE(secret);
    // Makes sure the flag value in the line above really produces forced encryption. Otherwise the
    // rejection further down would prove nothing.
    ASSERT_TRUE(secret->isForceE2E());
    // The channel passes while filterE2E is off, so the switch on the next line alone turns the
    // result.
    EXPECT_TRUE(picker_->checkVaildItem(channelItem("secret@conference.x").get(), false));
    picker_->filterE2E = true;
    EXPECT_FALSE(picker_->checkVaildItem(channelItem("secret@conference.x").get(), false)) << "forced encryption";
    // The exclusion list takes channel ids as well as people's jids. The garden passed a few lines
    // up and now fails only because it is listed.
    picker_->setFilterJids({kMemberPickerGarden});
    EXPECT_FALSE(picker_->checkVaildItem(channelItem(kMemberPickerGarden).get(), false)) << "excluded";
    // A fixed entry carries a string instead of an adapter. It is refused even though channels are
    // now let in.
    const auto fixed = ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::FixedEntry,
                                                    ns::Value(std::string("ContactRequestSessionID")));
    EXPECT_FALSE(picker_->checkVaildItem(fixed.get(), false));
    EXPECT_FALSE(picker_->checkVaildItem(nullptr, false));
}

// The timing brackets the pause: nothing is asked 0.3 s after the last key, and the call has gone
// out 1.3 s after it. If a new key did not cancel the waiting search, "ann" followed by "anna"
// would be asked twice.
TEST_F(MemberSearchPickerTest, ShortKeysSearchLocallyAndTheDirectoryIsAskedOnceAfterThePause)
{
    // The keys are typed in turn, 0.3 s apart. The count is for the whole sequence, and the asked
    // text is compared only when a search is expected.
    struct Case {
        std::vector<const char*> keys;
        size_t searches;
        const char* asked;
    };
    // Two characters are too short for the directory and three are enough. The length is taken
    // before trimming and the question after it: "  an " has five characters and is asked as "an",
    // while a plain "an" is not asked at all.
    const Case cases[] = {
        {{"a", "an"}, 0, ""},
        {{"ann"}, 1, "ann"},
        {{"ann", "anna"}, 1, "anna"},
        {{"  an "}, 1, "an"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.back());
        core().recorder().clear();
        for (const char* key : c.keys) {
            picker_->showSearchByKey(key);
            ns::RunLoop::main().runFor(0.3);
        }
        EXPECT_EQ(directorySearches(), 0u) << "not before the pause after the last key";
        ns::RunLoop::main().runFor(1);
        EXPECT_EQ(directorySearches(), c.searches);
        if (c.searches) {
            const auto calls = core().recorder().callsTo(kMemberPickerMessenger, 0, kMemberPickerDirectorySlot);
            EXPECT_EQ(calls.back().arguments.at(0).toString(), c.asked) << "the trimmed key";
        }
    }
    // Local hits show at once, without the directory's people.
    picker_->showSearchByKey("ann");
    EXPECT_EQ(picker_->currentSearchKey(), "ann");
    // Ann Lee and Anna Bell match at once. The run loop has not turned since the key, so no
    // directory answer can be among them.
    EXPECT_EQ(picker_->searchResults().size(), 2u);
    for (const std::string& id : rows())
        EXPECT_NE(id, "annex@x");
    EXPECT_TRUE(picker_->isViewLoaded());
}

TEST_F(MemberSearchPickerTest, DirectoryHitsMergeOnceAndLateOrEmptyAnswersAreDropped)
{
    int lists = 0;
    // Counts how often a list is shown, which catches a needless reload that leaves the same rows
    // behind.
    picker_->searchResultCallback = [&lists] { ++lists; };
    holdDirectory();
    KLUserModule* users = KLUserModule::shareInstance();
    picker_->showSearchByKey("ann");
    // 0.6 s is long enough for the question to go out, so the later answers arrive for searches
    // that were really asked.
    ns::RunLoop::main().runFor(0.6);
    picker_->showSearchByKey("anna");
    ns::RunLoop::main().runFor(0.6);
    const MemberIds local = rows();
    EXPECT_EQ(local, (MemberIds{"anna@x"}));
    const int before = lists;
    // The current key is "anna" by now. Accepting this answer would put Annex into a list she does
    // not match.
    users->didSearchBuddyKeyJids(0, "ann", {"annex@x"});
    EXPECT_EQ(rows(), local) << "an answer for the older key";
    users->didSearchBuddyKeyJids(0, "anna", {});
    EXPECT_EQ(rows(), local) << "an empty answer";
    // Both dropped answers also leave the callback silent, so neither redraws the list.
    EXPECT_EQ(lists, before);

    picker_->showSearchByKey("ann");
    ns::RunLoop::main().runFor(0.6);
    // Ann is already a local hit and comes again here. Two local people and two answered ones
    // therefore make three rows, not four.
    users->didSearchBuddyKeyJids(0, "ann", {"annex@x", "ann@x"});
    MemberIds merged = rows();
    EXPECT_EQ(merged.size(), 3u) << "Ann once";
    EXPECT_EQ(std::count(merged.begin(), merged.end(), "ann@x"), 1);
    EXPECT_EQ(std::count(merged.begin(), merged.end(), "annex@x"), 1);
    // The merged list is in the search module's order for the key.
    const auto ordered = KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(picker_->searchResults(), "ann");
    ASSERT_TRUE(ordered);
    // The expected order is computed by the same sorting function, so this test holds whatever the
    // ranking is. It checks that the rows follow the sorted results.
    MemberIds expected;
    for (const auto& item : *ordered)
        expected.push_back(item->resultId());
    EXPECT_EQ(merged, expected);
    // The picker still has its default of selecting the first row, and the merge keeps to it.
    EXPECT_EQ(picker_->tableView()->selectedRow(), 0);

    // Someone excluded while the directory is asked stays out of its answer.
    picker_->showSearchByKey("an");
    // Going through "an" starts again from the local hits. Annex from the previous answer is gone,
    // which is why Anna alone is left once Ann is excluded.
    picker_->showSearchByKey("ann");
    ns::RunLoop::main().runFor(0.6);
    picker_->addFilterBuddyByJid("ann@x");
    EXPECT_EQ(rows(), (MemberIds{"anna@x"}));
    // The question was sent before Ann was excluded, so the exclusion has to be applied when the
    // answer arrives, not only when it is asked for.
    users->didSearchBuddyKeyJids(0, "ann", {"annex@x", "ann@x"});
    merged = rows();
    EXPECT_EQ(std::count(merged.begin(), merged.end(), "ann@x"), 0);
    EXPECT_EQ(std::count(merged.begin(), merged.end(), "annex@x"), 1);
}

TEST_F(MemberSearchPickerTest, TheEmptyKeyListsRecentPeopleThenTheOtherContactsUpToTheLimit)
{
    // The session and its opening make Bob a recent person. He is also an ordinary contact, so
    // both sources offer him and he must be listed only once.
    line({"session", "bob@x", "peer=bob@x"});
    line({"opened", "bob@x"});
    picker_->showSearchByKey("");
    MemberIds shown = rows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "bob@x") << "the recent person first";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "bob@x"), 1) << "and once";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "ann@x"), 1);
    EXPECT_EQ(picker_->defaultResults().size() >= shown.size(), true);

    // 130 more contacts take the default list well past the limit of 100. The padded numbers give
    // jids from p000@x to p129@x, so no two are alike.
    for (int i = 0; i < 130; ++i) {
        char jid[32];
        std::snprintf(jid, sizeof jid, "p%03d@x", i);
        line({"buddy", jid, "name=Person " + std::to_string(1000 + i)});
    }
    picker_->showSearchByKey("");
    // The full default list is kept beyond 100 entries, and the limit applies only to what is
    // shown.
    EXPECT_GT(picker_->defaultResults().size(), 100u);
    EXPECT_EQ(picker_->currentShowMemberCount(), 100) << "exactly the limit";
    EXPECT_EQ(picker_->tableView()->numberOfRows(), 100);
}

TEST_F(MemberSearchPickerTest, ExcludingSomeoneListedTwiceTakesEveryRowOfThem)
{
    // The items go in directly, without a search. The double entry survives, so this path does not
    // remove duplicates as the directory merge does.
    picker_->showSearchResult(KLChannelSearchMembersViewController::Items{person("ann@x"), person("anna@x"),
                                                                         person("ann@x")},
                              false, 0);
    ASSERT_EQ(rows(), (MemberIds{"ann@x", "anna@x", "ann@x"}));
    picker_->addFilterBuddyByJid("ann@x");
    // Stopping at the first match would leave Anna and a second Ann. The picker's count and the
    // table's row count have to shrink along with the models.
    EXPECT_EQ(rows(), (MemberIds{"anna@x"}));
    EXPECT_EQ(picker_->currentShowMemberCount(), 1);
    EXPECT_EQ(picker_->tableView()->numberOfRows(), 1);
}

TEST_F(MemberSearchPickerTest, AnExcludedRowLeavesAtOnceAndReadmittingShowsTheDefaultList)
{
    picker_->showSearchByKey("ann");
    ASSERT_EQ(rows(), (MemberIds{"ann@x", "anna@x"}));
    // An empty jid is ignored and a repeated one is stored once. The exclusion list checked below
    // therefore holds a single entry after three calls.
    picker_->addFilterBuddyByJid("");
    picker_->addFilterBuddyByJid("ann@x");
    picker_->addFilterBuddyByJid("ann@x");
    EXPECT_EQ(rows(), (MemberIds{"anna@x"}));
    EXPECT_EQ(picker_->currentShowMemberCount(), 1);
    EXPECT_EQ(picker_->tableView()->numberOfRows(), 1);
    // Excluding somebody takes away the row and leaves the search results as they were, so the two
    // sizes differ on purpose.
    EXPECT_EQ(picker_->searchResults().size(), 2u) << "the results keep the item";
    EXPECT_EQ(picker_->filterJIds(), (std::optional<MemberIds>{MemberIds{"ann@x"}}));
    picker_->showSearchByKey("an");
    EXPECT_EQ(rows(), (MemberIds{"anna@x"})) << "later keys keep it out";

    picker_->showSearchByKey("");
    // Kept as a measure: readmitting Ann must give the same list with exactly one more row.
    const MemberIds withoutAnn = rows();
    picker_->showSearchByKey("bob");
    picker_->removeFilterBuddyByJid("ann@x");
    // Removing the last entry leaves no list at all rather than an empty one.
    EXPECT_FALSE(picker_->filterJIds());
    // The last key was "bob", yet readmitting somebody shows the default list and not the hits for
    // that key.
    MemberIds back = rows();
    EXPECT_EQ(std::count(back.begin(), back.end(), "ann@x"), 1) << "the default list, whatever the key";
    EXPECT_EQ(back.size(), withoutAnn.size() + 1);
}

TEST_F(MemberSearchPickerTest, ExistingPeopleAreTaggedAndFaded)
{
    picker_->setGroupAdapter(KLChannelModule::shareInstance()->getChannelById(kMemberPickerGarden));
    // The two people are tagged for different reasons, Ann through the channel's members and Anna
    // through this list. Taking Anna off it later must leave Ann's tag alone.
    picker_->setExistJids({"anna@x"});
    picker_->showSearchByKey("ann");
    ASSERT_EQ(rows(), (MemberIds{"ann@x", "anna@x"}));
    EXPECT_TRUE(picker_->arrayOfMemberInfo()[0]->isExist) << "a member of the channel";
    EXPECT_TRUE(picker_->arrayOfMemberInfo()[1]->isExist) << "already chosen";
    // Keeps the next lists from selecting a row, since the colours below are read from unselected
    // cells.
    picker_->defaultSelectFirst = false;
    picker_->showSearchByKey("bob");
    picker_->setExistJids({});
    // Setting an empty list counts as having none.
    EXPECT_FALSE(picker_->existJIds());
    picker_->showSearchByKey("anna");
    EXPECT_FALSE(picker_->arrayOfMemberInfo()[0]->isExist);

    // Without a title of its own the tag falls back to the localized "Invited". The cell adds the
    // parentheses in both cases.
    picker_->setExistTitle(std::nullopt);
    picker_->showSearchByKey("ann");
    picker_->tableView()->deselectAll();
    KLChannelSearchMembersCellView* member = rowView(0);
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->existTextField()->isHidden());
    EXPECT_EQ(member->existTextField()->stringValue(), "(" + KXBundleHelper::localizedString("Invited") + ")");
    EXPECT_DOUBLE_EQ(member->avatarImageView()->alphaValue(), 0.5);
    // The name is faded through the alpha of its colour, while the avatar is faded through its
    // view's alpha. The two are checked separately.
    EXPECT_TRUE(member->nameTextField()->textColor()->isEqual(ns::Color::fromHex(0x747487, 0.5).get()));
    KLChannelSearchMembersCellView* other = rowView(1);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->existTextField()->isHidden());
    EXPECT_DOUBLE_EQ(other->avatarImageView()->alphaValue(), 1.0);

    picker_->setExistTitle(std::string("Host"));
    picker_->showSearchByKey("an");
    // A new search may bring a different cell, so the row is fetched again instead of using the
    // earlier pointer.
    ASSERT_TRUE(rowView(0));
    EXPECT_EQ(rowView(0)->existTextField()->stringValue(), "(Host)");
    // Rows are 41 high here and 48 in channel-members mode, so the height depends on the mode.
    EXPECT_DOUBLE_EQ(picker_->tableView()->rectOfRow(0).size.height, 41);
}

// The recorder is not cleared in between, so the zero near the end covers the searches up to that
// point.
TEST_F(MemberSearchPickerTest, ChannelMembersModeListsTheMembersOnlyAndNeverAsksTheDirectory)
{
    line({"buddy", "bot@x", "name=Garden Bot", "robot=1"});
    // Adds the robot to the members. It would be refused by an ordinary search, as the rules test
    // shows.
    line({"group", kMemberPickerGarden, "members=bob@x,ann@x,bot@x"});
    picker_->onlyShowChannelMembers = true;
    // The mode is switched on before the channel is set, and the first search then already lists
    // its members.
    picker_->setGroupAdapter(KLChannelModule::shareInstance()->getChannelById(kMemberPickerGarden, true));
    picker_->showSearchByKey("");
    EXPECT_EQ(rows(), (MemberIds{"ann@x", "bob@x", "bot@x"})) << "all members, the robot too, by name";
    EXPECT_EQ(picker_->arrayOfMemberInfo()[0]->type, 1u);
    // Ann belongs to the channel and would be tagged in an ordinary search. Here that would mark
    // every row.
    EXPECT_FALSE(picker_->arrayOfMemberInfo()[0]->isExist) << "members are not tagged in their own list";
    EXPECT_DOUBLE_EQ(picker_->tableView()->rectOfRow(0).size.height, 48);
    picker_->showSearchByKey("bob");
    EXPECT_EQ(rows(), (MemberIds{"bob@x"}));
    picker_->showSearchByKey("anna");
    EXPECT_TRUE(rows().empty()) << "Anna is no member";
    // "anna" is long enough for a directory question and finds nobody locally, so waiting past the
    // pause shows that the mode itself prevents the call.
    ns::RunLoop::main().runFor(1);
    EXPECT_EQ(directorySearches(), 0u);
    KLChannelSearchMembersCellView* bob = nullptr;
    picker_->showSearchByKey("bob");
    bob = rowView(0);
    ASSERT_TRUE(bob);
    EXPECT_FALSE(bob->adminTextField()->isHidden()) << "the owner's tag";

    // Another channel clears the key and the exclusions.
    picker_->addFilterBuddyByJid("bob@x");
    line({"group", "other@conference.x", "name=Other", "channel=1", "in-group=1", "members=anna@x"});
    picker_->setGroupAdapter(KLChannelModule::shareInstance()->getChannelById("other@conference.x"));
    EXPECT_EQ(picker_->currentSearchKey(), "");
    EXPECT_FALSE(picker_->filterJIds());
    EXPECT_EQ(picker_->channelBuddies().size(), 1u);
    // Drops the channel together with the rows, so a channel must be set again before this picker
    // is used for members.
    picker_->cleanData();
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(picker_->groupAdapter());
}

// A deactivated person is listed but cannot be selected or chosen. The test works out where she
// stands and adapts its expectations to that row.
TEST_F(MemberSearchPickerTest, KeysClampAndReturnChoosesButNeverADeactivatedPerson)
{
    line({"buddy", "annd@x", "name=Ann Gone", "account=1"});
    std::vector<std::string> chosen;
    std::vector<std::string> chats;
    // Choosing and starting a chat are reported through separate callbacks. Recording both shows
    // that Return and a click take the first one only.
    picker_->selectBuddy = [&chosen](ns::Object* buddy) {
        chosen.push_back(dynamic_cast<KLBuddyAdapter*>(buddy)->m_jID);
    };
    picker_->chatToBuddy = [&chats](ns::Object* buddy) { chats.push_back(dynamic_cast<KLBuddyAdapter*>(buddy)->m_jID); };
    picker_->defaultSelectFirst = false;
    picker_->showSearchByKey("ann");
    const MemberIds shown = rows();
    ASSERT_EQ(shown.size(), 3u);
    // The position is looked up because the order of the three hits is not part of this test.
    const long gone = long(std::find(shown.begin(), shown.end(), "annd@x") - shown.begin());
    EXPECT_FALSE(picker_->getCurrentSelectedBuddy());
    pressReturnInTable();
    EXPECT_TRUE(chosen.empty()) << "Return with nothing selected";

    // A start of -1 means nothing is selected. The end is the row the key would reach if every
    // person could be selected.
    struct Step {
        bool down;
        long from;
        long to;
    };
    // With three rows, either key goes to row 0 when nothing is selected. Up stays at 0 and down
    // stays at 2, so the selection does not wrap around.
    const Step steps[] = {{true, -1, 0}, {false, -1, 0}, {false, 0, 0}, {true, 2, 2}, {true, 1, 2}, {false, 2, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + (s.down ? " down" : " up"));
        if (s.from < 0)
            picker_->tableView()->deselectAll();
        else
            picker_->tableView()->selectRowIndexes(ns::IndexSet(size_t(s.from)), false);
        if (s.down)
            picker_->selectNextUser();
        else
            picker_->selectPreviousUser();
        // When the target is the deactivated row, the selection stays where it was. If she is in
        // row 2, down from 1 stays at 1; if she is in row 0, the first key leaves -1.
        const long expected = s.to == gone ? (s.from < 0 ? -1 : s.from) : s.to;
        EXPECT_EQ(picker_->tableView()->selectedRow(), expected);
    }

    // Row 0 unless the deactivated person is there, then row 1. Either way it is a person who can
    // be chosen.
    const long plain = gone == 0 ? 1 : 0;
    picker_->tableView()->selectRowIndexes(ns::IndexSet(size_t(plain)), false);
    pressReturnInTable();
    EXPECT_EQ(chosen, (MemberIds{shown[size_t(plain)]}));
    EXPECT_EQ(picker_->getCurrentSelectedBuddy(), picker_->arrayOfMemberInfo()[size_t(plain)]->buddy.get());
    // The table's delegate refuses the row, which is how a mouse click is kept from selecting it.
    EXPECT_FALSE(picker_->tableView()->delegate()->shouldSelectRow(picker_->tableView(), gone));
    chosen.clear();
    // A click on the deactivated row (the table asks first) chooses nobody.
    picker_->tableCellClick(nullptr);
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(chats.empty());
}

// Hovering has two independent effects, chosen by bits in hoverShowState. The default state
// selects the row, and leaving the row takes the selection back.
TEST_F(MemberSearchPickerTest, HoverSelectsOrHighlightsByItsBitsAndTheSelectionTakesTheHighlight)
{
    picker_->defaultSelectFirst = false;
    picker_->showSearchByKey("an");
    ASSERT_EQ(rows().size(), 2u);
    picker_->updateTableCellByRow(1, true);
    EXPECT_EQ(picker_->tableView()->selectedRow(), 1) << "bit 1 selects";
    picker_->updateTableCellByRow(1, false);
    EXPECT_EQ(picker_->tableView()->selectedRow(), -1);

    // An assignment and not an added bit: selecting is switched off, so the highlight can be seen
    // on its own.
    picker_->hoverShowState = KLChannelSearchMembersViewController::kHoverHighlights;
    picker_->updateTableCellByRow(0, true);
    EXPECT_TRUE(picker_->arrayOfMemberInfo()[0]->isHoverSelected) << "bit 2 highlights";
    EXPECT_EQ(picker_->tableView()->selectedRow(), -1) << "and does not select";
    // There are only two rows. Indexes past the end and below zero must be ignored instead of
    // reaching into the row models.
    picker_->updateTableCellByRow(7, true);
    picker_->updateTableCellByRow(-1, true);

    // A selection by key takes the highlight from the last hovered row.
    picker_->selectNextUser();
    picker_->selectNextUser();
    EXPECT_EQ(picker_->lastHoverRow(), 1);
    EXPECT_TRUE(picker_->arrayOfMemberInfo()[1]->isHoverSelected);
    EXPECT_FALSE(picker_->arrayOfMemberInfo()[0]->isHoverSelected);
    // Leaving the table clears the highlight and sets the remembered row back to -1, so no stale
    // row is left.
    picker_->updateWhenMouseExited(nullptr);
    EXPECT_EQ(picker_->lastHoverRow(), -1);
    EXPECT_FALSE(picker_->arrayOfMemberInfo()[1]->isHoverSelected);
}

TEST_F(MemberSearchPickerTest, VisibleRowsAreRefreshedAfterScrollingAndVoiceOverHearsTheCount)
{
    picker_->showSearchByKey("an");
    // One call serves the rows in view together: the list has two people and the count is one.
    const auto cards = [&] { return core().recorder().count(kMemberPickerMessenger, 0, 61); };
    EXPECT_EQ(cards(), 1u) << "the rows in view after the list";
    // Two scroll notices in a row stand for a continuing scroll. At 0.1 s nothing has been asked,
    // and by 0.25 s there is a single new request.
    picker_->documentBoundsDidChange(nullptr);
    picker_->documentBoundsDidChange(nullptr);
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(cards(), 1u);
    ns::RunLoop::main().runFor(0.15);
    EXPECT_EQ(cards(), 2u) << "once, 0.2 s after the last scroll";
    EXPECT_EQ(core().recorder().count(kMemberPickerMessenger, 0, 19), 2u) << "presence with the cards";

    KLAXHelper::setVoiceOverOn(true);
    // Forgets anything spoken earlier, so only the counts of the next two lists can be heard.
    KLSpeecher::resetForTesting();
    // The second list comes 0.4 s after the first, and another 0.4 s later nothing has been said.
    // A wait that was not restarted would have spoken by 0.8 s. The count is heard by 0.6 s after
    // the last list.
    picker_->showSearchByKey("ann");
    ns::RunLoop::main().runFor(0.4);
    picker_->showSearchByKey("an");
    ns::RunLoop::main().runFor(0.4);
    // Other things may be spoken as well, so only strings containing "results" are kept.
    const auto heard = [] {
        std::vector<std::string> counts;
        for (const std::string& said : KLSpeecher::spokenStrings())
            if (said.find("results") != std::string::npos)
                counts.push_back(said);
        return counts;
    };
    EXPECT_TRUE(heard().empty()) << "each list restarts the wait";
    ns::RunLoop::main().runFor(0.2);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].rfind("2 results", 0), 0u) << heard()[0];
    // The selected row's voice text follows: who, then selected and button.
    const std::string who = KLUserModule::shareInstance()->buddyVoiceString(rows()[0]);
    ASSERT_FALSE(who.empty());
    EXPECT_EQ(heard()[0], "2 results " + who + "," + KXBundleHelper::localizedString("LN_Accessibility_Selected_60775") +
                              "," + KXBundleHelper::localizedString("button"));
}

// The picker listens for channel updates and compares the number of members. Only a changed number
// in its own channel makes it reload.
TEST_F(MemberSearchPickerTest, AChangedMemberCountReloadsTheMembersAndShowsThemAgain)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    picker_->onlyShowChannelMembers = true;
    picker_->setGroupAdapter(channels->getChannelById(kMemberPickerGarden, true));
    picker_->showSearchByKey("");
    ASSERT_EQ(rows(), (MemberIds{"ann@x", "bob@x"}));
    int lists = 0;
    // Set after the first list has been shown, so only lists caused by updates are counted.
    picker_->searchResultCallback = [&lists] { ++lists; };
    channels->didChannelInfoUpdate(kMemberPickerGarden);
    EXPECT_EQ(lists, 0) << "the same count changes nothing";
    // An update for a channel that is not shown. The single list counted below also proves that
    // this call caused none.
    channels->didChannelInfoUpdate("other@conference.x");
    // Two members become three, which the next update notices. Anna Bell is placed between Ann and
    // Bob by name.
    line({"group", kMemberPickerGarden, "members=bob@x,ann@x,anna@x"});
    channels->didChannelInfoUpdate(kMemberPickerGarden);
    EXPECT_EQ(rows(), (MemberIds{"ann@x", "anna@x", "bob@x"}));
    EXPECT_EQ(lists, 1);
    // With a key, the search runs again in channel-members mode.
    picker_->showSearchByKey("ann");
    // Three members become two. The key "ann" matched Ann and Anna before, and the repeated search
    // finds Anna alone.
    line({"group", kMemberPickerGarden, "members=bob@x,anna@x"});
    channels->didChannelInfoUpdate(kMemberPickerGarden);
    EXPECT_EQ(rows(), (MemberIds{"anna@x"}));
    EXPECT_EQ(picker_->channelBuddies().size(), 2u);
}

// --- The recipients field, line by line ----------------------------------------------------------------

class InviteTokenTableTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        field_ = ns::make<KLChatsInviteTextView>(ns::Rect{0, 0, 400, 40});
        field_->setDelegate(&spy_);
    }
    void TearDown() override
    {
        // The delegate is a member of the fixture set by address, so the field lets go of it
        // before being released.
        field_->setDelegate(nullptr);
        field_ = nullptr;
        MainWindowTest::TearDown();
    }
    void token(const std::string& jid, const std::string& name)
    {
        // This call sets inviteRange to the term before the caret, and addCellWithInfo replaces
        // that range. Without it the token would land on whatever range was left from the previous
        // one.
        field_->getInviteUserNameWhenSelectionChange();
        field_->addCellWithInfo(ns::Dict{{"jid", jid}, {"name", name}});
    }
    // Records every replacement the field asks permission for and answers with allow, so a test
    // can refuse one.
    struct Spy : ns::TextViewDelegate {
        bool allow = true;
        std::vector<std::pair<ns::Range, std::string>> asked;
        bool textViewShouldChangeTextInRange(ns::TextView*, ns::Range range, const std::string& text) override
        {
            asked.emplace_back(range, text);
            return allow;
        }
    } spy_;
    ns::Ref<KLChatsInviteTextView> field_;
};

TEST_F(InviteTokenTableTest, TermsTokensNamesAndPaintingFollowTheirLines)
{
    // The term: from the last token to the caret; nil with a selection or at 0.
    field_->insertText("ab");
    token("a@x", "Amy");
    field_->insertText("cd");
    token("b@x", "Ben");
    field_->insertText("hello");
    struct TermCase {
        ns::Range selection;
        std::optional<std::string> term;
        ns::Range range;
    };
    // With the caret at 4 the term starts after the token at 1 and is "he", range {2, 2}. Directly
    // behind a token it is empty but present, which differs from the missing term at 0 or with a
    // selection.
    const TermCase terms[] = {
        {{7, 0}, "hello", {2, 5}},
        {{4, 0}, "he", {2, 2}},
        {{2, 0}, "", {2, 0}},
        {{1, 0}, "", {1, 0}},
        {{0, 0}, std::nullopt, {1, 0}},
        {{3, 2}, std::nullopt, {1, 0}},
    };
    for (const TermCase& c : terms) {
        SCOPED_TRACE(std::to_string(c.selection.location) + "+" + std::to_string(c.selection.length));
        field_->setSelectedRange(c.selection);
        EXPECT_EQ(field_->getInviteUserNameWhenSelectionChange(), c.term);
        // The range is compared only where a term exists, so the ranges in the last two lines of
        // the table are placeholders.
        if (c.term) {
            EXPECT_EQ(field_->inviteRange().location, c.range.location);
            EXPECT_EQ(field_->inviteRange().length, c.range.length);
        }
    }

    // The replacement is asked for with one space; a refusal changes nothing.
    field_->setSelectedRange(ns::Range{7, 0});
    field_->getInviteUserNameWhenSelectionChange();
    // The tokens added above were asked for too and would spoil the count of one.
    spy_.asked.clear();
    spy_.allow = false;
    const std::string before = field_->string();
    field_->addCellWithInfo(ns::Dict{{"jid", "c@x"}, {"name", "Cy"}});
    ASSERT_EQ(spy_.asked.size(), 1u);
    EXPECT_EQ(spy_.asked[0].second, " ");
    EXPECT_EQ(spy_.asked[0].first.location, 2u);
    EXPECT_EQ(spy_.asked[0].first.length, 5u);
    EXPECT_EQ(field_->string(), before);
    spy_.allow = true;
    field_->addCellWithInfo(ns::Dict{{"jid", "c@x"}, {"name", "Cy"}});
    // Two tokens and five letters become three tokens. The range {2, 5} now reaches past the end
    // of the text, so it has to be worked out anew before the next token is added.
    EXPECT_EQ(field_->length(), 3u) << "the term became the token";
    EXPECT_EQ(field_->inviteRange().location, 2u) << "the range is left as it was";
    EXPECT_EQ(field_->inviteRange().length, 5u);

    // The group name: unchanged below two, "%@, %@ & %@" for two, the others' text from three.
    struct NameCase {
        std::vector<std::pair<std::string, std::string>> tokens;
        std::string name;
    };
    const std::string me = KLNewCommonAPI::myName();
    // People are counted by jid and without the user. Amy twice counts as one and keeps the old
    // name, and Amy, the user and Ben count as two.
    const NameCase names[] = {
        {{}, "kept"},
        {{{"a@x", "Amy"}}, "kept"},
        {{{"a@x", "Amy"}, {"a@x", "Amy"}}, "kept"},
        {{{"a@x", "Amy"}, {"b@x", "Ben"}}, "Amy, Ben & " + me},
        {{{"a@x", "Amy"}, {KLNewCommonAPI::myJID(), "Me"}, {"b@x", "Ben"}}, "Amy, Ben & " + me},
        {{{"a@x", "Amy"}, {"b@x", "Ben"}, {"c@x", "Cy"}},
         ns::str::formatv(KXBundleHelper::localizedString(KLChatsInviteTextView::kOthersNameKey), "Amy", "Ben")},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name + " from " + std::to_string(c.tokens.size()));
        // Replacing the text removes the tokens of the previous case. The first token of the new
        // case then takes the place of the "x".
        field_->setString("x");
        field_->setSelectedRange(ns::Range{1, 0});
        // A known earlier name makes "unchanged" distinguishable from a name worked out again.
        field_->setMucName("kept");
        for (const auto& [jid, name] : c.tokens)
            token(jid, name);
        // Called for its effect on the group name. The returned jids are not needed here.
        field_->getInvitedUserJIDs();
        EXPECT_EQ(field_->mucName(), c.name);
    }

    // Token styles and the selection's colour in each state.
    struct PaintCase {
        bool key;
        bool first;
        int style;
        ns::Ref<ns::Color> colour;
    };
    // First responder matters only in a key window. Otherwise both lines give the inactive style
    // and the same grey.
    const PaintCase paints[] = {
        {true, true, KLChatInviteCell::kStyleSelected, ns::Color::calibratedRGB(175.0 / 255, 215.0 / 255, 1.0, 1.0)},
        {true, false, KLChatInviteCell::kStyleNormal, ns::Color::calibratedWhite(0.85, 1.0)},
        {false, true, KLChatInviteCell::kStyleInactiveWindow, ns::Color::calibratedWhite(0.85, 1.0)},
        {false, false, KLChatInviteCell::kStyleInactiveWindow, ns::Color::calibratedWhite(0.85, 1.0)},
    };
    field_->setString("zq");
    // An empty range at 1 inserts the token without replacing any text, giving "z", the token and
    // "q" at 0, 1 and 2.
    field_->setInviteRange(ns::Range{1, 0});
    field_->addCellWithInfo(ns::Dict{{"jid", "a@x"}, {"name", "Amy"}});
    for (const PaintCase& c : paints) {
        SCOPED_TRACE(std::string(c.key ? "key" : "not key") + (c.first ? ", first responder" : ""));
        // Takes off the paint of the previous case, so each colour found below was set by this
        // one.
        field_->removeTemporaryInfoAtState(false);
        // The range covers the token and "q". The token shows the state through its style, the
        // letter through a temporary background colour in the layout manager, which leaves the
        // stored text untouched.
        field_->updateSelectedRanges({ns::Range{1, 2}}, c.key, c.first);
        ASSERT_TRUE(field_->inviteCellAtIndex(1));
        EXPECT_EQ(field_->inviteCellAtIndex(1)->style(), c.style);
        const auto painted = field_->layoutManager()->temporaryAttributesAtCharacterIndex(2, nullptr)
                                 [ns::BackgroundColorAttributeName].objectAs<ns::Color>();
        ASSERT_TRUE(painted);
        EXPECT_TRUE(painted->isEqual(c.colour.get()));
        EXPECT_FALSE(field_->layoutManager()->temporaryAttributesAtCharacterIndex(0, nullptr).count(
            ns::BackgroundColorAttributeName))
            << "outside the selection";
    }
    field_->removeTemporaryInfoAtState(true);
    EXPECT_EQ(field_->inviteCellAtIndex(1)->style(), KLChatInviteCell::kStyleInactiveWindow);
    EXPECT_FALSE(field_->layoutManager()->temporaryAttributesAtCharacterIndex(2, nullptr).count(
        ns::BackgroundColorAttributeName));
}

} // namespace
} // namespace ptuitest
