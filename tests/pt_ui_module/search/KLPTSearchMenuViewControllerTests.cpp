// The quick search drop-down's lines over the signed-in module and the
// simulated core: contact, channel, group chat (count in the title or in its
// own field), my own line, the contact-request entry, recent searches and
// fixed entries; the highlight (background, Enter icon or delete button,
// title colours, icons), the layout per kind and what screen readers hear.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "contacts/KLIMAvatarView.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "search/KLPTSearchMenuViewController.h"
#include "search/KLRecentSearchItem.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"
#include "simcore/SimMessenger.h"

#include <string>

namespace ptuitest {
namespace {

using Row = KLPTSearchMenuViewController;

// Checks the quick search lines by building real row controllers over simulated data. Each test
// first fires buddies or groups into the simulated core, then wraps the module's object in a
// search result item, hands that to a row and lays it out before reading titles, frames and
// constraints. The recent search and the fixed lines skip the result item and use their own init
// methods, but go through the same relayoutUI step. The highlight is switched afterwards with
// setIsSelected, on a row that is already laid out.
class SearchMenuRowTest : public NewCommonAPITest {
protected:
    // The local reference to the item ends with this function while the row lives on in the test,
    // so a row has to keep whatever it needs from the item by itself. The key is "an" for every
    // row built here.
    static ns::Ref<Row> resultRow(KLSearchResultItem::Kind kind, ns::Value data)
    {
        auto row = ns::make<Row>();
        auto item = ns::make<KLSearchResultItem>(kind, std::move(data), "an");
        row->initWithSearchResultItem(item.get());
        row->relayoutUI();
        return row;
    }
    static ns::Ref<Row> buddyRow(const std::string& jid)
    {
        return resultRow(KLSearchResultItem::Kind::Buddy,
                         ns::Value(KLUserModule::shareInstance()->getBuddyByJId(jid)));
    }
    // Group chats and channels both go in as Kind::Channel, so any difference between their lines
    // comes from the session object, not from the kind.
    static ns::Ref<Row> groupRow(const std::string& id)
    {
        return resultRow(KLSearchResultItem::Kind::Channel,
                         ns::Value(KLChannelModule::shareInstance()->getChannelById(id, false)));
    }
    // A missing colour or image reads as "-", so a failed comparison shows up as readable text
    // instead of a null dereference.
    static std::string hex(const ns::Ref<ns::Color>& colour) { return colour ? colour->hexString() : "-"; }
    static std::string named(const ns::Image* image) { return image ? image->name() : "-"; }
};

TEST_F(SearchMenuRowTest, AGroupChatShowsItsCountInTheTitleOrInItsOwnFieldAChannelNone)
{
    std::string members;
    // Twelve members give the long group its "(12)". The comma goes in only once the list has an
    // entry, so it never starts with an empty name.
    for (int i = 0; i < 12; ++i) {
        const std::string jid = "m" + std::to_string(i) + "@x";
        fire("im-set", {"buddy", jid, "name=Member " + std::to_string(i)});
        members += (members.empty() ? "" : ",") + jid;
    }
    fire("im-set", {"group", "short@conf", "name=Ann", "members=m0@x,m1@x,m2@x", "flag=16", "in-group=1"});
    fire("im-set", {"group", "long@conf", "name=Annual planning of the northern regional offices",
                    "members=" + members, "flag=16", "in-group=1"});
    fire("im-set", {"group", "room@conf", "name=Announcements", "members=m0@x", "flag=8", "in-group=1"});

    auto fits = groupRow("short@conf");
    EXPECT_EQ(fits->titleTextField()->stringValue(), "Ann (3)");
    EXPECT_FALSE(fits->shouldShowCount());
    EXPECT_TRUE(fits->countTextField()->isHidden());
    EXPECT_TRUE(fits->isGroup);
    EXPECT_EQ(fits->itemType(), Row::kGroup);
    EXPECT_EQ(fits->jid(), "short@conf");

    auto truncated = groupRow("long@conf");
    EXPECT_EQ(truncated->titleTextField()->stringValue(), "Annual planning of the northern regional offices");
    // This name leaves no room for the count, so the title holds the name alone and the count
    // moves to its own field. The short group does the opposite: "Ann (3)" in the title and the
    // count field hidden.
    EXPECT_TRUE(truncated->shouldShowCount());
    EXPECT_FALSE(truncated->countTextField()->isHidden());
    EXPECT_EQ(truncated->countTextField()->stringValue(), "(12)");
    // The constant is negative because it pulls the title's right edge inwards. The title gives up
    // the count field's width plus 30: a field 20 wide would make it -50. Without a count only the
    // -30 remains, as the channel below shows.
    EXPECT_DOUBLE_EQ(truncated->titleTrailingToSuperView()->constant(),
                     -(truncated->countTextField()->frame().size.width + 30));

    auto room = groupRow("room@conf");
    EXPECT_EQ(room->titleTextField()->stringValue(), "Announcements");
    EXPECT_FALSE(room->shouldShowCount());
    EXPECT_DOUBLE_EQ(room->titleTrailingToSuperView()->constant(), -30);
    EXPECT_EQ(room->avatarView()->frame(), ns::Rect(16, 8, 24, 24));
}

TEST_F(SearchMenuRowTest, ContactsMeAndTheContactRequestEntryHaveTheirTitlesAndAvatars)
{
    fire("im-set", {"buddy", "ann@x", "name=Anna Banana"});
    auto contact = buddyRow("ann@x");
    EXPECT_EQ(contact->titleTextField()->stringValue(), "Anna Banana");
    EXPECT_EQ(contact->itemType(), Row::kContact);
    EXPECT_EQ(contact->jid(), "ann@x");
    EXPECT_EQ(contact->avatarView()->frame(), ns::Rect(13, 5, 30, 30));
    EXPECT_EQ(contact->avatarView()->jid(), "ann@x");
    // The avatar ends at 13 + 30 = 43, so the title starts 5 points after it.
    EXPECT_DOUBLE_EQ(contact->titleLeadingToSuperView()->constant(), 48);

    fire("im-set", {"me", "name=Demo Conway"});
    const std::string me = simcore::SimMessenger::kDemoJid;
    // The own buddy is updated after the name change and before the row is built. The row must
    // still show the notes title and not "Demo Conway".
    KLUserModule::shareInstance()->getBuddyByJId(me)->update();
    auto mine = buddyRow(me);
    EXPECT_EQ(mine->titleTextField()->stringValue(), KLNewCommonAPI::myNoteTitle());
    EXPECT_EQ(mine->titleTextField()->lineBreakMode(), ns::LineBreakMode::TruncatingMiddle);

    // No buddy stands behind this entry: its data is the session ID string itself. That string
    // comes back from jid() although itemType() is kContact, so code that switches on the type
    // can't take jid() for a contact's address.
    auto request = resultRow(KLSearchResultItem::Kind::FixedEntry, ns::Value(KLSearchModule::kContactRequestSessionID));
    EXPECT_EQ(request->titleTextField()->stringValue(), "Contact Requests");
    EXPECT_EQ(request->jid(), "ContactRequestSessionID");
    EXPECT_EQ(request->itemType(), Row::kContact);
    EXPECT_EQ(request->avatarView()->type(), 1u);
    EXPECT_EQ(hex(request->avatarView()->avatarFillColor()), hex(kl_color::klBlue()));

    // Any other fixed entry makes an empty line.
    auto other = resultRow(KLSearchResultItem::Kind::FixedEntry, ns::Value(std::string("Elsewhere")));
    EXPECT_EQ(other->titleTextField()->stringValue(), "");
    EXPECT_EQ(other->jid(), "");
}

TEST_F(SearchMenuRowTest, TheHighlightShowsEnterOrDeleteAndTurnsTheTitleWhite)
{
    fire("im-set", {"buddy", "ann@x", "name=Anna Banana"});
    fire("im-set", {"buddy", "room@x", "name=Board Room", "room-device=1"});
    auto contact = buddyRow("ann@x");
    contact->setIsSelected(true);
    // The highlight colour sits on the row's root view, and the cast gives null if that is not a
    // KLBaseView; the assertion stops the test before the pointer is used.
    auto* background = dynamic_cast<KLBaseView*>(contact->view());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(hex(background->backgroundColor()), hex(kl_color::klBlue()));
    EXPECT_FALSE(contact->enterView()->isHidden());
    EXPECT_TRUE(contact->deleteButton()->isHidden());
    EXPECT_EQ(hex(contact->titleTextField()->textColor()), hex(ns::Color::white()));
    // Leaving the row has to undo both changes, the icon and the title colour, or the old line
    // would still look highlighted.
    contact->setIsSelected(false);
    EXPECT_TRUE(contact->enterView()->isHidden());
    EXPECT_EQ(hex(contact->titleTextField()->textColor()), hex(ns::Color::fromHex(0x232333)));

    // A room device's line offers video instead of Enter.
    auto device = buddyRow("room@x");
    device->setIsSelected(true);
    // Both kinds of line use the same image view with a different picture. The contact's picture
    // can still be read here although its view was hidden again above.
    EXPECT_EQ(named(device->enterView()->image().get()), "NewUI_Settings_Highlight_Video");
    EXPECT_EQ(named(contact->enterView()->image().get()), "NewIM_Search_enter");

    // A recent search has its own init method and no result item. Its key becomes the title, while
    // jid() gives a fixed marker rather than the key.
    auto recent = ns::make<KLRecentSearchItem>();
    recent->key = "deck";
    recent->type = 2;
    auto row = ns::make<Row>();
    row->initWithRecentSearchItem(recent);
    row->relayoutUI();
    EXPECT_EQ(row->titleTextField()->stringValue(), "deck");
    EXPECT_EQ(row->jid(), "KLRecentSearch");
    EXPECT_EQ(row->itemType(), Row::kRecent);
    EXPECT_EQ(row->avatarView()->frame(), ns::Rect(18, 12, 16, 16));
    EXPECT_DOUBLE_EQ(row->titleLeadingToSuperView()->constant(), 40);
    // The callback hands back a raw pointer, compared by address with the item that the test
    // itself keeps alive. The lambda writes to a local, so the click has to happen while that
    // local exists.
    KLRecentSearchItem* deleted = nullptr;
    row->deleteRecentSearchItem = [&](KLRecentSearchItem* item) { deleted = item; };
    row->setIsSelected(true);
    // For a recent search the two controls swap roles: Enter stays hidden and the delete button
    // appears, the reverse of a contact's line.
    EXPECT_TRUE(row->enterView()->isHidden());
    EXPECT_FALSE(row->deleteButton()->isHidden());
    EXPECT_EQ(named(row->avatarView()->image().get()), "NewUI_Search_file_selected");
    row->deleteButton()->performClick(nullptr);
    EXPECT_EQ(deleted, recent.get());
}

TEST_F(SearchMenuRowTest, FixedLinesAreLaidOutByKindAndDescribedToScreenReaders)
{
    struct Case {
        uint64_t type;
        const char* jid;
        bool avatarHidden;
        ns::Rect avatar;
        double leading;
        const char* heard;
    };
    // Looked up by key rather than written out, so the comparison follows whatever text the bundle
    // supplies.
    const std::string advance = KXBundleHelper::localizedString("LN_Accessibility_Search_In_Advance_Search_64277");
    // The heading has no avatar, so its empty rectangle is never compared and its title moves left
    // to 16. With an icon ending at 21 + 16 = 37, the title starts at 48.
    for (const Case& c : {Case{Row::kHeading, "KLdirectory", true, {}, 16, ""},
                          Case{Row::kAdvanced, "KLmessage", false, ns::Rect(21, 12, 16, 16), 48, ""},
                          Case{Row::kAdvanced, "KLFiles", false, ns::Rect(21, 12, 16, 16), 48, ""}}) {
        SCOPED_TRACE(c.jid);
        auto row = ns::make<Row>();
        row->initWithTitle(ns::AttributedString::create("Find it"), nullptr, c.type, c.jid);
        row->relayoutUI();
        EXPECT_TRUE(row->isAdvancedSearch);
        EXPECT_EQ(row->avatarView()->isHidden(), c.avatarHidden);
        if (!c.avatarHidden) {
            EXPECT_EQ(row->avatarView()->frame(), c.avatar);
        }
        EXPECT_DOUBLE_EQ(row->titleLeadingToSuperView()->constant(), c.leading);
        EXPECT_EQ(row->accessibilityString(), "Find it, " + advance);
        row->setIsSelected(true);
        // The colour is read from the string's own attributes, not from textColor() as for a
        // contact: these titles come in as attributed strings, so the highlight has to reach the
        // text itself.
        ns::Ref<ns::AttributedString> title = row->titleTextField()->attributedStringValue();
        ASSERT_TRUE(title);
        EXPECT_EQ(hex(title->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()),
                  hex(ns::Color::white()));
    }

    fire("im-set", {"buddy", "ann@x", "name=Anna Banana"});
    const std::string open = KXBundleHelper::localizedString("LN_Accessibility_Search_Open_Contact_64277");
    auto contact = buddyRow("ann@x");
    // The presence is taken from the module instead of being assumed, so the expected sentence
    // follows the buddy's state: name, presence, then the action.
    const int64_t presence = int64_t(KLUserModule::shareInstance()->getBuddyByJId("ann@x")->presenceType);
    EXPECT_EQ(contact->accessibilityString(),
              "Anna Banana, " + KLNewCommonAPI::buddyPresenceString(presence) + ", " + open);
    // Pins the looked-up text to real words; the comparison above would also hold if both sides
    // had fallen back to the same key.
    EXPECT_EQ(open, "Press Enter to open the chat");
}

} // namespace
} // namespace ptuitest
