// The contact row with the module signed in: what each kind of contact shows
// (name, tag, signature, avatar) and which buttons it gets on hover, the
// trailing space kept for them, the avatar's profile click and the call
// button's dialling of a phone contact.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLChatContactsCellView.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLUserAvatarView.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipContactItem.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/FileManager.h"
#include "ns/ImageCodec.h"
#include "ns/NotificationCenter.h"
#include "ns/PixelBuffer.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace ptuitest {
namespace {

// Builds contact rows in a small window of their own and compares what they show with what the
// simulated core says about each person. The data goes from a record in the core to the user
// module's buddy, is wrapped in an info object and handed to the row, which shows changes when
// updateUI is called. Hovering is a flag on that info object and not a mouse event. The account
// switches and the phone registration are shared state, so they are put back after use.
std::string contactRowText(const char* key) { return KXBundleHelper::localizedString(key); }

// Holds the window and the helpers that make a contact, wrap it as row data and read back the
// buttons a row shows.
class ContactRowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 400, 60));
        window_->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        KLNewCommonAPI::setAccountSwitches({});
        // The window is missing when sign-in failed, because SetUp returns at that assertion
        // before making it.
        if (window_)
            window_->close();
        window_ = nullptr;
        MainWindowTest::TearDown();
    }

    // A contact known to the core and the user module.
    ns::Ref<KLBuddyAdapter> contact(const std::string& jid, const std::function<void(simcore::SimBuddy&)>& fill = {})
    {
        // This is the core's own record, taken by reference, so the values must be written before
        // the user module is asked for the buddy below. The fill function runs after the defaults
        // and can therefore override them.
        simcore::SimBuddy& b = core().messenger().contact(jid);
        b.screenName = "Ann Lee";
        b.email = "ann@mail";
        b.statusText = "At lunch";
        if (fill)
            fill(b);
        ns::Ref<KLBuddyAdapter> buddy = KLUserModule::shareInstance()->getBuddyByJId(jid);
        EXPECT_NE(buddy, nullptr) << jid;
        return buddy;
    }
    // A row as the Contacts tab makes it, showing the info.
    ns::Ref<KLChatContactsCellView> row(ns::Ref<KLContactsInfo> info)
    {
        auto cell = ns::make<KLChatContactsCellView>(ns::Rect(0, 0, 400, 48));
        cell->setNeedShowToolButtons(true);
        cell->needShowAcceptButtons = true;
        cell->needShowPending = true;
        cell->setObjectValue(ns::Value(ns::Ref<ns::Object>(info)));
        // The row has to be inside the window before the layout pass, which gives its buttons the
        // widths that the trailing-space test reads.
        window_->contentView()->addSubview(cell);
        cell->updateUI();
        window_->layoutIfNeeded();
        return cell;
    }
    // The tests use group type 4 for contact requests and leave the default of 1 for ordinary
    // rows.
    static ns::Ref<KLContactsInfo> infoOf(ns::Ref<KLBuddyAdapter> buddy, int64_t groupType = 1)
    {
        auto info = ns::make<KLContactsInfo>();
        info->initWithBuddy(std::move(buddy));
        info->groupType = groupType;
        return info;
    }
    // The cast is unchecked, so it holds only for rows whose value is a KLContactsInfo, as the
    // rows made here have.
    static KLContactsInfo* info(KLChatContactsCellView& cell)
    {
        return static_cast<KLContactsInfo*>(cell.objectValue().objectPointer());
    }
    // Sets the flag on the row's data and redraws, so the result does not depend on where the
    // pointer is.
    static void hover(KLChatContactsCellView& cell, bool on)
    {
        static_cast<KLContactsInfo*>(cell.objectValue().objectPointer())->isHoverSelected = on;
        cell.updateUI();
    }
    // The shown tool buttons, as "chat meet call more".
    static std::string shownTools(KLChatContactsCellView& cell)
    {
        if (cell.buttonsContainarView()->isHidden())
            return "-";
        std::string out;
        const std::pair<const char*, ns::Button*> buttons[] = {
            {"chat", cell.chatButton()}, {"meet", cell.meetButton()}, {"call", cell.callButton()}, {"more", cell.moreButton()}};
        for (const auto& [name, button] : buttons) {
            if (!button->isHidden())
                out += std::string(out.empty() ? "" : " ") + name + (button->isEnabled() ? "" : "(off)");
        }
        return out;
    }

    ns::Ref<KLInvisiblePlainWindow> window_;
};

