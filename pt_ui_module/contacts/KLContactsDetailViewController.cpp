/*
 * Shows one person in a detail pane: a header with avatar, name, badge, status and presence, then
 * a row of chat, meet and call buttons, then a list of labelled details. setUserId resolves an id
 * to a buddy or, failing that, to a cloud contact, and showContactsInfo fills the header from
 * whichever is held. Filling also rebuilds infosArray_, which the table's data source and delegate
 * methods read by row index. Listeners, notifications and frame changes come back into the same
 * update methods later, so what is shown or hidden is worked out afresh there. The views have to
 * exist before their constraints, and cleanUp undoes the registrations and lets the contact go.
 */
#include "contacts/KLContactsDetailViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactInfoTablviewCellView.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "home/KLRoomCalloutDevice.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipContactItem.h"
#include "phone/KLSipContactMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Responder.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/TextLayout.h"
#include "ns/TrackingArea.h"

#include <algorithm>

namespace {

constexpr uint32_t kDetailNameColor = 0x232333;
constexpr uint32_t kDetailBadgeBackground = 0xEDEDF4;
constexpr uint32_t kDetailBadgeText = 0x6A6A7C;
constexpr uint32_t kDetailGreyText = 0x747487;
// The colour the presence text starts with; updateOnlineState sets another one on each of its
// three branches.
constexpr uint32_t kDetailFirstPresence = 0x4CCC7D;
constexpr uint32_t kDetailRed = 0xE02828;
constexpr uint32_t kDetailLightGrey = 0xB2B4B6;
constexpr uint32_t kDetailCloudAvatarFill = 0x00A48C;
// The call status of the app while the user is in a meeting.
constexpr uint32_t kDetailInMeetingCallStatus = 2;
// Height of a one-line row, and the least that calculeCellHeight returns.
constexpr double kDetailRowHeight = 30;

std::string detailText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The presence text and its colour for a presence type.
std::pair<const char*, uint32_t> detailPresenceLook(uint64_t type)
{
    // The first member is a localization key, which the caller still has to pass through
    // detailText. Types without a case of their own, such as 0 or 11, get the offline text in
    // light grey.
    switch (type) {
    case 3:
    case 4: return {"Available", kDetailGreyText};
    case 5: return {"Away", kDetailLightGrey};
    case 6: return {"LN_Do_Not_Disturb_19901", kDetailRed};
    case 7: return {"LN_In_Calendar_Event_69117", kDetailRed};
    case 8: return {"LN_In_Kelo_Meeting_Label_19901", kDetailRed};
    case 9: return {"LN_In_Call_Label_64477", kDetailRed};
    case 12: return {"LN_Presenting_93139", kDetailRed};
    default: return {"LN_Offline_19901", kDetailLightGrey};
    }
}

// The first entry whose number still has characters once blanks are taken
// out; its number as stored.
std::string detailFirstDialableNumber(const ns::Array& entries)
{
    // An entry that is no dictionary, or whose number is missing or not a string, is passed over
    // and the search goes on. With the numbers "  " and "12 34" the result is "12 34", its blank
    // kept.
    for (const ns::Value& entry : entries) {
        if (!entry.isDict())
            continue;
        const ns::Dict& fields = entry.dictValue();
        const auto number = fields.find(KLSipContactItem::kPhoneNumberKey);
        if (number != fields.end() && number->second.isString() &&
            !ns::str::replaceAll(number->second.stringValue(), " ", "").empty())
            return number->second.stringValue();
    }
    // An empty result tells callButtonClick that there is nothing to dial.
    return {};
}

// Null when there is no loader or it has no helper; showUserInfoWithUserProfileInfo then treats
// the phone features as off.
KLSIPCallHelper* detailSipHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

void detailStyleActionButton(KLButton& button, const char* titleKey, const char* image, const char* highlight)
{
    button.setImagePosition(ns::CellImagePosition::ImageLeft);
    button.setFont(ns::Font::boldSystemFont(12));
    // The left and right margins stay as the button has them; the other two become 8.
    button.setTitleMargins(button.leftTitleMargin(), button.rightTitleMargin(), 8, 8);
    button.setCornerRadius(11);
    button.setTitle(detailText(titleKey));
    button.setImage(ns::Image::named(image));
    button.setHoverImage(ns::Image::named(highlight));
    button.setPressImage(ns::Image::named(highlight));
    // Measured last, because the fitted width depends on the font, title and image set above. The
    // frame then keeps that width and takes its height from the intrinsic size.
    button.widthToFit();
    const ns::Size fitted = button.intrinsicContentSize();
    button.setFrameSize({button.frame().size.width, fitted.height});
}

} // namespace

// The owner of the list's tracking area: the pane is no responder, so this
// hands the pointer's moves on to it.
class KLContactsDetailTrackingOwner : public ns::Responder {
public:
    explicit KLContactsDetailTrackingOwner(ns::Weak<ns::Object> pane) : pane_(std::move(pane)) {}
    void mouseMoved(ns::Event& event) override
    {
        // The cast is unchecked, so the object handed to the constructor must be a
        // KLContactsDetailViewController; creatTrackingArea passes the pane itself. The lock keeps
        // the pane alive while it handles the event.
        if (auto pane = std::static_pointer_cast<KLContactsDetailViewController>(pane_.lock()))
            pane->mouseMoved(event);
    }
    void mouseExited(ns::Event& event) override
    {
        if (auto pane = std::static_pointer_cast<KLContactsDetailViewController>(pane_.lock()))
            pane->mouseExited(event);
    }

private:
    // Weak, because the pane holds this owner in trackingOwner_ and a strong reference back would
    // be a cycle that frees neither.
    ns::Weak<ns::Object> pane_;
};

KLContactsDetailViewController::KLContactsDetailViewController() = default;

KLContactsDetailViewController::~KLContactsDetailViewController()
{
    // The call is qualified because virtual dispatch no longer reaches a subclass from a
    // destructor. The weak references handed to the callbacks can no longer be locked at this
    // point, so a callback that still fires does nothing.
    KLContactsDetailViewController::cleanUp();
}

ns::Ref<ns::View> KLContactsDetailViewController::loadView()
{
    auto view = ns::make<KLBaseView>(ns::Rect(0, 0, 400, 600));
    view->setIdentifier("contactDetail");
    return view;
}

void KLContactsDetailViewController::viewDidLoad()
{
    // setUserId calls this method directly, so it can run more than once; the flag keeps a second
    // run from building a second set of views and listeners.
    if (loaded_)
        return;
    // Raised before view() is asked for, so a call back into this method during the build returns
    // at once.
    loaded_ = true;
    ns::View* root = view();
    // The two makers fill the view members that the setup methods dereference, so they must run
    // first. Localizing comes after them too, when the subviews are already under the root.
    makeHeaderViews();
    makeInfoList();
    kl_view::localizingUI(root);
    setupAvatarView();
    setupNameTextField();
    setMarkTextField();
    setupSignTextField();
    setupOnlineStatusView();
    setupToolButton();
    setupInfoTableview();
    registerNotification();
    creatTrackingArea();
}

