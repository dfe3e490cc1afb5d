/*
 * Measures, lays out and shows a contact's profile card, and tears it down again. The popover
 * owner turns a hover into a pending request, tests the pointer after a short delay, shows the
 * card, then polls until the pointer has left. The panel owner hands its card to a host window as
 * the alert view. Both set the frame from calContentSizeWithUid before the user id, and call
 * viewAppear once the card has been placed. The pending request and the shown user sit in separate
 * fields, so a new hover can wait while a card is still up.
 */
#include "contacts/KLUserProfileFloat.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KLMasterWindow.h"
#include "phone/KLSipContactItem.h"
#include "phone/KLSipContactMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopoverController.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/TextLayout.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// These names tie a delayed call to its cancellation: ns::perform and ns::cancelPerforms must be
// given the same one, or an outdated show or close check would still fire.
constexpr const char* kProfileFloatShowName = "try2ShowPopover";
constexpr const char* kProfileFloatCloseName = "try2ClosePopover";
// Must equal the side that avatarSize() returns, because the status rule below and the offset math
// in updateViewWhenShowData both measure against the avatar.
constexpr double kProfileAvatarSide = 96;

// The height of text laid out in the font at that width, at most limit.
double profileTextHeight(const std::string& text, const ns::Font& font, double width, double limit)
{
    // The width is held at 1 or more, since callers subtract fixed margins from the card's width
    // and a narrow card could give zero or less.
    return std::min(limit, ns::TextLayout::usedHeight(text, font, std::max(1.0, width)));
}

// The status height rule: a status that lays out to nothing counts as one
// 16-point line unless the name alone is taller than the avatar.
double profileStatusHeight(double status, double name)
{
    // The limit for the name is 96 - 18 = 78. With no status, a 30-point name gives 16, while an
    // 87-point name leaves the height at 0.
    return (status < 1 && !(18 + name > kProfileAvatarSide)) ? 16 : status;
}

} // namespace

// --- KLUserProfileFloatViewController ------------------------------------------------------------

void KLUserProfileFloatViewController::initWithType(int type)
{
    // The card is layer-backed, which loads its view and runs its set-up now.
    view()->setWantsLayer(true);
    viewDidLoad();
    // Any other type leaves openChat empty and has no close button, so the owner has to supply the
    // chat action itself.
    if (type != 1)
        return;
    configUI();
    configOpenChatBlock();
}

// Drops the callbacks before the base class cleans up, so a late click on Chat or the close button
// finds nothing to run.
void KLUserProfileFloatViewController::cleanUp()
{
    openChat = nullptr;
    if (closeButton_)
        closeButton_->setActionHandler(nullptr);
    KLContactsDetailViewController::cleanUp();
}

void KLUserProfileFloatViewController::configUI()
{
    if (auto* card = dynamic_cast<KLBaseView*>(view())) {
        card->setBackgroundColor(ns::Color::white());
        card->setCornerRadius(12);
    }
    // The frame is only a starting value; the constraints below fix the size at 16 by 16, inset 16
    // from the top and trailing edges.
    closeButton_ = ns::make<ns::Button>(ns::Rect(0, 0, 16, 16));
    closeButton_->setBordered(false);
    closeButton_->setButtonType(static_cast<ns::ButtonType>(7));
    closeButton_->setBezelStyle(static_cast<ns::BezelStyle>(1));
    closeButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    closeButton_->setImage(ns::Image::named(kCloseImage));
    // Escape triggers the button, so the panel can be closed from the keyboard.
    closeButton_->setKeyEquivalent(std::string(1, '\x1b'));
    closeButton_->setAccessibilityLabel(KXBundleHelper::localizedString("Close"));
    closeButton_->setIdentifier("profileCloseButton");
    // The controller owns the button and the button owns the handler, so a strong reference here
    // would form a cycle and keep the card alive.
    const ns::Weak<ns::Object> weak = weak_from_this();
    closeButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLUserProfileFloatViewController>(weak.lock()))
            self->closeButtonAction(sender);
    });
    closeButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ns::View* root = view();
    // The button must be in the view tree before the constraints are activated, because a
    // constraint between two views needs a common ancestor.
    root->addSubview(closeButton_);
    ns::LayoutConstraint::activateConstraints({
        closeButton_->widthAnchor().constraintEqualToConstant(16),
        closeButton_->heightAnchor().constraintEqualToConstant(16),
        closeButton_->topAnchor().constraintEqualToAnchor(root->topAnchor(), 16),
        closeButton_->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -16),
    });
}

