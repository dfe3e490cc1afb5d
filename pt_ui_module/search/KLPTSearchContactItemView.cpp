/*
 * Fills a contact row from the search result item set as its object value. getBuddy and searchKey
 * read that item again on each call and keep no copy, so the object value has to be set before
 * updateUI runs. updateUI lets the base fill the row first and then replaces the name and avatar
 * details, with separate paths for my own row and for other contacts. updateButtonWhenSelected
 * only chooses the tool buttons' pictures.
 */
#include "search/KLPTSearchContactItemView.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TextField.h"

namespace {

ns::Ref<ns::Color> contactNameColor()
{
    return ns::Color::fromRGB255(0x23, 0x23, 0x33);
}

ns::Ref<ns::Color> keyMarkColor()
{
    return ns::Color::fromRGB255(0xC2, 0xDA, 0xFA);
}

// The tool buttons' pictures: normal and pressed.
void showPictures(ns::Button* button, const char* normal, const char* pressed)
{
    // A row may lack some of its tool buttons, so null is accepted here instead of being tested at
    // each call.
    if (!button)
        return;
    button->setImage(ns::Image::named(normal));
    button->setAlternateImage(ns::Image::named(pressed));
}

} // namespace

void KLPTSearchContactItemView::setup()
{
    KLChannelMemberCellView::setup();
    nameTextField()->setFont(ns::Font::boldSystemFont(13));
}

KLBuddyAdapter* KLPTSearchContactItemView::getBuddy() const
{
    // An object value of another type, or an item that holds no buddy, gives null. The pointer is
    // borrowed from the item, so it must not be kept after the object value changes.
    const auto* item = dynamic_cast<const KLSearchResultItem*>(objectValue().objectPointer());
    return item ? item->resultData().objectAs<KLBuddyAdapter>().get() : nullptr;
}

std::string KLPTSearchContactItemView::searchKey() const
{
    const auto* item = dynamic_cast<const KLSearchResultItem*>(objectValue().objectPointer());
    return item ? item->searchKey() : std::string();
}

void KLPTSearchContactItemView::updateUI()
{
    ensureSetup();
    KLBuddyAdapter* buddy = getBuddy();
    const bool mine = buddy && KLNewCommonAPI::isMyJid(buddy->m_jID);
    // Set before the base's updateUI so that the base already lays out my own row without the
    // sign.
    if (mine)
        setNeedShowSign(false);
    KLChannelMemberCellView::updateUI();
    KLUserAvatarView* avatar = avatarImageView();
    avatar->klAccessibilityRoleDescription = KXBundleHelper::localizedString("button");
    if (!buddy)
        return;
    ns::TextField* name = nameTextField();
    // My own row is finished here and returns early, so its title is never marked with the search
    // key, and it takes the jid and picture from the common API instead of the buddy record.
    if (mine) {
        const std::string title = KLNewCommonAPI::myNoteTitle();
        name->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
        name->setStringValue(title);
        avatar->setPresenceType(buddy->presenceType);
        avatar->setJid(KLNewCommonAPI::myJID());
        avatar->setImage(KLNewCommonAPI::getUserAvatarByID(KLNewCommonAPI::myJID()));
        avatar->klAccessibilityLabel = title;
        return;
    }
    if (buddy->m_screenName.empty()) {
        name->setStringValue("");
        return;
    }
    const std::string key = searchKey();
    if (key.empty()) {
        name->setStringValue(buddy->m_screenName);
    } else {
        auto paragraph = ns::ParagraphStyle::defaultStyle();
        paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
        // An attributed value brings its own look, so font, colour and truncation are repeated
        // here rather than taken from the text field.
        auto text = ns::AttributedString::create(buddy->m_screenName,
                                                 {{ns::FontAttributeName, ns::Font::boldSystemFont(13)},
                                                  {ns::ForegroundColorAttributeName, contactNameColor()},
                                                  {ns::ParagraphStyleAttributeName, paragraph}});
        // For "Joanna" and the key "ANN" the range starts at 2 with length 3. Without a match the
        // name is still shown, only unmarked.
        const ns::Range found = ns::str::rangeOf(buddy->m_screenName, key, ns::str::CaseInsensitive);
        if (found.location != ns::NotFound)
            text->addAttribute(ns::BackgroundColorAttributeName, keyMarkColor(), found);
        name->setAttributedStringValue(text);
    }
    avatar->klAccessibilityLabel = buddy->m_screenName;
    if (!buddy->m_jID.empty())
        avatar->setJid(buddy->m_jID);
}

void KLPTSearchContactItemView::updateButtonWhenSelected()
{
    KLBuddyAdapter* buddy = getBuddy();
    // A room device gets the video picture even when meetings start without video by default.
    const bool video = KLStartMeetingHelper::defaultMeetStartWithVideo() || (buddy && buddy->isRoomDevice);
    if (video)
        showPictures(meetButton(), "NewUI_contacts_video", "NewUI_contacts_video_highlight");
    else
        showPictures(meetButton(), "NewUI_contacts_without_video", "NewUI_contacts_without_video_highlight");
    if (ns::Button* chat = chatButton()) {
        // The same picture serves for normal and pressed, so a press does not change the look;
        // only the enabled state does.
        const char* picture = chat->isEnabled() ? "NewUI_contacts_chat" : "NewUI_contacts_chat_disable";
        showPictures(chat, picture, picture);
    }
    showPictures(moreButton(), "NewUI_contacts_more", "NewUI_contacts_more");
    showPictures(callButton(), "NewUI_contacts_call", "NewUI_contacts_call");
}