void KLContactsDetailViewController::viewAppear(Completion completion)
{
    // Looks a cloud contact up again before the pane shows. With a buddy on display this does
    // nothing, since cloudContact_ is null then.
    refreshCloudContact();
    KLBaseViewController::viewAppear(std::move(completion));
}

void KLContactsDetailViewController::cleanUp()
{
    destroyTrackingArea();
    // The bare this is the key under which registerNotification added its listeners and observers,
    // so the same pointer takes them out again.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
        meetings->removeAllListenByTarget(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (infoTableView_) {
        // The table was given a plain this for both roles and must let go of it before the pane
        // dies.
        infoTableView_->setDelegate(nullptr);
        infoTableView_->setDataSource(nullptr);
    }
    // makeHeaderViews creates favButton_ before chatButton_ and the other two right after it, so
    // this one test covers all four buttons.
    if (chatButton_) {
        for (const auto& button : {chatButton_, meetButton_, callButton_})
            button->setActionHandler(nullptr);
        favButton_->setActionHandler(nullptr);
    }
    // userId_ and loaded_ keep their values. A late showContactsInfo therefore passes its first
    // test, finds neither kind of contact and changes nothing.
    infosArray_.clear();
    buddyAdapter_.reset();
    cloudContact_.reset();
    KLBaseViewController::cleanUp();
}

// --- Views -----------------------------------------------------------------------------------------

void KLContactsDetailViewController::makeHeaderViews()
{
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Turns a member function into a button handler that holds the pane weakly. The pane owns the
    // buttons and the buttons own their handlers, so a strong capture would keep the pane alive
    // for good.
    const auto bind = [weak](void (KLContactsDetailViewController::*action)(ns::Object*)) {
        return [weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLContactsDetailViewController>(weak.lock()))
                ((*self).*action)(sender);
        };
    };
    const ns::Size avatar = avatarSize();
    avatarImageView_ = ns::make<KLIMAvatarView>(ns::Rect(0, 0, avatar.width, avatar.height));
    avatarImageView_->setRadius(32);
    avatarImageView_->setWantsLayer(true);
    avatarImageView_->setIdentifier("detailAvatar");

    nameTextField_ = kl_view::createTextField();
    nameTextField_->setFont(ns::Font::boldSystemFont(24));
    nameTextField_->setTextColor(ns::Color::fromHex(kDetailNameColor));
    nameTextField_->setIdentifier("detailName");

    markTextField_ = kl_view::createTextField();
    markTextField_->setStringValue(kBadgeText);
    markTextField_->setDrawsBackground(true);
    markTextField_->setBackgroundColor(ns::Color::fromHex(kDetailBadgeBackground));
    markTextField_->setTextColor(ns::Color::fromHex(kDetailBadgeText));
    markTextField_->setFont(ns::Font::boldSystemFont(9));
    markTextField_->setAlignment(ns::TextAlignment::Center);
    markTextField_->setWantsLayer(true);
    if (markTextField_->layer())
        markTextField_->layer()->setCornerRadius(3);
    // Sized once text and font are set: favLeadingGap and updateViewWhenFrameChange read this
    // frame's width to make room for the badge.
    markTextField_->sizeToFit();
    // Hidden until showContactsInfo meets a buddy with isRobot set; a cloud contact hides it
    // again.
    markTextField_->setHidden(true);
    markTextField_->setIdentifier("detailBadge");

    signTextField_ = kl_view::createTextField();
    signTextField_->setFont(ns::Font::systemFont(13));
    signTextField_->setTextColor(ns::Color::fromHex(kDetailGreyText));
    // Lets a long status run over several lines, up to the height limit set in setupSignTextField.
    signTextField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    signTextField_->setUsesSingleLineMode(false);
    signTextField_->setIdentifier("detailStatus");

    favButton_ = ns::make<ns::Button>(ns::Rect(0, 0, 20, 20));
    favButton_->setBordered(false);
    favButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    favButton_->setImage(ns::Image::named("NewUI_Chats_Session_Unstar_Normal"));
    favButton_->setActionHandler(bind(&KLContactsDetailViewController::favoriteButtonClick));
    favButton_->setIdentifier("detailStar");

    onlineStatuView_ = ns::make<KLIMPresenceView>(ns::Rect(0, 0, 16, 16));
    onlineStatuView_->setType(0);
    onlineStatuView_->setAligment(0);
    onlineStatuView_->setIdentifier("detailPresenceIcon");

    onlineTextField_ = kl_view::createTextField();
    onlineTextField_->setFont(ns::Font::systemFont(13));
    onlineTextField_->setTextColor(ns::Color::fromHex(kDetailFirstPresence));
    onlineTextField_->setIdentifier("detailPresence");

    buttonsContainarView_ = ns::make<KLStackView>();
    buttonsContainarView_->setAlignment(static_cast<ns::LayoutAttribute>(6));
    buttonsContainarView_->setSpacing(16);
    buttonsContainarView_->setIdentifier("detailActions");
    chatButton_ = KLButton::createBorderFillBlueButton();
    detailStyleActionButton(*chatButton_, "Chat", "NewUI_contacts_chat", "NewUI_contacts_chat_highlight");
    // Only the chat button has a disabled picture, because updateButtonState greys out that one
    // alone; the meet and call buttons are hidden instead.
    chatButton_->setDisableImage(ns::Image::named("NewUI_contacts_chat_disable"));
    chatButton_->setActionHandler(bind(&KLContactsDetailViewController::chatButtonClick));
    chatButton_->setIdentifier("detailChatButton");
    meetButton_ = KLButton::createBorderFillBlueButton();
    detailStyleActionButton(*meetButton_, "Meet", "NewUI_contacts_video", "NewUI_contacts_video_highlight");
    meetButton_->setActionHandler(bind(&KLContactsDetailViewController::meetingButtonClick));
    meetButton_->setIdentifier("detailMeetButton");
    callButton_ = KLButton::createBorderFillBlueButton();
    detailStyleActionButton(*callButton_, "Call", "NewUI_contacts_call", "NewUI_contacts_call_highlight");
    callButton_->setActionHandler(bind(&KLContactsDetailViewController::callButtonClick));
    callButton_->setIdentifier("detailCallButton");
    for (const auto& button : {chatButton_, meetButton_, callButton_})
        buttonsContainarView_->addArrangedSubview(button);

    ns::View* root = view();
    for (const ns::Ref<ns::View>& part :
         std::initializer_list<ns::Ref<ns::View>>{avatarImageView_, nameTextField_, markTextField_, signTextField_,
                                                  favButton_, onlineStatuView_, onlineTextField_,
                                                  buttonsContainarView_}) {
        // Otherwise the autoresizing mask would be turned into constraints of its own, which would
        // clash with those the setup methods activate.
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(part);
    }
}