// Starts the chat first and removes the panel second. The chat still starts if the controller is
// gone by then, because only the closing step needs it.
void KLUserProfileFloatViewController::configOpenChatBlock()
{
    const ns::Weak<ns::Object> weak = weak_from_this();
    openChat = [weak](const std::string& userId) {
        KLPTUIApi::startChatByUserId(userId);
        if (auto self = std::static_pointer_cast<KLUserProfileFloatViewController>(weak.lock()))
            self->closeButtonAction(nullptr);
    };
}

// Takes the card off its host by clearing the host's alert view. The button, the chat callback and
// the panel manager's cleanUp all come through here, the last two with a null sender, so the
// sender must stay unused.
void KLUserProfileFloatViewController::closeButtonAction(ns::Object* /*sender*/)
{
    // Asking for view() could load it, so an unloaded card is treated as having no window.
    ns::Window* window = isViewLoaded() ? view()->window() : nullptr;
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(window))
        host->setAlertView(nullptr);
}

// Call this after the card has been put in a window; without one the base step still runs but no
// button gets the focus.
void KLUserProfileFloatViewController::viewAppear(Completion completion)
{
    KLContactsDetailViewController::viewAppear(std::move(completion));
    ns::Window* window = view()->window();
    if (!window)
        return;
    for (ns::View* button : {static_cast<ns::View*>(favButton()), static_cast<ns::View*>(chatButton()),
                             static_cast<ns::View*>(meetButton()), static_cast<ns::View*>(callButton())}) {
        // Ancestors count too: a button that is not hidden itself but sits in a hidden container
        // is passed over for the next one.
        if (button && !button->isHiddenOrHasHiddenAncestor()) {
            window->makeFirstResponder(button);
            return;
        }
    }
}

void KLUserProfileFloatViewController::chatButtonClick(ns::Object* /*sender*/)
{
    if (!openChat)
        return;
    // The callback may close the card and lead its owner to run cleanUp, which clears openChat.
    // The protecting reference and the local copy keep both the controller and the running
    // function alive until the call returns.
    auto protect = ns::protect(this);
    const auto block = openChat;
    block(userId());
}

// Fills all three outputs whatever they held before. A buddy wins over a phone contact with the
// same id, and an empty or unknown id gives empty texts and no robot flag.
void KLUserProfileFloatViewController::textsForUid(const std::string& uid, std::string& name, std::string& status,
                                                   bool& bot) const
{
    name.clear();
    status.clear();
    bot = false;
    KLUserModule* users = KLUserModule::shareInstance();
    if (ns::Ref<KLBuddyAdapter> buddy = users && !uid.empty() ? users->getBuddyByJId(uid) : nullptr) {
        name = buddy->m_screenName;
        status = buddy->statusString;
        bot = buddy->isRobot;
        return;
    }
    KLSipContactMgr* cloud = KLSipContactMgr::shareCloudContactMgr();
    if (ns::Ref<KLSipContactItem> contact = cloud && !uid.empty() ? cloud->getCloudBuddyByID(uid) : nullptr) {
        name = contact->userName;
        // A phone contact has no status of its own here, so its source stands in for one; with
        // other contact types the status stays empty.
        if (contact->contactType == KLSipContactItem::kOutlook)
            status = KXBundleHelper::localizedString(KLSipContactItem::kOutlookTypeKey);
        else if (contact->contactType == KLSipContactItem::kGoogle)
            status = KXBundleHelper::localizedString(KLSipContactItem::kGoogleTypeKey);
    }
}