TEST_F(ContactRowTest, EachKindOfContactShowsItsNameTagSignatureAndHoverButtons)
{
    // The block list is filled before the rows are built, so the contact with this JID is already
    // blocked when its row first reads it.
    core().messenger().blocked = {"blocked@x"};
    struct Case {
        const char* name;
        std::function<ns::Ref<KLContactsInfo>()> info;
        std::function<void(KLChatContactsCellView&)> flags;
        std::string shownName, tag, sign, hovered;
        // Zero means that the tag's colour is not checked for that row.
        uint32_t tagColor = 0;
    };
    // An empty shown name, as for the user's own row, skips the name and signature checks. The
    // pending contact shows its e-mail address although it has a screen name. The two blocked rows
    // differ only in the flag, which takes away the tag but not the restriction to chat and more.
    const Case cases[] = {
        {"a contact", [&] { return infoOf(contact("ann@x")); }, {}, "Ann Lee", "", "At lunch", "chat meet more"},
        {"pending with an e-mail",
         [&] { return infoOf(contact("pend@x", [](simcore::SimBuddy& b) { b.pending = true; })); }, {}, "ann@mail",
         "(" + contactRowText("LN_Contact_Pending_NewIM") + ")", "", "-", 0x232333},
        {"blocked", [&] { return infoOf(contact("blocked@x")); }, {}, "Ann Lee",
         "(" + contactRowText("LN_Contact_Blocked_NewIM") + ")", "At lunch", "chat more", 0xE02828},
        {"blocked, the tag not asked for", [&] { return infoOf(contact("blocked@x")); },
         [](KLChatContactsCellView& c) { c.needShowBlocked = false; }, "Ann Lee", "", "At lunch", "chat more"},
        {"deactivated",
         [&] {
             // The state is set on the buddy object after it was fetched, and not on the core's
             // record.
             ns::Ref<KLBuddyAdapter> buddy = contact("gone@x");
             buddy->isDeactivated = true;
             return infoOf(buddy);
         },
         {}, "Ann Lee", "deactivated", "At lunch", "chat more"},
        {"a bot", [&] { return infoOf(contact("bot@x", [](simcore::SimBuddy& b) { b.robot = true; })); }, {},
         "Ann Lee", "", "At lunch", "chat more"},
        {"a room device",
         [&] { return infoOf(contact("room@x", [](simcore::SimBuddy& b) { b.roomDevice = true; })); }, {},
         "Ann Lee", "", "At lunch", "meet"},
        {"my own row",
         [&] { return infoOf(KLUserModule::shareInstance()->getBuddyByJId(std::string(core().messenger().myself().jid))); },
         {}, "", "", "", "-"},
        {"a stranger's request", [&] { return infoOf(contact("new@x", [](simcore::SimBuddy& b) { b.myContact = false; }), 4); },
         {}, "Ann Lee", "", "", "accept ignore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Ref<KLContactsInfo> info = c.info();
        // The row is built here and not through row(), because a case may change the flags before
        // the data is set and first shown.
        auto cell = ns::make<KLChatContactsCellView>(ns::Rect(0, 0, 400, 48));
        cell->setNeedShowToolButtons(true);
        cell->needShowAcceptButtons = true;
        cell->needShowPending = true;
        if (c.flags)
            c.flags(*cell);
        cell->setObjectValue(ns::Value(ns::Ref<ns::Object>(info)));
        window_->contentView()->addSubview(cell);
        cell->updateUI();
        if (!c.shownName.empty()) {
            EXPECT_EQ(cell->nameTextField()->stringValue(), c.shownName);
        }
        const bool tagShown = !cell->namePendingTextField()->isHidden();
        if (c.tag == "deactivated") {
            // For this case only the presence of the tag is compared: it has to show exactly when
            // the buddy has a text for its deactivated state.
            EXPECT_EQ(tagShown, !info->buddy()->buddyDeactivatedStatusString().empty());
        } else {
            EXPECT_EQ(tagShown ? cell->namePendingTextField()->stringValue() : std::string(), c.tag);
        }
        if (c.tagColor) {
            EXPECT_EQ(cell->namePendingTextField()->textColor()->hexString(), ns::Color::fromHex(c.tagColor)->hexString());
        }
        if (!c.shownName.empty()) {
            EXPECT_EQ(cell->signTextField()->isHidden() ? std::string() : cell->signTextField()->stringValue(), c.sign);
            // With a signature below it the name moves by 8 points to make room; without one it
            // sits on the centre line.
            EXPECT_DOUBLE_EQ(cell->nameConstraintCenterY()->constant(), c.sign.empty() ? 0 : 8);
        }
        EXPECT_EQ(shownTools(*cell), "-") << "nothing before hover";
        hover(*cell, true);
        // The call button follows the phone service's own rule, read apart.
        if (!cell->buttonsContainarView()->isHidden()) {
            EXPECT_EQ(!cell->callButton()->isHidden(), cell->isShowCallButton());
        }
        // Whether the call button shows depends on the phone service, so it is taken out before
        // comparing: "chat meet call more" becomes "chat meet more".
        std::string hovered = ns::str::replaceAll(shownTools(*cell), " call", "");
        // For a request the accept and ignore buttons are what counts, so they replace the tool
        // button text.
        if (!cell->acceptSubcribeButton()->isHidden())
            hovered = std::string("accept") + (cell->ignoreSubcribeButton()->isHidden() ? "" : " ignore");
        EXPECT_EQ(hovered, c.hovered);
        cell->removeFromSuperview();
    }
}

TEST_F(ContactRowTest, ChatOffByAccountOrPolicyAndTheMeetTipInAMeeting)
{
    ns::Ref<KLChatContactsCellView> cell = row(infoOf(contact("ann@x")));
    hover(*cell, true);
    EXPECT_EQ(cell->chatButton()->toolTip(), contactRowText("Chat"));
    EXPECT_NE(cell->meetButton()->toolTip(), contactRowText("Invite to Meeting"));

    // A policy leaves the chat button in place but disabled, with its own tip and picture. The
    // account switch hides it altogether and wins when both are set, as the second step shows by
    // keeping the policy on.
    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    cell->updateUI();
    EXPECT_EQ(ns::str::replaceAll(shownTools(*cell), " call", ""), "chat(off) meet more");
    EXPECT_EQ(cell->chatButton()->toolTip(), contactRowText("LN_DisableChat_ToolTip_83180"));
    // The displayed picture can be read only through KLButton, so the plain button is cast and
    // checked first.
    auto* chat = dynamic_cast<KLButton*>(cell->chatButton());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->getDisplayImage()->name(), "NewUI_contacts_chat_disable");

    switches.chatDisabledForAccount = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    cell->updateUI();
    EXPECT_EQ(ns::str::replaceAll(shownTools(*cell), " call", ""), "meet more");

    // This answer makes the row treat the user as being in a meeting, which turns the meet button
    // into an invitation.
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    cell->updateUI();
    EXPECT_EQ(cell->meetButton()->toolTip(), contactRowText("Invite to Meeting"));
    EXPECT_EQ(cell->meetButton()->accessibilityValue(), ns::Value(contactRowText("Invite to Meeting")));
}

