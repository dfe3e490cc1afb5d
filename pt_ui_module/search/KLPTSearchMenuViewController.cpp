/*
 * Runs one line of the search menu: an avatar, a title, an optional member count and, at the right
 * end, an enter picture or a delete button. An initWith method builds the row through init and
 * setup and then fills it for its kind of line, recording the kind in itemType_ and the identity
 * in jid_. Those two fields and isSelected_ steer the rest: setIsSelected switches pictures and
 * colours, and relayoutUI places the avatar and moves the title's edges. One of the initWith
 * methods or init must run before relayoutUI, which uses the row and the title constraints that
 * setup makes.
 */
#include "search/KLPTSearchMenuViewController.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "search/KLRecentSearchItem.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

#include <cmath>

namespace {

constexpr uint32_t kTitleColor = 0x232333;
constexpr uint32_t kHeadingColor = 0x747487;
constexpr double kTitleTrailing = 30;

ns::Ref<ns::TextField> makeLabel(ns::Ref<ns::TextField> field, ns::Rect frame)
{
    // The frame gives only a starting size. With the autoresizing mask kept out of the
    // constraints, the anchors set up in setup place the label without conflict.
    field->setFrame(frame);
    field->setBordered(false);
    field->setBezeled(false);
    field->setSelectable(false);
    field->setEditable(false);
    field->setFont(ns::Font::systemFont(13));
    field->setTextColor(ns::Color::fromHex(kTitleColor));
    field->setDrawsBackground(false);
    field->setBackgroundColor(ns::Color::clear());
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    return field;
}

// An attributed title recoloured over its whole length.
void recolour(ns::TextField* field, const ns::Ref<ns::Color>& colour)
{
    // Colour attributes inside an attributed title win over the field's text colour, so the text
    // itself has to be recoloured; only an empty title can rely on the field's colour.
    ns::Ref<ns::AttributedString> text = field->attributedStringValue();
    if (!text || text->length() == 0) {
        field->setTextColor(colour);
        return;
    }
    // The change is made on a copy, so a string the caller still holds keeps its own colours.
    auto copy = ns::AttributedString::create("");
    copy->append(*text);
    copy->addAttribute(ns::ForegroundColorAttributeName, ns::Value(colour), ns::Range{0, copy->length()});
    field->setAttributedStringValue(copy);
}

} // namespace

KLPTSearchMenuViewController::KLPTSearchMenuViewController() = default;

KLPTSearchMenuViewController::~KLPTSearchMenuViewController()
{
    // The button's handler captures a bare this, so it is cleared in case something else still
    // holds the button after the controller is gone.
    if (deleteButton_)
        deleteButton_->setActionHandler(nullptr);
}

void KLPTSearchMenuViewController::init()
{
    // Runs first: the parts and constraints exist before an initWith method sets a title or an
    // image on them.
    setup();
    isGroup = false;
    isAdvancedSearch = false;
    shouldShowCount_ = false;
    selectable = true;
    menuIndex = 0;
}

void KLPTSearchMenuViewController::setup()
{
    auto row = ns::make<KLPTSearchMenuRowView>(ns::Rect(0, 0, kRowWidth, kRowHeight));
    row->setWantsLayer(true);
    setView(row);
    // Called for its effect of making avatarView_, which the next line adds. The avatar gets no
    // constraints; relayoutUI places it by frame.
    avatarView();
    row->addSubview(avatarView_);

    KLAutoShowToolTipTextField* title = titleTextField();
    title->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    row->addSubview(titleTextField_);
    // The two title constraints are kept as members because relayoutUI changes their constants:
    // the leading one for the kind of line, the trailing one for the count's width.
    titleLeadingToSuperView_ = title->leadingAnchor().constraintEqualToAnchor(row->leadingAnchor(), 48);
    titleTrailingToSuperView_ = title->trailingAnchor().constraintEqualToAnchor(row->trailingAnchor(), -kTitleTrailing);

    ns::ImageView* enter = enterView();
    row->addSubview(enterView_);
    ns::TextField* count = countTextField();
    row->addSubview(countTextField_);
    KLIMOnlyImageButton* remove = deleteButton();
    row->addSubview(deleteButton_);

    // The parts are in the row before this, since the constraints tie them to the row and to each
    // other. The enter picture is 16 wide and ends 14 before the edge, which makes up the title's
    // 30 point trailing gap. The delete button, 12 wide and 16 from the edge, fits in the same 30
    // points, so the two overlap and setIsSelected shows at most one of them.
    ns::LayoutConstraint::activateConstraints({
        titleLeadingToSuperView_,
        titleTrailingToSuperView_,
        title->heightAnchor().constraintEqualToConstant(17),
        title->centerYAnchor().constraintEqualToAnchor(row->centerYAnchor()),
        enter->centerYAnchor().constraintEqualToAnchor(row->centerYAnchor()),
        enter->trailingAnchor().constraintEqualToAnchor(row->trailingAnchor(), -14),
        enter->widthAnchor().constraintEqualToConstant(16),
        enter->heightAnchor().constraintEqualToConstant(16),
        count->centerYAnchor().constraintEqualToAnchor(row->centerYAnchor()),
        count->trailingAnchor().constraintEqualToAnchor(enter->leadingAnchor()),
        remove->centerYAnchor().constraintEqualToAnchor(row->centerYAnchor()),
        remove->trailingAnchor().constraintEqualToAnchor(row->trailingAnchor(), -16),
        remove->widthAnchor().constraintEqualToConstant(12),
        remove->heightAnchor().constraintEqualToConstant(12),
    });
}