// Works from the id alone, so owners can size the card before giving it the user. Unknown users
// get the base height.
ns::Size KLUserProfileFloatViewController::calContentSizeWithUid(const std::string& uid) const
{
    std::string name, status;
    bool bot = false;
    textsForUid(uid, name, status, bot);
    // These widths are what updateViewWhenShowData gets at the card width of 375: 375 - 210 = 165
    // for a robot and 375 - 176 = 199 otherwise. Change them together, or the card is sized for
    // different line breaks than it shows.
    const double nameHeight = profileTextHeight(name, *ns::Font::boldSystemFont(24), bot ? 165 : 199, 300);
    double statusHeight =
        status.empty() ? 0 : profileTextHeight(status, *ns::Font::systemFont(13), 220, 200);
    statusHeight = profileStatusHeight(statusHeight, nameHeight);
    // The base height already has room for 78 points of name, gap and status, and only the excess
    // is added. A 29-point name with a 16-point status makes 53 and keeps 361; a 87-point name
    // with a 32-point status makes 127 and gives 361 + 49 = 410.
    return {kCardWidth, kBaseHeight + std::max(0.0, nameHeight + name2SignTextSpace_ + statusHeight - 78)};
}

// Sets up the name to wrap over several lines, with the star following its trailing edge. The
// constants for width, height, star gap and centre are starting values that the two update methods
// replace, so the constraints are kept in fields.
void KLUserProfileFloatViewController::setupNameTextField()
{
    nameTextField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    nameTextField_->setUsesSingleLineMode(false);
    nameCenterYConstraint_ = nameTextField_->centerYAnchor().constraintEqualToAnchor(avatarImageView_->centerYAnchor());
    // Below required priority, so the name can move off the computed centre when required
    // constraints leave no room, instead of causing a conflict.
    nameCenterYConstraint_->setPriority(750);
    nameWidthConstraint_ = nameTextField_->widthAnchor().constraintLessThanOrEqualToConstant(200);
    nameHeightLayout_ = nameTextField_->heightAnchor().constraintEqualToConstant(30);
    favLeadingConstraint_ = favButton_->leadingAnchor().constraintEqualToAnchor(nameTextField_->trailingAnchor(), 8);
    ns::LayoutConstraint::activateConstraints({
        nameCenterYConstraint_,
        nameWidthConstraint_,
        nameTextField_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->trailingAnchor(), 24),
        nameHeightLayout_,
        favButton_->widthAnchor().constraintEqualToConstant(20),
        favButton_->heightAnchor().constraintEqualToConstant(20),
        favButton_->centerYAnchor().constraintEqualToAnchor(nameTextField_->centerYAnchor()),
        favLeadingConstraint_,
    });
}

// Hangs the status below the name, so it moves with the name's offset. The 8-point gap here has to
// match name2SignTextSpace_, which the height and offset math uses.
void KLUserProfileFloatViewController::setupSignTextField()
{
    signWidthConstraint_ = signTextField_->widthAnchor().constraintEqualToConstant(220);
    signHeightLayout_ = signTextField_->heightAnchor().constraintEqualToConstant(30);
    ns::LayoutConstraint::activateConstraints({
        signWidthConstraint_,
        signTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField_->leadingAnchor()),
        signTextField_->topAnchor().constraintEqualToAnchor(nameTextField_->bottomAnchor(), 8),
        signHeightLayout_,
    });
}

// Places the presence icon and text relative to the name, so they follow when
// updateViewWhenShowData shifts it.
void KLUserProfileFloatViewController::setupOnlineStatusView()
{
    ns::LayoutConstraint::activateConstraints({
        onlineStatuView_->widthAnchor().constraintEqualToConstant(15),
        onlineStatuView_->heightAnchor().constraintEqualToConstant(15),
        onlineStatuView_->leadingAnchor().constraintEqualToAnchor(nameTextField_->leadingAnchor()),
        onlineStatuView_->centerYAnchor().constraintEqualToAnchor(onlineTextField_->centerYAnchor()),
        // The presence line sits above the name.
        onlineTextField_->bottomAnchor().constraintEqualToAnchor(nameTextField_->topAnchor(), -4),
        onlineTextField_->leadingAnchor().constraintEqualToAnchor(onlineStatuView_->trailingAnchor(), 2),
    });
}