TEST_F(ContactRowTest, TheNameKeepsRoomForWhatShowsAtTheTrailingEnd)
{
    ns::Ref<KLChatContactsCellView> cell = row(infoOf(contact("ann@x")));
    EXPECT_DOUBLE_EQ(cell->nameTrailingConstraint(), 15) << "nothing shown";
    hover(*cell, true);
    const double tools = cell->isShowCallButton() ? 4 : 3;
    // Each button takes 24 points on top of 15 and 5, so three need 92 and four need 116.
    EXPECT_DOUBLE_EQ(cell->nameTrailingConstraint(), 15 + 5 + tools * 24) << "chat, meet, more (and call)";
    hover(*cell, false);
    // The hover is ended first so that the bell is measured alone: 8 + 5 + 15 makes 28.
    cell->getBuddy()->isAvailableAlert = true;
    cell->updateUI();
    EXPECT_FALSE(cell->reminderBellView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->nameTrailingConstraint(), 8 + 5 + 15) << "the bell";

    ns::Ref<KLChatContactsCellView> request =
        row(infoOf(contact("new@x", [](simcore::SimBuddy& b) { b.myContact = false; }), 4));
    hover(*request, true);
    EXPECT_TRUE(request->reminderBellView()->isHidden());
    // These widths depend on the button titles, so they are read from the layout and not written
    // as numbers.
    const double accept = request->acceptSubcribeButton()->frame().size.width;
    const double ignore = request->ignoreSubcribeButton()->frame().size.width;
    // With a width of zero the sum below could hold without any layout having taken place.
    EXPECT_GT(accept, 0);
    EXPECT_DOUBLE_EQ(request->nameTrailingConstraint(), accept + 5 + 4 + ignore + 20);
    EXPECT_EQ(request->acceptSubcribeButton()->title(), contactRowText("Accept"));
    EXPECT_EQ(request->ignoreSubcribeButton()->title(), contactRowText("LN_Contact_Ignore_NewIM"));
}