KLIMAvatarView* KLPTSearchMenuViewController::avatarView()
{
    // Made on first use and kept, as are the other parts below; the member owns the view and
    // callers get a bare pointer.
    if (!avatarView_)
        avatarView_ = ns::make<KLIMAvatarView>(ns::Rect(16, 8, 24, 24));
    return avatarView_.get();
}

KLAutoShowToolTipTextField* KLPTSearchMenuViewController::titleTextField()
{
    if (!titleTextField_) {
        titleTextField_ = ns::make<KLAutoShowToolTipTextField>();
        makeLabel(titleTextField_, ns::Rect(0, 0, 222, 17));
    }
    return titleTextField_.get();
}

ns::TextField* KLPTSearchMenuViewController::countTextField()
{
    if (!countTextField_)
        countTextField_ = makeLabel(kl_view::createTextField(), ns::Rect(0, 0, 33, 17));
    return countTextField_.get();
}

ns::ImageView* KLPTSearchMenuViewController::enterView()
{
    if (!enterView_) {
        enterView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, 16, 16));
        enterView_->setImage(ns::Image::named("NewIM_Search_enter"));
        enterView_->setHidden(true);
        enterView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    return enterView_.get();
}

KLIMOnlyImageButton* KLPTSearchMenuViewController::deleteButton()
{
    if (!deleteButton_) {
        deleteButton_ = ns::make<KLIMOnlyImageButton>(ns::Rect(0, 0, 12, 12));
        deleteButton_->commonInit();
        deleteButton_->setBordered(false);
        deleteButton_->setRadius(8);
        deleteButton_->setImage(ns::Image::named("NewIM_Search_recent_delete"));
        // The bare this is why cleanUp and the destructor clear the handler.
        deleteButton_->setActionHandler([this](ns::Object*) { deleteRecentSearch(); });
        deleteButton_->setHidden(true);
        deleteButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    return deleteButton_.get();
}

void KLPTSearchMenuViewController::cleanUp()
{
    // deleteButton sets the handler only when it makes the button, so after this a click on the
    // existing button does nothing, even if init runs again.
    if (deleteButton_)
        deleteButton_->setActionHandler(nullptr);
}

// --- The kinds of line ---------------------------------------------------------------------------

void KLPTSearchMenuViewController::initWithTitle(ns::Ref<ns::AttributedString> title, ns::Ref<ns::Image> image,
                                                 uint64_t itemType, const std::string& jid)
{
    init();
    if (title)
        titleTextField()->setAttributedStringValue(std::move(title));
    if (image)
        setImage(std::move(image));
    // Set before setItemType, which passes jid_ on to the avatar when the line is a contact.
    jid_ = jid;
    setItemType(itemType);
    isAdvancedSearch = itemType == kHeading || itemType == kAdvanced;
}

void KLPTSearchMenuViewController::initWithSearchResultItem(const KLSearchResultItem* item)
{
    // The row is built even for a null item or one whose data is missing; such a line just stays
    // without a title.
    init();
    if (!item)
        return;
    if (item->kind() == KLSearchResultItem::Kind::Channel) {
        auto group = item->resultData().objectAs<KLSessionGroupAdapter>();
        if (!group)
            return;
        // The jid and the kind go in before the image, because setImage passes the jid to the
        // avatar only when the line is already a group with a jid.
        jid_ = group->m_gID;
        setItemType(kGroup);
        setImage(ns::Image::named("NewUI_Chats_Icon_Group"));
        avatarView()->setType(5);
        isGroup = true;
        KLAutoShowToolTipTextField* title = titleTextField();
        // A room shows its name alone, with neither a member count nor the member list as tool
        // tip.
        if (group->isRoom()) {
            setTitle(group->m_gName);
            return;
        }
        const size_t members = group->m_buddies.size();
        // The automatic check must be on before the title is set, since the test below reads its
        // result from the tool tip.
        title->setIsDisabledAutoCheckToolTip(false);
        setTitle(ns::str::formatv("%@ (%lu)", group->m_gName, members));
        // A tool tip is taken as the sign that the joined text is too wide. A group Design with 12
        // members is first tried as "Design (12)"; if that does not fit, the title becomes
        // "Design", free to be cut, and "(12)" moves to the count field, where it stays readable.
        if (!title->toolTip().empty()) {
            shouldShowCount_ = true;
            setTitle(group->m_gName);
            countTextField()->setStringValue(ns::str::formatv("(%lu)", members));
        }
        // Comes after the width test, which would otherwise take the member list for a sign of a
        // cut title. The automatic check is switched off before the tip is set, so that the list
        // stays.
        if (const std::string tip = group->getMucMemberListToolTip(); !tip.empty()) {
            title->setIsDisabledAutoCheckToolTip(true);
            title->setToolTip(tip);
        }
        return;
    }
    if (item->kind() == KLSearchResultItem::Kind::Buddy) {
        auto buddy = item->resultData().objectAs<KLBuddyAdapter>();
        if (!buddy)
            return;
        // Set before setItemType, which gives the avatar its jid.
        jid_ = buddy->m_jID;
        setItemType(kContact);
        // The user's own entry carries the note title instead of the screen name, and is cut in
        // the middle so that both ends stay visible.
        if (KLNewCommonAPI::isMyJid(buddy->m_jID)) {
            titleTextField()->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
            setTitle(KLNewCommonAPI::myNoteTitle());
        } else {
            setTitle(buddy->m_screenName);
        }
        KLIMAvatarView* avatar = avatarView();
        avatar->setType(0);
        avatar->setJid(buddy->m_jID);
        avatar->setImage(KLNewCommonAPI::getUserAvatarByID(buddy->m_jID));
        avatar->setPresenceType(buddy->presenceType);
        isGroup = false;
        return;
    }
    // Of the fixed entries only the contact requests have a line.
    if (item->kind() == KLSearchResultItem::Kind::FixedEntry &&
        item->resultData().stringValue() == KLSearchModule::kContactRequestSessionID) {
        jid_ = KLSearchModule::kContactRequestSessionID;
        setTitle(KXBundleHelper::localizedString(KLSearchModule::kContactRequestNameKey));
        KLIMAvatarView* avatar = avatarView();
        avatar->setImage(ns::Image::named("NewIM_Chats_ContactRequest_white"));
        avatar->setAvatarFillColor(kl_color::klBlue());
        avatar->setType(1);
    }
}

void KLPTSearchMenuViewController::initWithRecentSearchItem(ns::Ref<KLRecentSearchItem> item)
{
    init();
    recentSearchItem_ = std::move(item);
    if (!recentSearchItem_)
        return;
    // A type other than 1 or 2 sets no image.
    if (recentSearchItem_->type == 1)
        setImage(ns::Image::named("NewUI_Search_search"));
    else if (recentSearchItem_->type == 2)
        setImage(ns::Image::named("NewUI_Search_file"));
    itemType_ = kRecent;
    // Not empty, so relayoutUI leaves presence off as its recent case sets it; an empty jid_ would
    // turn it on again.
    jid_ = "KLRecentSearch";
    setTitle(recentSearchItem_->key);
}

void KLPTSearchMenuViewController::setTitle(const std::string& title)
{
    titleTextField()->setStringValue(title);
}

void KLPTSearchMenuViewController::setImage(ns::Ref<ns::Image> image)
{
    KLIMAvatarView* avatar = avatarView();
    avatar->setImage(std::move(image));
    // Covers groups, while setItemType covers contacts; in both, jid_ must be set beforehand to
    // reach the avatar.
    if (itemType_ == kGroup && !jid_.empty())
        avatar->setJid(jid_);
    avatar->setNeedsDisplay(true);
}

void KLPTSearchMenuViewController::setItemType(uint64_t itemType)
{
    itemType_ = itemType;
    if (itemType == kContact && !jid_.empty())
        avatarView()->setJid(jid_);
}

// --- Look ------------------------------------------------------------------------------------------

bool KLPTSearchMenuViewController::isRoomDeviceJid() const
{
    KLUserModule* users = KLUserModule::shareInstance();
    // Looked up on each call. No user module, an empty jid or an unknown buddy counts as not a
    // room device.
    ns::Ref<KLBuddyAdapter> buddy = users && !jid_.empty() ? users->getBuddyByJId(jid_) : nullptr;
    return buddy && buddy->isRoomDevice;
}

void KLPTSearchMenuViewController::setIsSelected(bool selected)
{
    // Setting the same state again does nothing, so a change of kind or jid made after a selection
    // does not refresh the look by itself.
    if (selected == isSelected_)
        return;
    // Stored before the updates below, since updateAvatarView and updateTitle read it.
    isSelected_ = selected;
    if (auto* row = dynamic_cast<KLPTSearchMenuRowView*>(view())) {
        row->setBackgroundColor(selected ? kl_color::klBlue() : ns::Color::clear());
        row->highlighted = selected;
        row->dumpDidChange();
    }
    const bool recent = itemType_ == kRecent;
    // A selected recent search shows the delete button, another selected line the enter picture,
    // and an unselected line neither.
    deleteButton()->setHidden(!(recent && selected));
    enterView()->setHidden(recent || !selected);
    const char* enter = !jid_.empty() && isRoomDeviceJid() ? "NewUI_Settings_Highlight_Video" : "NewIM_Search_enter";
    enterView()->setImage(ns::Image::named(enter));
    updateAvatarView();
    updateTitle();
}

void KLPTSearchMenuViewController::updateAvatarView()
{
    KLIMAvatarView* avatar = avatarView();
    avatar->setIsHighlighted(isSelected_);
    // Stays 0 for a line that is not a recent search, so such a line gets a picture below only
    // through its jid.
    const uint64_t recentType = itemType_ == kRecent && recentSearchItem_ ? recentSearchItem_->type : 0;
    // The fixed message and file lines share their pictures with recent searches of type 1 and 2.
    // A line matching neither keeps its image, and only the avatar's highlight follows the
    // selection.
    if (recentType == 1 || jid_ == "KLmessage")
        avatar->setImage(ns::Image::named(isSelected_ ? "NewUI_Search_search_Selected" : "NewUI_Search_search"));
    else if (recentType == 2 || jid_ == "KLFiles")
        avatar->setImage(ns::Image::named(isSelected_ ? "NewUI_Search_file_selected" : "NewUI_Search_file"));
    avatar->setNeedsDisplay(true);
}

void KLPTSearchMenuViewController::updateTitle()
{
    KLAutoShowToolTipTextField* title = titleTextField();
    // These two kinds carry attributed titles, which need recolour; the others take the field's
    // text colour.
    const bool attributed = itemType_ == kHeading || itemType_ == kAdvanced;
    // Selection wins over the kind: a heading is white while selected and grey otherwise, and an
    // advanced line then falls back to the common title colour.
    ns::Ref<ns::Color> colour = isSelected_                 ? ns::Color::white()
                                : itemType_ == kHeading     ? ns::Color::fromHex(kHeadingColor)
                                                            : ns::Color::fromHex(kTitleColor);
    if (attributed)
        recolour(title, colour);
    else
        title->setTextColor(colour);
    if (shouldShowCount_)
        countTextField()->setTextColor(isSelected_ ? ns::Color::white() : ns::Color::fromHex(kTitleColor));
}

void KLPTSearchMenuViewController::relayoutUI()
{
    ns::TextField* count = countTextField();
    count->setHidden(!shouldShowCount_);
    if (shouldShowCount_) {
        // Measured first, as the title has to end where the count begins: a count 33 wide sets the
        // trailing constant to -(33 + 30) = -63.
        count->sizeToFit();
        titleTrailingToSuperView_->setConstant(-(count->frame().size.width + kTitleTrailing));
    } else {
        titleTrailingToSuperView_->setConstant(-kTitleTrailing);
    }
    // A selected title keeps its white, and attributed titles are left to updateTitle.
    if (!isSelected_ && itemType_ != kHeading && itemType_ != kAdvanced)
        titleTextField()->setTextColor(ns::Color::fromHex(kTitleColor));

    KLIMAvatarView* avatar = avatarView();
    const double height = view()->frame().size.height;
    const auto place = [&](double x, double side) {
        // Rounded down to a whole point: a side of 16 in a height of 41 starts at 12, not 12.5.
        avatar->setFrame(ns::Rect(x, std::floor((height - side) / 2), side, side));
    };
    avatar->setHidden(itemType_ == kHeading);
    switch (itemType_) {
    case kHeading:
        // The avatar is hidden for a heading, so the title starts where a group's avatar would.
        titleLeadingToSuperView_->setConstant(16);
        break;
    case kAdvanced:
        avatar->setNeedShowPresence(false);
        place(21, 16);
        titleLeadingToSuperView_->setConstant(48);
        break;
    case kRecent:
        avatar->setNeedShowPresence(false);
        place(18, 16);
        titleLeadingToSuperView_->setConstant(40);
        break;
    case kContact:
        avatar->setRadius(8);
        avatar->setInset({3, 3});
        // The frame is 6 larger than a group's avatar to make room for the inset: 13 + 3 = 16 and
        // 30 - 6 = 24, so the picture lines up with a group's 24 points at x 16.
        place(13, 30);
        titleLeadingToSuperView_->setConstant(48);
        break;
    case kGroup:
        avatar->setRadius(8);
        avatar->setNeedShowPresence(false);
        avatar->setFrame(ns::Rect(16, 8, 24, 24));
        titleLeadingToSuperView_->setConstant(48);
        break;
    default:
        break;
    }
    // Comes after the switch and so has the last word: an empty jid turns presence on whatever the
    // case chose, and a room device has it off even as a contact.
    if (jid_.empty())
        avatar->setNeedShowPresence(true);
    else if (isRoomDeviceJid())
        avatar->setNeedShowPresence(false);
    avatar->setNeedsDisplay(true);
    view()->setNeedsDisplay(true);
}

void KLPTSearchMenuViewController::updateUI()
{
    // Refreshes the line from the buddy's current data. Groups and lines without a jid are
    // skipped, and an unknown jid leaves the line as it is.
    if (isGroup || jid_.empty())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid_) : nullptr;
    if (!buddy)
        return;
    // An empty screen name keeps the title already shown.
    if (!buddy->m_screenName.empty())
        setTitle(buddy->m_screenName);
    avatarView()->setImage(KLNewCommonAPI::getUserAvatarByID(buddy->m_jID));
    avatarView()->setPresenceType(buddy->presenceType);
}