// The row hangs from the bottom of the status text, so a taller name or status pushes it down; the
// extra card height makes up for that.
void KLUserProfileFloatViewController::setupToolButton()
{
    ns::View* root = view();
    ns::LayoutConstraint::activateConstraints({
        buttonsContainarView_->widthAnchor().constraintLessThanOrEqualToAnchor(root->widthAnchor()),
        buttonsContainarView_->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 25),
        buttonsContainarView_->topAnchor().constraintEqualToAnchor(signTextField_->bottomAnchor(), 24),
        buttonsContainarView_->heightAnchor().constraintEqualToConstant(32),
    });
}

// Pinned to both the button row and the card's bottom, the list takes whatever height is left
// between them.
void KLUserProfileFloatViewController::setupInfoTableview()
{
    ns::View* root = view();
    infoWidthConstraint_ = infoScrollView_->widthAnchor().constraintEqualToConstant(330);
    ns::LayoutConstraint::activateConstraints({
        infoScrollView_->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 24),
        infoScrollView_->topAnchor().constraintEqualToAnchor(buttonsContainarView_->bottomAnchor(), 15),
        infoScrollView_->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor(), -10),
        infoWidthConstraint_,
    });
}

// Remeasures the texts for the current user, then shifts the name so that the text block stays
// level with the avatar. A positive offset moves it down from the avatar's centre. With neither
// status nor presence shown, the name stays centred.
void KLUserProfileFloatViewController::updateViewWhenShowData()
{
    // The constraints are created in the setup methods; before those have run there is nothing to
    // update.
    if (!nameCenterYConstraint_)
        return;
    ns::View* root = view();
    // Settles pending layout first, because the text widths below are derived from the card's
    // current width.
    root->layoutSubtreeIfNeeded();
    const double width = root->frame().size.width;
    const double avatar = avatarSize().height;
    const double gap = name2SignTextSpace_;
    std::string name, status;
    bool bot = false;
    textsForUid(userId(), name, status, bot);
    // Rounded up to whole points, so that the last line is not cut off by a fraction.
    const double nameHeight =
        std::ceil(profileTextHeight(name, *ns::Font::boldSystemFont(24), width - (bot ? 210 : 176), 300));
    double statusHeight =
        status.empty() ? 0 : std::ceil(profileTextHeight(status, *ns::Font::systemFont(13), 220, 200));
    statusHeight = profileStatusHeight(statusHeight, nameHeight);
    nameHeightLayout_->setConstant(nameHeight);
    signHeightLayout_->setConstant(statusHeight);
    favLeadingConstraint_->setConstant(favLeadingGap());

    const bool statusShown = !signTextField_->isHidden();
    const bool presenceShown = !onlineStatuView_->isHidden();
    double offset = 0;
    if (statusShown && !presenceShown) {
        // A name taller than the avatar starts at the avatar's top. Otherwise it rises by as much
        // as the status would hang below the avatar, but not past the top: name 30 and status 32
        // overhang by 32 + 8 + 15 - 48 = 7, so the offset is -7.
        offset = nameHeight > avatar ? (nameHeight - avatar) / 2
                                     : -std::min(std::max(0.0, statusHeight + gap + nameHeight / 2 - avatar / 2),
                                                 (avatar - nameHeight) / 2);
    } else if (!statusShown && presenceShown) {
        // The 18 points are the room for the presence line above the name. A 70-point name moves
        // down 35 + 18 - 48 = 5 to keep that line at the avatar's top; a 30-point name gives -15
        // and stays centred.
        offset = nameHeight > avatar ? nameHeight / 2 + 18 - avatar / 2
                                     : std::max(0.0, nameHeight / 2 + 18 - avatar / 2);
    } else if (statusShown && presenceShown) {
        // When the whole block is taller than the avatar, its top is aligned with the avatar's top
        // and the rest runs out below.
        if (18 + nameHeight + gap + statusHeight > avatar) {
            offset = nameHeight / 2 + 18 - avatar / 2;
        } else {
            // k is the status overhang below the avatar, and t is how far the presence line would
            // stick out above it after rising by k. With name 30 and status 32, k is 7 and t is 15
            // + 7 + 18 - 48 = -8, so the offset is -7.
            const double k = std::max(0.0, statusHeight + gap + nameHeight / 2 - avatar / 2);
            const double t = nameHeight / 2 + k + 18 - avatar / 2;
            offset = t > 0 ? t : -k;
        }
    }
    nameCenterYConstraint_->setConstant(offset);
    updateViewWhenFrameChange();
}