TEST_F(ContactRowTest, TheAvatarOpensTheProfileExceptForPendingRowsAndStrangersRequests)
{
    // Every contact has a downloaded 20 x 20 picture; pending rows and
    // strangers' requests show the 32 x 32 initials instead.
    const std::string photo = (std::filesystem::path(ns::FileManager::dataDirectory()) / "row-photo.png").string();
    // The stream is a temporary that closes at the end of the statement, so the picture is
    // complete on disk before a row loads it.
    std::ofstream(photo, std::ios::binary | std::ios::trunc)
        << ns::ImageCodec::encodePNG(ns::PixelBuffer(20, 20, ns::Rgba{0, 128, 255, 255}));
    const auto withPhoto = [&photo](std::function<void(simcore::SimBuddy&)> more) {
        // The inner function is stored and run later, so it keeps copies of the path and of the
        // extra step. That step runs last and may change what was set before it.
        return [photo, more](simcore::SimBuddy& b) {
            b.picturePath = photo;
            b.pictureDownloaded = true;
            if (more)
                more(b);
        };
    };
    struct Case {
        const char* name;
        std::function<ns::Ref<KLContactsInfo>()> info;
        bool opens;
        bool initials;
    };
    // The last row shows that the request group alone does not block the profile: a person who is
    // already a contact still opens and keeps the photo.
    const Case cases[] = {
        {"a contact", [&] { return infoOf(contact("ann@x", withPhoto({}))); }, true, false},
        {"pending",
         [&] { return infoOf(contact("pend@x", withPhoto([](simcore::SimBuddy& b) { b.pending = true; }))); }, false,
         true},
        {"a stranger's request",
         [&] { return infoOf(contact("new@x", withPhoto([](simcore::SimBuddy& b) { b.myContact = false; })), 4); },
         false, true},
        {"a contact's request", [&] { return infoOf(contact("ann@x", withPhoto({})), 4); }, true, false},
    };
    KLUserManager* users = uiMgr()->userManager();
    ASSERT_NE(users, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Ref<KLChatContactsCellView> cell = row(c.info());
        const ns::Ref<ns::Image> picture = cell->avatarImageView()->image();
        ASSERT_NE(picture, nullptr);
        // The size alone tells the two pictures apart, 20 x 20 for the photo and 32 x 32 for the
        // initials.
        EXPECT_EQ(picture->size(), c.initials ? ns::Size(32, 32) : ns::Size(20, 20));
        // Opens a known profile first, so that a click which does nothing can be recognised by
        // "nobody@x" still being there.
        KLUserManager::showUserProfilePannel("nobody@x", nullptr, false);
        cell->avatarClick(cell->avatarImageView());
        EXPECT_EQ(users->shownProfileUserId(), c.opens ? info(*cell)->buddy()->m_jID : std::string("nobody@x"));
        if (c.opens) {
            EXPECT_EQ(users->shownProfileAnchor(), cell->avatarImageView());
        }
        cell->removeFromSuperview();
    }
}

