// The advanced search's contact row over the signed-in module: its metrics,
// the first place of the key marked in the bold name whatever its case, the
// plain name without a key, and my own row titled with my notes title.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "contacts/KLUserAvatarView.h"
#include "search/KLPTSearchContactItemView.h"
#include "search/KLSearchResultItem.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"
#include "simcore/SimMessenger.h"

#include <string>

namespace ptuitest {
namespace {

class SearchContactItemViewTest : public NewCommonAPITest {
protected:
    ns::Ref<KLPTSearchContactItemView> row(const std::string& jid, const std::string& key)
    {
        auto view = ns::make<KLPTSearchContactItemView>(ns::Rect(0, 0, 600, 56));
        ns::Ref<KLBuddyAdapter> buddy = KLUserModule::shareInstance()->getBuddyByJId(jid);
        view->setObjectValue(
            ns::Value(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, ns::Value(buddy), key)));
        view->updateUI();
        return view;
    }
};

TEST_F(SearchContactItemViewTest, TheFirstPlaceOfTheKeyIsMarkedInTheBoldName)
{
    fire("im-set", {"buddy", "ann@x", "name=Anna Banana"});
    auto view = row("ann@x", "AN");
    EXPECT_EQ(view->avatarSize(), ns::Size(35, 35));
    EXPECT_EQ(view->avatarLeadingConstant(), 40);
    EXPECT_EQ(view->toolButtonTrailingConstant(), 48);
    EXPECT_EQ(view->toolButtonSpace(), 4);
    EXPECT_EQ(view->title2AvatarSpace(), 16);
    EXPECT_TRUE(view->nameTextField()->font()->isBold());

    ns::Ref<ns::AttributedString> name = view->nameTextField()->attributedStringValue();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->string(), "Anna Banana");
    ns::Range marked{};
    const ns::Value mark = name->attributeAt(ns::BackgroundColorAttributeName, 0, &marked);
    ASSERT_TRUE(mark.objectAs<ns::Color>());
    EXPECT_EQ(mark.objectAs<ns::Color>()->hexString(), ns::Color::fromRGB255(0xC2, 0xDA, 0xFA)->hexString());
    EXPECT_EQ(marked, (ns::Range{0, 2}));
    // Only the first place: "an" in "Banana" stays plain.
    EXPECT_TRUE(name->attributeAt(ns::BackgroundColorAttributeName, 6).isNil());
    EXPECT_EQ(view->avatarImageView()->klAccessibilityLabel, "Anna Banana");
    EXPECT_EQ(view->avatarImageView()->klAccessibilityRoleDescription, "button");

    // Without a key the name is plain.
    auto plain = row("ann@x", "");
    EXPECT_EQ(plain->nameTextField()->stringValue(), "Anna Banana");
    EXPECT_TRUE(plain->nameTextField()->attributedStringValue()->attributeAt(ns::BackgroundColorAttributeName, 0).isNil());
}

TEST_F(SearchContactItemViewTest, MyOwnRowShowsMyNotesTitleTruncatedInTheMiddle)
{
    fire("im-set", {"me", "name=Demo Conway"});
    const std::string me = simcore::SimMessenger::kDemoJid;
    KLUserModule::shareInstance()->getBuddyByJId(me)->update();
    auto view = row(me, "con");
    EXPECT_EQ(view->nameTextField()->stringValue(), KLNewCommonAPI::myNoteTitle());
    EXPECT_EQ(view->nameTextField()->lineBreakMode(), ns::LineBreakMode::TruncatingMiddle);
    EXPECT_EQ(view->avatarImageView()->klAccessibilityLabel, KLNewCommonAPI::myNoteTitle());
    EXPECT_FALSE(view->needShowSign());
}

} // namespace
} // namespace ptuitest