// Adjusts widths only; the heights keep the values from the last updateViewWhenShowData. At a card
// width of 375 the name may take 199, or 165 for a robot, the status 220 and the list 349.
void KLUserProfileFloatViewController::updateViewWhenFrameChange()
{
    if (!nameWidthConstraint_)
        return;
    const double width = view()->frame().size.width;
    const bool bot = buddyAdapter() && buddyAdapter()->isRobot;
    const double nameWidth = std::min(200.0, width - (bot ? 210 : 176));
    const double signWidth = std::min(220.0, width - 144 - 2);
    nameWidthConstraint_->setConstant(nameWidth);
    signWidthConstraint_->setConstant(signWidth);
    // A wrapping field needs this width to work out its line breaks, so it has to follow the width
    // constraint.
    nameTextField_->setPreferredMaxLayoutWidth(nameWidth);
    signTextField_->setPreferredMaxLayoutWidth(signWidth);
    // Cards narrower than 346 keep a 320-point list.
    infoWidthConstraint_->setConstant(std::max(320.0, width - 24 - 2));
}

// --- KLUserProfileFloat ----------------------------------------------------------------------------

KLUserProfileFloat::~KLUserProfileFloat()
{
    cleanUp();
}

KLPopoverController* KLUserProfileFloat::popoverController()
{
    if (!popoverController_) {
        popoverController_ = ns::make<KLPopoverController>();
        popoverController_->setNeedShowArrow(false);
        popoverController_->setTheAccessibilityLabel(KXBundleHelper::localizedString(kAccessibilityKey));
    }
    return popoverController_.get();
}

// Makes the plain card on first use and gives it a chat action that also closes the popover. The
// action holds this object weakly, because this object owns the card that owns the action.
KLUserProfileFloatViewController* KLUserProfileFloat::profileFloatViewController()
{
    if (!profileFloatViewController_) {
        profileFloatViewController_ = ns::make<KLUserProfileFloatViewController>();
        profileFloatViewController_->initWithType(0);
        const ns::Weak<ns::Object> weak = weak_from_this();
        profileFloatViewController_->openChat = [weak](const std::string& userId) {
            KLPTUIApi::startChatByUserId(userId);
            if (auto self = std::static_pointer_cast<KLUserProfileFloat>(weak.lock()))
                self->closePopover();
        };
    }
    return profileFloatViewController_.get();
}

// Reads the field directly, so that merely asking does not create a popover.
bool KLUserProfileFloat::isPopoverVisible() const
{
    return popoverController_ && popoverController_->isVisible();
}

void KLUserProfileFloat::showUser(const std::string& uid, ns::View* positioningView)
{
    showUser(uid, positioningView, true);
}

void KLUserProfileFloat::showUser(const std::string& uid, ns::View* positioningView, bool autoClose)
{
    if (!positioningView || uid.empty())
        return;
    // An empty rectangle means the whole view is the target, and clears one left by an earlier
    // call.
    relativeRect_ = ns::Rect();
    if (autoClose) {
        schedule2ShowPopoverByUser(uid, positioningView);
        return;
    }
    // Opened on purpose: it stays until closed, so no check may close it.
    ns::cancelPerforms(this, kProfileFloatShowName);
    ns::cancelPerforms(this, kProfileFloatCloseName);
    preparePositioningView_ = ns::weakRef(positioningView);
    prepareUid_ = uid;
    showPopover();
}

// The rectangle is stored before scheduling. Even if the request turns out to be a repeat and is
// ignored, the pending show and the close checks use the new rectangle.
void KLUserProfileFloat::showUser(const std::string& uid, ns::View* positioningView, ns::Rect relativeRect)
{
    if (!positioningView || uid.empty())
        return;
    relativeRect_ = relativeRect;
    schedule2ShowPopoverByUser(uid, positioningView);
}