void KLContactsDetailViewController::makeInfoList()
{
    infoScrollView_ = ns::make<ns::ScrollView>(ns::Rect(0, 0, 230, 200));
    infoScrollView_->setHasVerticalScroller(true);
    infoScrollView_->setAutohidesScrollers(true);
    infoScrollView_->setDrawsBackground(false);
    infoScrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    infoScrollView_->setFocusRingType(static_cast<ns::FocusRingType>(2));
    infoScrollView_->setIdentifier("detailInfoScroll");

    infoTableView_ = ns::make<KLVcardTableView>(infoScrollView_->bounds());
    // Rows can still be selected, and tableViewSelectionDidChange answers with the cell's entered
    // look; only the table's own highlight is off.
    infoTableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    auto column = ns::make<ns::TableColumn>("conlunm1");
    column->setWidth(infoScrollView_->bounds().size.width);
    column->setResizingMask(1);
    infoTableView_->addTableColumn(column);
    // With a single column, the last one is also the only one, so it takes up any change in the
    // table's width.
    infoTableView_->setColumnAutoresizingStyle(ns::TableViewColumnAutoresizingStyle::LastColumnOnly);
    infoTableView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    infoTableView_->setIntercellSpacing(ns::Size(0, 0));
    infoTableView_->setRowHeight(kDetailRowHeight);
    // From here on the table may ask this object for rows; infosArray_ is still empty during the
    // build, so the answer is none.
    infoTableView_->setDataSource(this);
    infoTableView_->setDelegate(this);
    infoTableView_->setIdentifier("detailInfoList");
    infoScrollView_->setDocumentView(infoTableView_);
    view()->addSubview(infoScrollView_);
}

// The avatar is the fixed point of the layout: the name hangs off its trailing edge, and the
// buttons and the list line up with its leading edge.
void KLContactsDetailViewController::setupAvatarView()
{
    const ns::Size avatar = avatarSize();
    ns::View* root = view();
    ns::LayoutConstraint::activateConstraints({
        avatarImageView_->widthAnchor().constraintEqualToConstant(avatar.width),
        avatarImageView_->heightAnchor().constraintEqualToConstant(avatar.height),
        avatarImageView_->topAnchor().constraintEqualToAnchor(root->topAnchor(), topConstraint()),
        avatarImageView_->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), leadingConstraint()),
    });
}

void KLContactsDetailViewController::setupNameTextField()
{
    // This constraint and the next two are kept as members because their constants change later,
    // with the person shown and with the width of the pane.
    nameCenterYConstraint_ = nameTextField_->centerYAnchor().constraintEqualToAnchor(avatarImageView_->centerYAnchor());
    // An upper limit rather than a set width, so the name's trailing edge follows a short name and
    // the star and badge stay close behind it. The 300 lasts until updateViewWhenFrameChange works
    // out the real room.
    nameWidthConstraint_ = nameTextField_->widthAnchor().constraintLessThanOrEqualToConstant(300);
    favLeadingConstraint_ = favButton_->leadingAnchor().constraintEqualToAnchor(nameTextField_->trailingAnchor(), 8);
    ns::LayoutConstraint::activateConstraints({
        nameCenterYConstraint_,
        nameWidthConstraint_,
        nameTextField_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->trailingAnchor(), 40),
        favButton_->widthAnchor().constraintEqualToConstant(20),
        favButton_->heightAnchor().constraintEqualToConstant(20),
        favButton_->centerYAnchor().constraintEqualToAnchor(nameTextField_->centerYAnchor()),
        favLeadingConstraint_,
    });
}

// The badge and the star both hang off the name's trailing edge and are not tied to each other.
// What keeps them apart is the wider gap that favLeadingGap gives the star while the badge is
// shown.
void KLContactsDetailViewController::setMarkTextField()
{
    ns::LayoutConstraint::activateConstraints({
        markTextField_->centerYAnchor().constraintEqualToAnchor(nameTextField_->centerYAnchor()),
        markTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField_->trailingAnchor(), 6),
        markTextField_->heightAnchor().constraintEqualToConstant(14),
    });
}

void KLContactsDetailViewController::setupSignTextField()
{
    // An exact width, unlike the name's, so the status wraps at a known place; the value here only
    // serves until the first updateViewWhenFrameChange.
    signWidthConstraint_ = signTextField_->widthAnchor().constraintEqualToConstant(250);
    ns::LayoutConstraint::activateConstraints({
        signWidthConstraint_,
        signTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField_->leadingAnchor()),
        signTextField_->topAnchor().constraintEqualToAnchor(nameTextField_->bottomAnchor(), 8),
        signTextField_->heightAnchor().constraintLessThanOrEqualToConstant(54),
    });
}

void KLContactsDetailViewController::setupOnlineStatusView()
{
    // A hidden view still takes part in the layout, so hiding the status line does not close its
    // gap. updateViewWhenShowData changes this constant to pull the presence line up instead.
    onlineTopConstraint_ = onlineTextField_->topAnchor().constraintEqualToAnchor(signTextField_->bottomAnchor(), 5);
    ns::LayoutConstraint::activateConstraints({
        onlineStatuView_->widthAnchor().constraintEqualToConstant(16),
        onlineStatuView_->heightAnchor().constraintEqualToConstant(16),
        onlineStatuView_->leadingAnchor().constraintEqualToAnchor(nameTextField_->leadingAnchor()),
        onlineStatuView_->centerYAnchor().constraintEqualToAnchor(onlineTextField_->centerYAnchor()),
        onlineTopConstraint_,
        onlineTextField_->leadingAnchor().constraintEqualToAnchor(onlineStatuView_->trailingAnchor(), 2),
    });
}

void KLContactsDetailViewController::setupToolButton()
{
    ns::View* root = view();
    // The row is pinned to the top of the pane and not to the header text, so a longer status does
    // not push the buttons or the list down.
    ns::LayoutConstraint::activateConstraints({
        buttonsContainarView_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->leadingAnchor()),
        buttonsContainarView_->topAnchor().constraintEqualToAnchor(root->topAnchor(), 200),
        buttonsContainarView_->heightAnchor().constraintEqualToConstant(32),
    });
}

void KLContactsDetailViewController::setupInfoTableview()
{
    ns::View* root = view();
    // The starting value equals the least width that updateViewWhenFrameChange allows. The height
    // has no constant: the list runs from the buttons to 20 above the bottom edge and scrolls
    // beyond that.
    infoWidthConstraint_ = infoScrollView_->widthAnchor().constraintEqualToConstant(230);
    ns::LayoutConstraint::activateConstraints({
        infoScrollView_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->leadingAnchor()),
        infoScrollView_->topAnchor().constraintEqualToAnchor(buttonsContainarView_->bottomAnchor(), 32),
        infoScrollView_->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor(), -20),
        infoWidthConstraint_,
    });
}