void KLPTSearchMenuViewController::mouseMoved(ns::Event&)
{
    if (itemType_ != kContact || !avatarView_ || avatarView_->isHidden())
        return;
    // The avatar's frame is in the row's coordinates, so the pointer is taken in the row's view
    // too. onMouseEntered is called for each move inside the avatar, not just the first.
    if (ns::pointInRect(kl_view::locationInView(view()), avatarView_->frame()))
        avatarView_->onMouseEntered();
}

void KLPTSearchMenuViewController::deleteRecentSearch()
{
    if (!selectable || !recentSearchItem_ || !deleteRecentSearchItem)
        return;
    // The handler may drop this line from the menu; holding the controller also keeps
    // recentSearchItem_, passed as a bare pointer, alive through the call.
    auto protect = ns::protect(this);
    deleteRecentSearchItem(recentSearchItem_.get());
}

std::string KLPTSearchMenuViewController::getPresenceString(int64_t presenceType)
{
    return KLNewCommonAPI::buddyPresenceString(presenceType);
}

std::string KLPTSearchMenuViewController::accessibilityString() const
{
    // Reads the members rather than the getters, which are not const and would make missing parts.
    std::string text = titleTextField_ ? titleTextField_->stringValue() : std::string();
    // A count split off from its title is joined again without a space, as in "Design(12)";
    // relayoutUI hides the field when there is no count.
    if (countTextField_ && !countTextField_->isHidden())
        text += countTextField_->stringValue();
    const auto local = [](const char* key) { return KXBundleHelper::localizedString(key); };
    switch (itemType_) {
    case kContact: {
        KLUserModule* users = KLUserModule::shareInstance();
        ns::Ref<KLBuddyAdapter> buddy = users && !jid_.empty() ? users->getBuddyByJId(jid_) : nullptr;
        // A known buddy is described by its presence, an unknown one by the general word for a
        // contact.
        const std::string kind =
            buddy ? getPresenceString(int64_t(buddy->presenceType)) : local("LN_IM_Notification_Contact_31155");
        return ns::str::formatv("%@, %@, %@", text, kind, local("LN_Accessibility_Search_Open_Contact_64277"));
    }
    case kGroup:
        return ns::str::formatv("%@, %@, %@", text, local("LN_Search_Channel_NewIM"),
                                local("LN_Accessibility_Search_Open_Channel_64277"));
    case kRecent:
        return ns::str::formatv("%@, %@, %@", text, local("LN_Accessibility_Search_recent_Item_64277"),
                                local("LN_Accessibility_Search_Delete_67618"));
    default:
        // Headings, advanced lines and the remaining kinds share this text.
        return ns::str::formatv("%@, %@", text, local("LN_Accessibility_Search_In_Advance_Search_64277"));
    }
}