// Keeps one pending request, the latest, and shows it after kShowDelay if the pointer is still
// there.
void KLUserProfileFloat::schedule2ShowPopoverByUser(const std::string& uid, ns::View* positioningView)
{
    if (!positioningView || uid.empty()) {
        ns::cancelPerforms(this, kProfileFloatShowName);
        return;
    }
    // Repeated hover events for the same view and user must not restart the delay, or a moving
    // pointer would keep putting the card off.
    if (preparePositioningView() == positioningView && prepareUid_ == uid)
        return;
    if (isPopoverVisible() && this->positioningView() == positioningView && uid_ == uid)
        return;
    preparePositioningView_ = ns::weakRef(positioningView);
    prepareUid_ = uid;
    ns::cancelPerforms(this, kProfileFloatShowName);
    // Held weakly so that a pending call does not keep this object alive.
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kProfileFloatShowName, kShowDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLUserProfileFloat>(weak.lock()))
            self->try2ShowPopover();
    });
}

// Runs when the delay is over and tests where the pointer is now, not where it was when the
// request was made. Only this path starts the close checks, which is why a card opened with
// autoClose false stays up.
void KLUserProfileFloat::try2ShowPopover()
{
    auto protect = ns::protect(this);
    const ns::Point pointer = ns::Event::mouseLocation();
    ns::View* view = preparePositioningView();
    bool inside = false;
    if (view && view->window()) {
        const ns::Rect target = relativeRect_ != ns::Rect() ? relativeRect_ : ns::Rect({0, 0}, view->frame().size);
        inside = ns::pointInRect(pointer, view->convertRectToScreen(target));
    }
    if (!inside) {
        // Forgetting the request lets the next hover over the same view count as new rather than
        // as already pending.
        preparePositioningView_.reset();
        prepareUid_.clear();
        return;
    }
    showPopover();
    schedule2ClosePopover();
}

// Moves the pending request into the shown state and opens the popover without testing the
// pointer. It does nothing if the view has gone or no user is pending.
void KLUserProfileFloat::showPopover()
{
    // A strong reference keeps the anchor view alive for the rest of the call.
    ns::Ref<ns::View> view = preparePositioningView_.lock();
    const std::string uid = prepareUid_;
    preparePositioningView_.reset();
    prepareUid_.clear();
    if (!view || uid.empty())
        return;
    auto protect = ns::protect(this);
    positioningView_ = view;
    uid_ = uid;
    KLUserProfileFloatViewController* card = profileFloatViewController();
    // The frame comes first, so that layout done for the new user reads the right card width.
    card->view()->setFrame({{0, 0}, card->calContentSizeWithUid(uid)});
    card->setUserId(uid);
    KLPopoverController* popover = popoverController();
    popover->setContentViewController(profileFloatViewController_);
    // The anchor in the view's own coordinates: just right of the view, or
    // of the target rectangle inside it.
    const ns::Rect bounds = view->bounds();
    // An empty rectangle is used as the anchor, so the point alone decides the position. A view 40
    // wide puts x at 40 + 8 = 48; a target rectangle ending at 100 puts it at 100 + 16 = 116.
    ns::Point anchor;
    if (relativeRect_ == ns::Rect()) {
        anchor = {ns::maxX(bounds) + kCardGap, ns::minY(bounds)};
    } else {
        const double y = view->isFlipped() ? view->frame().size.height - relativeRect_.origin.y : relativeRect_.origin.y;
        anchor = {ns::maxX(relativeRect_) + kRelativeRectGap, y};
    }
    lastAnchorPoint_ = anchor;
    popover->showRelativeToRect(ns::Rect(anchor, {0, 0}), view.get(), ns::RectEdge::MinY,
                                KLPopoverController::kAlignStart);
    if (ns::Window* shown = popover->window()) {
        // The card's window reads as what it is.
        shown->setTitle(popover->theAccessibilityLabel());
        card->viewAppear(nullptr);
    }
}

// Plans a single check, replacing one already pending; try2ClosePopover plans the next for as long
// as the card should stay.
void KLUserProfileFloat::schedule2ClosePopover()
{
    ns::cancelPerforms(this, kProfileFloatCloseName);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kProfileFloatCloseName, kCloseCheckInterval, [weak] {
        if (auto self = std::static_pointer_cast<KLUserProfileFloat>(weak.lock()))
            self->try2ClosePopover();
    });
}