void KLContactsDetailViewController::registerNotification()
{
    const ns::Weak<ns::Object> weak = weak_from_this();
    // The callbacks copy this small function instead of this. Each call locks the pane for as long
    // as the callback runs, and gives null once the pane is gone.
    const auto self = [weak] { return std::static_pointer_cast<KLContactsDetailViewController>(weak.lock()); };
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        // A batch of changed ids matters only if it names the person shown, and only while the
        // pane's view sits inside another view.
        users->addListenBuddiesUpdateByTarget(this, [self](const std::vector<std::string>& jids) {
            auto pane = self();
            if (!pane || !pane->view()->superview())
                return;
            if (std::find(jids.begin(), jids.end(), pane->userId_) != jids.end())
                pane->showContactsInfo();
        });
        users->addListenAllBuddyListUpdateByTarget(this, [self] {
            if (auto pane = self())
                pane->showContactsInfo();
        });
        // The list comes as a pointer; null counts as not concerning this person. Blocking changes
        // both the presence text and whether the meet button may show, hence the two updates.
        users->addListenBlockUsersUpdateByTarget(this, [self](const std::vector<std::string>* jids) {
            auto pane = self();
            if (!pane || !jids || std::find(jids->begin(), jids->end(), pane->userId_) == jids->end())
                return;
            pane->updateOnlineState();
            pane->updateButtonState();
        });
    }
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance()) {
        // The arguments are not needed, because updateMeetingButton asks the helper for the call
        // status itself.
        meetings->addListenMeetingStateChangeByTarget(this, [self](const std::string&, const ns::Value&,
                                                                   const ns::Error*) {
            if (auto pane = self())
                pane->updateMeetingButton();
        });
    }
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // This is the way back from favoriteButtonClick. A note without a string sessionID, or for
    // another session, is ignored.
    center.addObserver(this, KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr, [self](const ns::Notification& note) {
        auto pane = self();
        const auto session = note.userInfo().find("sessionID");
        if (pane && session != note.userInfo().end() && session->second.isString() &&
            session->second.stringValue() == pane->userId_)
            pane->updateStarredState();
    });
    center.addObserver(this, kIM_StartMeetWithVideoUpdate, nullptr, [self](const ns::Notification&) {
        if (auto pane = self())
            pane->updateMeetingButton();
    });
    // The view posts frame changes only while this flag is on, and the text and list widths depend
    // on them.
    view()->setPostsFrameChangedNotifications(true);
    center.addObserver(this, ns::ViewFrameDidChangeNotification, view(), [self](const ns::Notification&) {
        if (auto pane = self())
            pane->updateViewWhenFrameChange();
    });
}

// --- Showing a person ------------------------------------------------------------------------------

void KLContactsDetailViewController::setUserId(const std::string& userId)
{
    // An empty id leaves the person now shown in place.
    if (KLUtil::isEmptyString(userId))
        return;
    // Allows a caller to choose a person before the view has been loaded; once it has, this
    // returns straight away.
    viewDidLoad();
    // Both are dropped first so that at most one of them is held afterwards. showContactsInfo and
    // updateButtonState choose their branch by which one is set.
    buddyAdapter_.reset();
    cloudContact_.reset();
    userId_ = userId;
    KLUserModule* users = KLUserModule::shareInstance();
    buddyAdapter_ = users ? users->getBuddyByJId(userId) : nullptr;
    if (buddyAdapter_)
        buddyAdapter_->forceRefreshVCard(true);
    // The cloud directory is asked only when no buddy has the id, so a buddy wins over a cloud
    // contact with the same id.
    if (!buddyAdapter_) {
        KLSipContactMgr* cloud = KLSipContactMgr::shareCloudContactMgr();
        cloudContact_ = cloud ? cloud->getCloudBuddyByID(userId) : nullptr;
    }
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->subscribeContactsPresence_v2({userId}, 1);
    showContactsInfo();
    updateDetailEmpty();
}

void KLContactsDetailViewController::showContactsInfo()
{
    // The listeners are registered while the views are built, so an update can arrive before any
    // person has been chosen.
    if (userId_.empty() || !loaded_)
        return;
    auto protect = ns::protect(this);
    if (buddyAdapter_ && !cloudContact_) {
        KLBuddyAdapter* buddy = buddyAdapter_.get();
        updateStarredState();
        updateOnlineState();
        nameTextField_->setStringValue(buddy->m_screenName);
        markTextField_->setHidden(!buddy->isRobot);
        signTextField_->setStringValue(buddy->statusString);
        signTextField_->setHidden(buddy->statusString.empty());
        // Must follow the lines that show or hide the badge, the status and the presence, because
        // the offsets are chosen by which of them are hidden.
        updateViewWhenShowData();
        avatarImageView_->setImage(KLNewCommonAPI::getUserBigAvatarByBuddyInfo(buddy, {100, 100}));
        avatarImageView_->setNeedsDisplay(true);
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            messenger->refreshBuddyBigPicture(buddy->m_jID);
        updateButtonState();
        requestProfile();
    } else if (cloudContact_) {
        // A reference of its own, so the item outlives the call even if cloudContact_ is replaced
        // during it.
        const ns::Ref<KLSipContactItem> contact = cloudContact_;
        reloadUIWithCloudContact(contact.get());
        updateViewWhenShowData();
    }
}

// Builds the list from what the module returns straight away, and builds it again if the callback
// delivers a profile.
void KLContactsDetailViewController::requestProfile()
{
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users || !buddyAdapter_)
        return;
    const ns::Weak<ns::Object> weak = weak_from_this();
    const ns::Ref<KLUserProfileInfo> cached =
        users->getUserProfileInfoByJid(buddyAdapter_->m_jID, [weak](const ns::Ref<KLUserProfileInfo>& profile) {
            auto self = std::static_pointer_cast<KLContactsDetailViewController>(weak.lock());
            // Another person may have been chosen in the meantime. A profile whose peerJid is not
            // the held buddy's id is dropped, so one person's phone and email cannot appear under
            // another's name.
            if (!self || !profile || !self->buddyAdapter_ || self->buddyAdapter_->m_jID.empty() ||
                self->buddyAdapter_->m_jID != profile->peerJid)
                return;
            self->showUserInfoWithUserProfileInfo(profile.get());
        });
    // Null is allowed here: the rows are then made from the buddy's own fields, such as m_email
    // and directNumbers.
    showUserInfoWithUserProfileInfo(cached.get());
}

// Only hides and never shows, so it has to run after the code that makes these views visible.
// updateStarredState and updateOnlineState therefore end with it.
void KLContactsDetailViewController::updateDetailEmpty()
{
    if (!loaded_ || !buddyAdapter_ || !buddyAdapter_->isRoomDevice)
        return;
    onlineStatuView_->setHidden(true);
    onlineTextField_->setHidden(true);
    favButton_->setHidden(true);
}

void KLContactsDetailViewController::updateStarredState()
{
    if (!loaded_)
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    KLUserModule* users = KLUserModule::shareInstance();
    const bool mine = messenger && !userId_.empty() && messenger->getMySelfJID() == userId_;
    // Neither oneself nor a terminated buddy can be starred. Without a messenger the first test is
    // simply false.
    if (mine || (users && users->isTerminatedBuddy(userId_))) {
        favButton_->setHidden(true);
        return;
    }
    favButton_->setHidden(false);
    const bool starred = KLNewCommonAPI::isSessionStarred(userId_);
    // The tip is for the action a click would take, while the image shows the present state: a
    // starred person has the filled star's image and the un-star tip.
    const std::string tip = detailText(starred ? "LN_Starred_UnStarContact_NewIM" : "LN_Starred_StarContact_NewIM");
    favButton_->setImage(
        ns::Image::named(starred ? "NewUI_Chats_Session_Star_Normal" : "NewUI_Chats_Session_Unstar_Normal"));
    favButton_->setToolTip(tip);
    favButton_->setAccessibilityValue(ns::Value(tip));
    favButton_->setNeedsDisplay(true);
    // A room device never shows a star, whatever refreshed it.
    updateDetailEmpty();
}