TEST_F(ContactRowTest, APhoneContactShowsItsNameAndDialsTheFirstUsableNumber)
{
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    ASSERT_NE(sip, nullptr);
    // Registration belongs to the shared phone helper, so its first value is kept and put back at
    // the end.
    const bool wasRegistered = sip->isSIPRegistered();
    std::vector<std::string> dialled;
    // Dialling is read from the notification that the click leads to, which carries the number in
    // its user info.
    ns::Ref<ns::Object> dials = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_PT_Dial_In_Meeting, nullptr, [&dialled](const ns::Notification& note) {
            const auto number = note.userInfo().find(KXPTSinkEventHandler::kWParamKey);
            if (number != note.userInfo().end())
                dialled.push_back(number->second.toString());
        });

    auto cloud = ns::make<KLSipContactItem>();
    cloud->sipContactID = "sip-1";
    cloud->userName = "Bo Diaz";
    cloud->firstName = "Bo";
    cloud->lastName = "Diaz";
    auto info = ns::make<KLContactsInfo>();
    info->initWithCloudBuddy(cloud);
    ns::Ref<KLChatContactsCellView> cell = row(info);
    EXPECT_EQ(cell->nameTextField()->stringValue(), "Bo Diaz");
    // A phone contact has no messenger identity, so its phone ID takes the place of the JID and no
    // presence is shown.
    EXPECT_EQ(cell->avatarImageView()->jid(), "sip-1");
    EXPECT_FALSE(cell->avatarImageView()->needShowPresence());
    EXPECT_EQ(cell->avatarImageView()->presenceType(), 0u);
    EXPECT_TRUE(cell->signTextField()->isHidden());
    EXPECT_TRUE(cell->namePendingTextField()->isHidden());
    EXPECT_EQ(cell->avatarImageView()->image()->size(), ns::Size(32, 32));
    hover(*cell, true);
    // The empty string, unlike "-", means that the button area is there but has no button to show.
    EXPECT_EQ(shownTools(*cell), "") << "no number, no call";

    // Numbers only among the custom ones: the call shows once the phone is
    // registered, and dials the first that is not blank.
    cloud->customPhoneTypeArray = {ns::Value(ns::Dict{{KLSipContactItem::kPhoneNumberKey, ns::Value("  ")}}),
                                   ns::Value(ns::Dict{{KLSipContactItem::kPhoneNumberKey, ns::Value("+1 555 0100")}})};
    cell->updateUI();
    EXPECT_EQ(shownTools(*cell), "") << "not registered";
    sip->setSIPRegistered(true);
    cell->updateUI();
    EXPECT_EQ(shownTools(*cell), "call");
    cell->callButtonClick(cell->callButton());
    EXPECT_EQ(dialled, (std::vector<std::string>{"+1 555 0100"}));

    // Typed numbers win: custom ones are not searched then, even when the
    // typed ones are all blank.
    dialled.clear();
    // A blank typed number is enough to keep the custom "+1 555 0100" from being dialled: the
    // choice of list depends on there being typed entries, not on their being usable.
    cloud->phoneArray = {ns::Value(ns::Dict{{KLSipContactItem::kPhoneNumberKey, ns::Value(" ")}})};
    cell->callButtonClick(cell->callButton());
    EXPECT_TRUE(dialled.empty());
    // The blank entry stays in front, so dialling "555 0199" shows that the search goes on past it
    // within the chosen list.
    cloud->phoneArray.push_back(ns::Value(ns::Dict{{KLSipContactItem::kPhoneNumberKey, ns::Value("555 0199")}}));
    cell->callButtonClick(cell->callButton());
    EXPECT_EQ(dialled, (std::vector<std::string>{"555 0199"}));

    // No name at all: the no-mail picture on green, made at 32 x 32.
    cloud->firstName.clear();
    cloud->lastName.clear();
    cell->updateUI();
    EXPECT_EQ(cell->avatarImageView()->image()->size(), ns::Size(32, 32));
    sip->setSIPRegistered(wasRegistered);
}

} // namespace
} // namespace ptuitest