// The card stays while the pointer is over it or over its anchor. Otherwise, or when the anchor
// has left its window, it closes; if it is already closed, the chain of checks ends here.
void KLUserProfileFloat::try2ClosePopover()
{
    if (!isPopoverVisible())
        return;
    const ns::Point pointer = ns::Event::mouseLocation();
    ns::Window* card = popoverController_->window();
    if (card && ns::pointInRect(pointer, card->frame())) {
        schedule2ClosePopover();
        return;
    }
    ns::View* view = positioningView();
    if (view && view->window()) {
        ns::Rect target = relativeRect_;
        if (target == ns::Rect()) {
            // The anchor and the gap to the card.
            target = view->bounds();
            // Includes the 8-point gap, so that a pointer on its way from the view to the card
            // does not close it.
            target.size.width += kCardGap;
        }
        if (ns::pointInRect(pointer, view->convertRectToScreen(target))) {
            schedule2ClosePopover();
            return;
        }
    }
    closePopover();
}

// Cancels the close check but not a pending show, so a hover already waiting on another view can
// still open its card. The popover and the card are kept for reuse.
void KLUserProfileFloat::closePopover()
{
    ns::cancelPerforms(this, kProfileFloatCloseName);
    if (popoverController_)
        popoverController_->close();
    uid_.clear();
    positioningView_.reset();
}

// Cancels all delayed calls first, then closes the popover before letting go of it and its card.
// Repeated calls do no harm, and the accessors build new objects if used afterwards.
void KLUserProfileFloat::cleanUp()
{
    ns::cancelPerforms(this);
    if (popoverController_)
        popoverController_->close();
    popoverController_.reset();
    if (profileFloatViewController_)
        profileFloatViewController_->cleanUp();
    profileFloatViewController_.reset();
    positioningView_.reset();
    preparePositioningView_.reset();
    uid_.clear();
    prepareUid_.clear();
}

// --- KLSipUserProfileFloat -------------------------------------------------------------------------

ns::Ref<ns::View> KLSipUserProfileFloat::getSipUserProfileView(const std::string& uid)
{
    if (uid.empty())
        return nullptr;
    // This is the one card the object reuses, so a later call resizes and refills the view
    // returned earlier.
    KLUserProfileFloatViewController* card = profileFloatViewController();
    card->view()->setFrame({{0, 0}, card->calContentSizeWithUid(uid)});
    card->setUserId(uid);
    return card->viewRef();
}

// --- KLUserProfilePannelManager --------------------------------------------------------------------

KLUserProfilePannelManager::~KLUserProfilePannelManager()
{
    cleanUp();
}

// Type 1 already brings the close button and the chat action, so nothing more is set here.
KLUserProfileFloatViewController* KLUserProfilePannelManager::userProfilerFloatViewController()
{
    if (!userProfilerFloatViewController_) {
        userProfilerFloatViewController_ = ns::make<KLUserProfileFloatViewController>();
        userProfilerFloatViewController_->initWithType(1);
    }
    return userProfilerFloatViewController_.get();
}

void KLUserProfilePannelManager::showUserProfilePannelOnWindow(ns::Window* window, const std::string& userId)
{
    if (userId.empty())
        return;
    KLUserProfileFloatViewController* card = userProfilerFloatViewController();
    card->view()->setFrame({{0, 0}, card->calContentSizeWithUid(userId)});
    card->setUserId(userId);
    KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(window);
    // The main window is tried only when the caller gave no window, and only if it is already
    // loaded. A given window without a host shows nothing.
    if (!host && !window) {
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        host = KLInvisiblePlainWindow::hostWindow(main && main->isWindowLoaded() ? main->masterWindow() : nullptr);
    }
    if (!host)
        return;
    host->setAlertView(card->viewRef());
    // Comes after the card is set as alert view, because giving a button the focus needs the
    // card's window.
    card->viewAppear(nullptr);
}

// Tests the field rather than calling the accessor, which would create a card just to destroy it.
// The card is taken off its host first, while its view can still lead to the window.
void KLUserProfilePannelManager::cleanUp()
{
    if (!userProfilerFloatViewController_)
        return;
    userProfilerFloatViewController_->closeButtonAction(nullptr);
    userProfilerFloatViewController_->cleanUp();
    userProfilerFloatViewController_.reset();
}