void KLContactsDetailViewController::updateOnlineState()
{
    if (!loaded_ || !buddyAdapter_)
        return;
    KLBuddyAdapter* buddy = buddyAdapter_.get();
    buddy->updateAccountState();
    // A cloud contact shown earlier has hidden both views, so they are brought back before
    // anything is filled in.
    onlineStatuView_->setHidden(false);
    onlineTextField_->setHidden(false);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    KLUserModule* users = KLUserModule::shareInstance();
    // The order sets the priority: blocked comes before deactivated, and deactivated before the
    // plain presence. A buddy who is both blocked and deactivated reads as blocked.
    if (messenger && messenger->isUserBlocked(buddy->m_jID)) {
        onlineStatuView_->setIsBlocked(true);
        onlineTextField_->setTextColor(ns::Color::fromHex(kDetailRed));
        onlineTextField_->setStringValue(detailText("Blocked"));
    } else if (users && users->isDeactivedBuddy(buddy->m_jID)) {
        onlineStatuView_->setPresenceType(2);
        onlineTextField_->setTextColor(ns::Color::fromHex(kDetailGreyText));
        const std::string deactivated = buddy->buddyDeactivatedStatusString();
        if (!deactivated.empty())
            onlineTextField_->setStringValue(deactivated);
    } else {
        // The same view serves one person after another, so the mark left by a blocked one has to
        // be cleared.
        onlineStatuView_->setIsBlocked(false);
        onlineStatuView_->setPresenceType(buddy->presenceType);
        const auto [key, colour] = detailPresenceLook(buddy->presenceType);
        onlineTextField_->setStringValue(detailText(key));
        onlineTextField_->setTextColor(ns::Color::fromHex(colour));
    }
    onlineStatuView_->setNeedsDisplay(true);
    // A room device never shows its presence, whatever refreshed it.
    updateDetailEmpty();
}

// Separates three cases: the user's own entry, a buddy and a cloud contact. Within a case each
// button's visibility is set anew, because the buttons are reused from person to person.
void KLContactsDetailViewController::updateButtonState()
{
    if (!loaded_)
        return;
    KLBuddyAdapter* buddy = buddyAdapter_.get();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The user's own entry offers chat alone, and only with notes enabled; otherwise the whole row
    // goes.
    if (buddy && KLNewCommonAPI::isMyJid(buddy->m_jID)) {
        if (messenger && messenger->isMyNotesEnabled()) {
            buttonsContainarView_->setHidden(false);
            chatButton_->setHidden(false);
            meetButton_->setHidden(true);
            relayoutButtons();
        } else {
            buttonsContainarView_->setHidden(true);
        }
        callButton_->setHidden(true);
        return;
    }
    if (buddy && !cloudContact_) {
        buttonsContainarView_->setHidden(false);
        const bool chatOff = KLNewCommonAPI::chatDisable();
        // With chatDisable() alone the button stays visible but greyed, and its tip says why. It
        // disappears when accountChatDisable() holds as well, and for rooms and terminated buddies
        // in any case.
        chatButton_->setHidden(buddy->isRoomDevice || buddy->isKeloRoom ||
                               (chatOff && KLNewCommonAPI::accountChatDisable()) || buddy->isTerminated);
        chatButton_->setEnabled(!chatOff);
        chatButton_->setToolTip(detailText(chatOff ? "LN_DisableChat_ToolTip_83180" : "Chat"));
        KLUserModule* users = KLUserModule::shareInstance();
        // A room device can be met whatever its block or account state; the tests below are for
        // people and robots.
        if (buddy->isRoomDevice) {
            meetButton_->setHidden(false);
        } else {
            const bool blocked = messenger && messenger->isUserBlocked(buddy->m_jID);
            meetButton_->setHidden(buddy->isRobot || blocked || (users && users->isDeactivedBuddy(buddy->m_jID)));
        }
        callButton_->setHidden(buddy->isRoomDevice || !KLNewCommonAPI::isShowPhoneButton(buddy->m_jID));
        // Comes after the meet button's visibility is settled, because updateMeetingButton returns
        // early for a hidden button.
        updateMeetingButton();
    } else if (cloudContact_ && !buddy) {
        meetButton_->setHidden(true);
        chatButton_->setHidden(true);
        // Either list is enough here; callButtonClick decides later which of them is dialled. The
        // phone service must be registered too.
        const bool hasNumber = !cloudContact_->phoneArray.empty() || !cloudContact_->customPhoneTypeArray.empty();
        callButton_->setHidden(!(hasNumber && KLNewCommonAPI::sipIsRegisted()));
    } else {
        // With no contact held, or both kinds at once, the row stays as it was and needs no new
        // layout.
        return;
    }
    relayoutButtons();
}

void KLContactsDetailViewController::relayoutButtons()
{
    // Each shown button as wide as its picture and title, then the row
    // closes up around them.
    for (const auto& button : {chatButton_, meetButton_, callButton_}) {
        if (!button->isHidden())
            button->widthToFit();
    }
    buttonsContainarView_->relayoutUsingFrameCalculation();
}

void KLContactsDetailViewController::updateMeetingButton()
{
    // A hidden button means updateButtonState has ruled meeting out. Nothing needs drawing then,
    // and the button is dressed when it is next shown.
    if (!loaded_ || meetButton_->isHidden())
        return;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    const bool inMeeting = helper && helper->getCallStatus() == kDetailInMeetingCallStatus;
    // A room device gets the video look even if the user's own default is to start without video.
    const bool withVideo =
        KLStartMeetingHelper::defaultMeetStartWithVideo() || (buddyAdapter_ && buddyAdapter_->isRoomDevice);
    // Being in a meeting changes only the tip, since a click then invites instead of starting; the
    // images go on following withVideo.
    const std::string tip = inMeeting   ? detailText("Invite to Meeting")
                            : withVideo ? detailText("LN_GroupVideoCallBtn_ToolTip_NewIM")
                                        : detailText("LN_GroupNoVideoCallBtn_ToolTip_NewIM");
    meetButton_->setToolTip(tip);
    meetButton_->setAccessibilityValue(ns::Value(tip));
    const char* image = withVideo ? "NewUI_contacts_video" : "NewUI_contacts_without_video";
    const char* highlight = withVideo ? "NewUI_contacts_video_highlight" : "NewUI_contacts_without_video_highlight";
    meetButton_->setImage(ns::Image::named(image));
    meetButton_->setHoverImage(ns::Image::named(highlight));
    meetButton_->setPressImage(ns::Image::named(highlight));
    meetButton_->setTitle(detailText("Meet"));
    meetButton_->widthToFit();
    relayoutButtons();
}

void KLContactsDetailViewController::refreshCloudContact()
{
    if (userId_.empty() || !cloudContact_)
        return;
    KLSipContactMgr* cloud = KLSipContactMgr::shareCloudContactMgr();
    // Without a manager this becomes null, and showContactsInfo then leaves the views as they are.
    cloudContact_ = cloud ? cloud->getCloudBuddyByID(userId_) : nullptr;
    showContactsInfo();
}

void KLContactsDetailViewController::reloadUIWithCloudContact(KLSipContactItem* contact)
{
    if (!contact || !loaded_)
        return;
    // Keeps the item alive to the end of the method whoever the caller is. It needs an item
    // already owned by a shared reference.
    const ns::Ref<ns::Object> keep = contact->shared_from_this();
    // Makes callButtonClick dial the contact's own numbers instead of going through a buddy.
    isFromCloud_ = true;
    // Each change of infosArray_ has to be followed by a reload, because the table asks for rows
    // by index. Emptying it here also takes the previous person's rows away before the new header
    // is filled.
    infosArray_.clear();
    reloadInfoList();
    favButton_->setHidden(true);
    onlineTextField_->setHidden(true);
    onlineStatuView_->setHidden(true);
    markTextField_->setHidden(true);
    buttonsContainarView_->setHidden(false);
    updateButtonState();

    signTextField_->setHidden(false);
    if (contact->contactType == KLSipContactItem::kOutlook)
        signTextField_->setStringValue(detailText(KLSipContactItem::kOutlookTypeKey));
    else if (contact->contactType == KLSipContactItem::kGoogle)
        signTextField_->setStringValue(detailText(KLSipContactItem::kGoogleTypeKey));

    // Two empty names join to " ", which is empty once blanks are removed, so the icon is used. A
    // first name "A" alone gives "A " and passes the test.
    const std::string fullName = contact->firstName + " " + contact->lastName;
    ns::Ref<ns::Image> picture;
    if (!ns::str::replaceAll(fullName, " ", "").empty())
        picture = KLPTRoundImageView::generateFixedSizeImageWithName(fullName, contact->sipContactID, {100, 100});
    // Covers both a contact without a name and a name for which no picture came back.
    if (!picture)
        picture = KLPTRoundImageView::generateImageWithIcon(ns::Image::named("NewUI_avatar_normal"),
                                                            ns::Color::fromHex(kDetailCloudAvatarFill), {100, 100});
    avatarImageView_->setImage(picture);
    nameTextField_->setStringValue(contact->userName);

    // The rows: typed numbers, custom numbers, then the address.
    for (const ns::Value& entry : contact->phoneArray) {
        if (!entry.isDict())
            continue;
        const ns::Dict& fields = entry.dictValue();
        const auto type = fields.find(KLSipContactItem::kPhoneTypeKey);
        const auto number = fields.find(KLSipContactItem::kPhoneNumberKey);
        // A missing type counts as -1, and the row is still added; a missing or non-string number
        // leaves its value empty.
        const int64_t code = type != fields.end() ? type->second.toInt64() : -1;
        infosArray_.push_back({KLSipContactMgr::getPhoneTypeWithType(code),
                               number != fields.end() && number->second.isString() ? number->second.stringValue()
                                                                                    : std::string(),
                               KLContactInfoKind::PhoneNumber});
    }
    for (const ns::Value& entry : contact->customPhoneTypeArray) {
        if (!entry.isDict())
            continue;
        const ns::Dict& fields = entry.dictValue();
        const auto number = fields.find(KLSipContactItem::kPhoneNumberKey);
        const auto label = fields.find(KLSipContactItem::kCustomPhoneTypeKey);
        // Here the label is the only name the row would have, so an entry lacking label or number
        // is left out, unlike the typed numbers above.
        if (number == fields.end() || label == fields.end() || !number->second.isString() ||
            !label->second.isString())
            continue;
        infosArray_.push_back(
            {label->second.stringValue(), number->second.stringValue(), KLContactInfoKind::PhoneNumber});
    }
    if (!contact->emailAddress.empty())
        infosArray_.push_back({detailText(kEmailKey), contact->emailAddress, KLContactInfoKind::Email});
    reloadInfoList();
}

void KLContactsDetailViewController::showUserInfoWithUserProfileInfo(const KLUserProfileInfo* profile)
{
    if (!loaded_)
        return;
    // Sends later clicks on the call button through the buddy again, in case a cloud contact was
    // shown before.
    isFromCloud_ = false;
    // Emptied before the test for a buddy, so without one the list ends up empty and hidden.
    infosArray_.clear();
    reloadInfoList();
    KLBuddyAdapter* buddy = buddyAdapter_.get();
    if (!buddy)
        return;
    const std::string phone = profile ? profilePhoneText(profile->phone, profile->countryCode) : std::string();
    std::string email = profile ? profile->email : std::string();
    // The profile's address wins; the buddy's own is used when the profile is missing or has none.
    if (email.empty())
        email = buddy->m_email;

    KLSIPCallHelper* sip = detailSipHelper();
    // Without a helper all three are false, which leaves out the extension, direct and internal
    // number rows.
    const bool feature = sip && sip->isSIPFeatureEnabled();
    const bool pbx = sip && sip->isCloudPBXEnable();
    const bool registered = sip && sip->isSIPRegistered();
    const bool bot = buddy->isRobot;
    if (!phone.empty() && !bot)
        infosArray_.push_back({detailText(kPhoneKey), phone, KLContactInfoKind::PhoneNumber});
    // An extension is of use only inside one company, hence the comparison of company numbers on
    // top of the phone conditions.
    if (feature && !bot && pbx && registered && !buddy->companyNumber.empty() && !buddy->extension.empty() &&
        isAtSameCompany())
        infosArray_.push_back({detailText(kExtensionKey), buddy->extension, KLContactInfoKind::Extension});
    if (feature && !bot && pbx && registered) {
        // Only the first direct number carries the label. Two numbers give one row with the label
        // and one with " ", so the second reads as belonging to the first.
        bool first = true;
        for (const std::string& number : buddy->directNumbers) {
            infosArray_.push_back({first ? detailText(kDirectNumberKey) : std::string(" "), number,
                                   KLContactInfoKind::PhoneNumber});
            first = false;
        }
    }
    // Needs cloud PBX to be off, while the extension and direct number rows need it on, so this
    // row never stands beside those.
    if (feature && !bot && !pbx && !buddy->sipPhoneNumber.empty() && buddy->companyNumber.empty() &&
        buddy->extension.empty())
        infosArray_.push_back({detailText(kInternalNumberKey), buddy->sipPhoneNumber, KLContactInfoKind::PhoneNumber});
    if (!email.empty() && !bot)
        infosArray_.push_back({detailText(kEmailKey), email, KLContactInfoKind::Email});
    // The phone, number and email rows above all exclude robots, so a robot's list starts with
    // this text.
    if (bot)
        infosArray_.push_back({detailText(kAboutKey), buddy->introductionString, KLContactInfoKind::Plain});
    // ip() returns a pointer, so it is tested before the string behind it is read.
    if (buddy->isRoomDevice && buddy->roomDeviceInfo && buddy->roomDeviceInfo->ip() &&
        !buddy->roomDeviceInfo->ip()->empty())
        infosArray_.push_back({detailText(kIPAddressKey), *buddy->roomDeviceInfo->ip(), KLContactInfoKind::Plain});
    reloadInfoList();
}

std::string KLContactsDetailViewController::profilePhoneText(const std::string& phone, const std::string& countryCode)
{
    // A country code "44" and phone "123" give "+44 123"; a phone that already starts with '+' is
    // returned unchanged. The empty test must come before front(), which is undefined for an empty
    // string.
    if (countryCode.empty() || phone.empty() || phone.front() == '+')
        return phone;
    return "+" + countryCode + " " + phone;
}

void KLContactsDetailViewController::reloadInfoList()
{
    if (!infoTableView_)
        return;
    // The reload may reuse or drop the cell that is entered at the moment, so its entered state is
    // ended first.
    KLContactInfoTablviewCellView::exitLastEnterdView();
    infoTableView_->reloadData();
    // An empty list is hidden with its scroll view, and comes back on the next reload that has
    // rows.
    infoScrollView_->setHidden(infosArray_.empty());
}

bool KLContactsDetailViewController::isAtSameCompany() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !buddyAdapter_)
        return false;
    ns::Ref<KLBuddyAdapter> me = messenger->getMyself();
    // Two empty company numbers do not count as the same company.
    return me && !me->companyNumber.empty() && !buddyAdapter_->companyNumber.empty() &&
           me->companyNumber == buddyAdapter_->companyNumber;
}

void KLContactsDetailViewController::noticeSipRegisterResult(long result)
{
    if (result == 0)
        return;
    // The call button and several number rows depend on registration. A cloud contact needs only
    // the button updated, while a buddy's rows are rebuilt as well.
    updateButtonState();
    if (!buddyAdapter_)
        return;
    requestProfile();
}

void KLContactsDetailViewController::updateCallButtonStatusByIsdecline(bool /*declined*/, bool /*declinedToo*/)
{
}

// --- Layout ----------------------------------------------------------------------------------------

double KLContactsDetailViewController::favLeadingGap() const
{
    // The badge starts 6 after the name. If it is 30 wide it ends at 36, and the gap of 46 puts
    // the star 10 beyond it.
    return markTextField_->isHidden() ? 8 : markTextField_->frame().size.width + 16;
}

void KLContactsDetailViewController::updateViewWhenShowData()
{
    if (!loaded_)
        return;
    const bool signShown = !signTextField_->isHidden();
    const bool presenceShown = !onlineStatuView_->isHidden();
    // The name moves up by 19 as soon as a line stands below it. If the status is hidden while the
    // presence shows, the presence line's negative offset lifts it into the space the status would
    // take.
    if (presenceShown) {
        nameCenterYConstraint_->setConstant(-19);
        onlineTopConstraint_->setConstant(signShown ? 5 : -19);
    } else {
        // With no presence line only the status matters: with neither, the name sits level with
        // the avatar's centre.
        nameCenterYConstraint_->setConstant(signShown ? -19 : 0);
    }
    // The constants are all set before the layout is forced, so the pane goes to its new
    // arrangement in one pass.
    favLeadingConstraint_->setConstant(favLeadingGap());
    updateViewWhenFrameChange();
    view()->layoutSubtreeIfNeeded();
}

void KLContactsDetailViewController::updateViewWhenFrameChange()
{
    if (!loaded_)
        return;
    const double width = view()->frame().size.width;
    const double badge = markTextField_->isHidden() ? 0 : markTextField_->frame().size.width + 8;
    // Suppose trailinConstraint() is 20: a pane 600 wide with a badge 30 wide leaves 600 - 172 -
    // 20 - 38 = 370 for the text. At 170 without a badge the sum is -22, and the floor of 30
    // applies.
    const double text = std::max(30.0, width - 172 - trailinConstraint() - badge);
    nameWidthConstraint_->setConstant(text);
    signWidthConstraint_->setConstant(text);
    // A text field works out its wrapped height from this width, so it has to change together with
    // the constraint.
    nameTextField_->setPreferredMaxLayoutWidth(text);
    signTextField_->setPreferredMaxLayoutWidth(text);
    const double listWidth = std::max(230.0, width - leadingConstraint() - trailinConstraint());
    infoWidthConstraint_->setConstant(listWidth);
    // Row heights follow the list's width: only a new width measures them
    // again (a new contact's rows are reloaded where they are built).
    if (listWidth == infoRowsWidth_)
        return;
    // Stored before the reload, so coming back here with the same width stops at the test above.
    infoRowsWidth_ = listWidth;
    infoTableView_->reloadData();
}

// The label column is shared by the whole list, so the values line up at one position. The result
// is the widest label but at least minimumLabelColumnWidth(), and 0 when there are no rows.
double KLContactsDetailViewController::getMaxWithInArray(const std::vector<InfoRow>& rows) const
{
    if (rows.empty())
        return 0;
    const ns::Ref<ns::Font> font = ns::Font::systemFont(15);
    double widest = minimumLabelColumnWidth();
    for (const InfoRow& row : rows)
        widest = std::max(widest, font->widthOfString(row.label));
    return widest;
}

double KLContactsDetailViewController::calculeCellHeight(const std::string* text) const
{
    if (!text || !infoTableView_)
        return kDetailRowHeight;
    // What is left for the text once the label column and 24 of spacing are taken off. In a very
    // narrow list this can fall below zero, which is why the measuring uses at least 1.
    const double width = infoTableView_->frame().size.width - getMaxWithInArray(infosArray_) - 24;
    const double height = ns::TextLayout::usedHeight(*text, *ns::Font::systemFont(13), std::max(1.0, width));
    // Text 16 high gives the normal row of 30, while text 40 high gives 64.
    return height < 24 ? kDetailRowHeight : height + 24;
}

// --- Clicks ----------------------------------------------------------------------------------------

void KLContactsDetailViewController::favoriteButtonClick(ns::Object* /*sender*/)
{
    // The new state is the opposite of what KLNewCommonAPI reports at the time of the click, not
    // of the star as drawn.
    if (userId_.empty())
        return;
    // The star is redrawn when the starred notification comes back.
    KLNewCommonAPI::starSession(userId_, !KLNewCommonAPI::isSessionStarred(userId_));
}

void KLContactsDetailViewController::chatButtonClick(ns::Object* /*sender*/)
{
    // Cloud contacts have no buddy and no chat; their button is hidden, and a call that gets here
    // anyway does nothing.
    if (buddyAdapter_)
        KLPTUIApi::startChatByUserId(buddyAdapter_->m_jID);
}

void KLContactsDetailViewController::meetingButtonClick(ns::Object* /*sender*/)
{
    if (!buddyAdapter_)
        return;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // A copy, so the id stays valid even if another person is chosen while the meeting call runs.
    const std::string jid = buddyAdapter_->m_jID;
    // The same status test that picks the button's tip, so the click does what the tip says.
    // Without a helper a new meeting is started.
    if (helper && helper->getCallStatus() == kDetailInMeetingCallStatus)
        KLStartMeetingHelper::inviteMeetingWithFriendJid(jid);
    else
        KLStartMeetingHelper::startMeetingWithFriendJid(jid);
}

void KLContactsDetailViewController::callButtonClick(ns::Object* /*sender*/)
{
    // Follows the last fill of the list: reloadUIWithCloudContact sets the flag and
    // showUserInfoWithUserProfileInfo clears it.
    if (isFromCloud_) {
        if (!cloudContact_)
            return;
        // Custom numbers count only for a contact without typed ones.
        const std::string number = cloudContact_->phoneArray.empty()
                                       ? detailFirstDialableNumber(cloudContact_->customPhoneTypeArray)
                                       : detailFirstDialableNumber(cloudContact_->phoneArray);
        // Empty when no entry of the chosen list has a dialable number; the click then has no
        // effect.
        if (!number.empty())
            KLPTUIApi::startSipCallBySipnumber(number);
        return;
    }
    if (buddyAdapter_) {
        // Holds the buddy for the length of the call, in case buddyAdapter_ is replaced meanwhile.
        const ns::Ref<KLBuddyAdapter> buddy = buddyAdapter_;
        KLPTUIApi::startSipCallByBuddy(buddy.get());
    }
}

// --- Information list ------------------------------------------------------------------------------

long KLContactsDetailViewController::numberOfRowsInTableView(ns::TableView*)
{
    return static_cast<long>(infosArray_.size());
}

double KLContactsDetailViewController::heightOfRow(ns::TableView*, long row)
{
    // A row outside the array gets the plain height, so the index below is always in range.
    if (row < 0 || row >= static_cast<long>(infosArray_.size()))
        return kDetailRowHeight;
    const InfoRow& info = infosArray_[static_cast<size_t>(row)];
    // Only a robot's introduction may run over several lines. Its row is known by its label, so
    // the comparison must use the same localized text that the row was built with.
    if (info.label == detailText(kAboutKey))
        return calculeCellHeight(&info.value);
    return kDetailRowHeight;
}

ns::Ref<ns::View> KLContactsDetailViewController::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    if (!table)
        return nullptr;
    // Takes over a cell the table already has under this identifier; if there is none, or it is of
    // another class, a new one is made.
    ns::Ref<ns::View> made = table->makeViewWithIdentifier(kCellIdentifier, this);
    auto cell = std::dynamic_pointer_cast<KLContactInfoTablviewCellView>(made);
    if (!cell)
        cell = ns::make<KLContactInfoTablviewCellView>(ns::Rect(0, 0, table->frame().size.width, kDetailRowHeight));
    if (row < 0 || row >= static_cast<long>(infosArray_.size()))
        return nullptr;
    const InfoRow& info = infosArray_[static_cast<size_t>(row)];
    // A reused cell still carries another row's content, so buddy, width, size and text are set
    // each time. The buddy is null for a cloud contact.
    cell->setBuddyAdapter(buddyAdapter_);
    // The same label width that calculeCellHeight subtracts, so the height measured for a long
    // text fits the room it gets here.
    cell->setInfoLabelWidth(getMaxWithInArray(infosArray_));
    cell->setFrameSize({cell->frame().size.width, heightOfRow(table, row)});
    cell->setInfoLabel(info.label, info.value, info.kind);
    return cell;
}

void KLContactsDetailViewController::tableViewSelectionDidChange(const ns::Notification&)
{
    // Selecting a row gives its cell the same entered look as the pointer does; with no table or
    // no selection the last entered cell is left.
    const long row = infoTableView_ ? infoTableView_->selectedRow() : -1;
    if (row < 0 || row >= static_cast<long>(infosArray_.size())) {
        KLContactInfoTablviewCellView::exitLastEnterdView();
        return;
    }
    // Passing false avoids creating a cell for a row that has none at the moment; such a row
    // simply gets no entered look.
    if (KLContactInfoTablviewCellView* cell = infoCellAtRow(row, false))
        cell->enterView();
}

// The pointer is borrowed from the table and may be null, so use it at once and do not store it
// across a reload.
KLContactInfoTablviewCellView* KLContactsDetailViewController::infoCellAtRow(long row, bool makeIfNecessary) const
{
    if (!infoTableView_ || row < 0 || row >= static_cast<long>(infosArray_.size()))
        return nullptr;
    return dynamic_cast<KLContactInfoTablviewCellView*>(infoTableView_->viewAtColumn(0, row, makeIfNecessary));
}

void KLContactsDetailViewController::creatTrackingArea()
{
    if (!infoScrollView_)
        return;
    // Removes an earlier area first, so that calling this again still leaves just one and the
    // pointer's moves are not reported twice.
    destroyTrackingArea();
    if (!trackingOwner_)
        trackingOwner_ = ns::make<KLContactsDetailTrackingOwner>(weak_from_this());
    // The area receives the owner as a bare pointer, so trackingOwner_ has to live at least as
    // long as the area does.
    trackingArea_ = ns::make<ns::TrackingArea>(infoScrollView_->frame(), kInfoTrackingOptions, trackingOwner_.get());
    infoScrollView_->addTrackingArea(trackingArea_);
}

void KLContactsDetailViewController::destroyTrackingArea()
{
    if (trackingArea_ && infoScrollView_)
        infoScrollView_->removeTrackingArea(trackingArea_.get());
    // With the member reset, a second call, such as the one from the destructor after an earlier
    // cleanUp, has nothing left to remove.
    trackingArea_.reset();
}

void KLContactsDetailViewController::mouseMoved(ns::Event& /*event*/)
{
    updateEnterView();
}

void KLContactsDetailViewController::mouseExited(ns::Event& /*event*/)
{
    // Once the pointer is outside there is no row to look up, so whichever cell was entered last
    // is left.
    KLContactInfoTablviewCellView::exitLastEnterdView();
}

void KLContactsDetailViewController::updateEnterView()
{
    if (!infoTableView_)
        return;
    // In the table's coordinates, which rowAtPoint takes and from which the point is converted for
    // the cell further down.
    const ns::Point point = kl_view::locationInView(infoTableView_.get());
    const long row = infoTableView_->rowAtPoint(point);
    // The pointer is inside the list but over no row, for example below the last one.
    if (row < 0) {
        KLContactInfoTablviewCellView::exitLastEnterdView();
        return;
    }
    KLContactInfoTablviewCellView* cell = infoCellAtRow(row, false);
    if (!cell)
        return;
    // Being over the row is not enough: only the cell's own tracked part counts. The point has to
    // be converted from the table's coordinates to the cell's before that test.
    if (cell->pointIsInTrackAreaView(cell->convertPointFromView(point, infoTableView_.get())))
        cell->enterView();
    else
        cell->exitView();
}
