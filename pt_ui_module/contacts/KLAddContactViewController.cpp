/*
 * Runs the card for adding a contact by search: six pages in a tab view without tabs, laid over a
 * dimmed overlay. setup builds all pages at load time, and the show methods fill one and switch to
 * it through selectPage, the one place that changes pages. The overlay reports coming onto and
 * leaving a window, which starts and stops the timer behind the lock on adding. That lock, a date
 * in lockAddContactDate_, keeps the error line up and the Add button disabled until it runs out.
 * Delayed calls, button handlers and the timer reach the controller through weak references.
 */
#include "contacts/KLAddContactViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLSearchIDFormatter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLSheetButtons.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace kl_add_contact {

constexpr double kButtonWidth = 88;
constexpr double kButtonHeight = 32;
// Lets the delayed invitation page be cancelled by itself, where a plain ns::cancelPerforms(this)
// drops everything the controller has queued.
constexpr char kDelayedInvitationName[] = "showSendInvitationView";

ns::Ref<KLButton> confirmButton(const char* identifier, const std::string& title)
{
    return makeSheetConfirmButton(identifier, title, ns::Rect(0, 0, kButtonWidth, kButtonHeight));
}

ns::Ref<KLButton> cancelButton(const char* identifier, const std::string& title)
{
    return makeSheetCancelButton(identifier, title, ns::Rect(0, 0, kButtonWidth, kButtonHeight));
}

ns::Ref<ns::TextField> makeCentredLabel(const char* identifier, ns::Rect frame)
{
    auto label = ns::TextField::wrappingLabelWithString("");
    label->setIdentifier(identifier);
    label->setFrame(frame);
    label->setAlignment(ns::TextAlignment::Center);
    return label;
}

ns::Dict centredAttributes(ns::Ref<ns::Font> font, uint32_t color)
{
    // Attributed text brings its own paragraph style, so centring is set here as well as on the
    // label itself.
    auto centred = ns::ParagraphStyle::defaultStyle();
    centred->alignment = ns::TextAlignment::Center;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(std::move(font));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(color));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(centred);
    return attributes;
}

// A page of the tab view: a plain view of the card's size.
ns::Ref<ns::View> makePage(const char* identifier)
{
    auto page = ns::make<ns::View>(ns::Rect(0, 0, KLAddContactViewController::kViewWidth,
                                            KLAddContactViewController::kViewHeight));
    page->setIdentifier(identifier);
    return page;
}

// The match's picture at the top of a page, without presence.
ns::Ref<KLIMAvatarView> makePageAvatar(const char* identifier)
{
    const double width = KLAddContactViewController::kViewWidth;
    const double height = KLAddContactViewController::kViewHeight;
    // Centred, with its top 32 points below the page's top. The labels under it repeat the 32 and
    // the 70 in their own frames, so a change here must be made there too.
    auto avatar = ns::make<KLIMAvatarView>(ns::Rect((width - 70) / 2, height - 32 - 70, 70, 70));
    avatar->setIdentifier(identifier);
    avatar->setRadius(20);
    avatar->setNeedShowPresence(false);
    return avatar;
}

// The overlay the main window shows: dimmed, with the card in its middle,
// telling the controller when it comes onto a window and leaves it.
class KLAddContactOverlayView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    // Told true on arrival and false on departure. The controller's cleanUp clears it, as the
    // overlay can outlive the controller.
    std::function<void(bool onWindow)> windowChanged;

    void viewWillMoveToWindow(ns::Window* newWindow) override
    {
        KLBaseView::viewWillMoveToWindow(newWindow);
        // During this call window() still returns the old window. Null to a window therefore means
        // appearing and a window to null means leaving; a move from one window straight to another
        // reports neither.
        if (newWindow && !window() && windowChanged)
            windowChanged(true);
        else if (!newWindow && window() && windowChanged)
            windowChanged(false);
    }
    std::string className() const override { return "KLAddContactOverlayView"; }
};

} // namespace kl_add_contact


KLAddContactViewController::KLAddContactViewController()
{
    pttrace::record("new KLAddContactViewController");
}

KLAddContactViewController::~KLAddContactViewController()
{
    // Covers a controller that nobody cleaned up. After an earlier clean-up the control pointers
    // are null and are skipped.
    cleanUp();
    pttrace::record("delete KLAddContactViewController");
}

// --- View ----------------------------------------------------------------------------------------

ns::Ref<ns::View> KLAddContactViewController::loadView()
{
    // The overlay is 40 points larger each way than the card, which setup puts at (20, 20), so the
    // margins are equal.
    auto overlay = ns::make<kl_add_contact::KLAddContactOverlayView>(ns::Rect(0, 0, kViewWidth + 40, kViewHeight + 40));
    overlay->setIdentifier("addContactSheet");
    overlay->setBackgroundColor(ns::Color::rgb(0, 0, 0, 0.3));
    // The controller holds the overlay through its view, and the overlay holds this callback; a
    // strong reference would close the circle and neither would be freed.
    ns::Weak<ns::Object> weak = weak_from_this();
    overlay->windowChanged = [weak](bool onWindow) {
        auto self = std::static_pointer_cast<KLAddContactViewController>(weak.lock());
        if (self && onWindow)
            self->viewWillAppear();
        else if (self)
            self->viewWillDisappear();
    };
    // Set before viewDidLoad, because setup adds the card to view().
    setView(overlay);
    viewDidLoad();
    return overlay;
}

void KLAddContactViewController::viewDidLoad()
{
    setup();
    registerNotification();
}

void KLAddContactViewController::setup()
{
    auto card = ns::make<KLBaseView>(ns::Rect(20, 20, kViewWidth, kViewHeight));
    card->setIdentifier("addContactCard");
    card->setBackgroundColor(ns::Color::white());
    card->setCornerRadius(8);
    // All four margins give way and the size doesn't, so the card stays in the middle when the
    // overlay is stretched over the main window.
    card->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                              ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    view()->addSubview(card);
    cardView_ = card;

    tabView_ = ns::make<ns::TabView>(ns::Rect(0, 0, kViewWidth, kViewHeight));
    tabView_->setIdentifier("addContactTabView");
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    card->addSubview(tabView_);
    // The identifiers are the keys selectPage uses later. All pages are made now, so the show
    // methods can fill a page's controls before that page is selected.
    const std::pair<const char*, ns::Ref<ns::View>> pages[] = {
        {kAddContactPage, makeAddContactPage()}, {kLoadingPage, makeLoadingPage()},
        {kContactExistPage, makeContactExistPage()}, {kSendInvitePage, makeSendInvitePage()},
        {kRestrictPage, makeRestrictPage()}, {kConfirmPage, makeConfirmPage()},
    };
    for (const auto& [identifier, page] : pages) {
        auto item = ns::make<ns::TabViewItem>(ns::Value(std::string(identifier)));
        item->setView(page);
        tabView_->addTabViewItem(item);
    }
    selectPage(kAddContactPage);
}

namespace {

// Wraps a member function as a button handler. The weak reference must come from an object of type
// Controller, since the cast is unchecked. Once the controller is gone a click does nothing, and
// while the action runs the locked reference keeps the controller alive.
template <typename Controller>
std::function<void(ns::Object*)> addContactAction(const ns::Weak<ns::Object>& weak,
                                                  void (Controller::*action)(ns::Object*))
{
    return [weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<Controller>(weak.lock()))
            (self.get()->*action)(sender);
    };
}

} // namespace

ns::Ref<ns::View> KLAddContactViewController::makeAddContactPage()
{
    auto page = kl_add_contact::makePage(kAddContactPage);
    const ns::Weak<ns::Object> weak = weak_from_this();

    auto title = ns::TextField::labelWithString(KXBundleHelper::localizedString(kTitleKey));
    title->setIdentifier("addContactTitle");
    title->setFont(ns::Font::boldSystemFont(24));
    title->setTextColor(NSColorFromHex(0x232333));
    title->sizeToFit();
    const double titleHeight = title->frame().size.height;
    title->setFrameOrigin(ns::Point(32, kViewHeight - 48 - titleHeight));
    page->addSubview(title);

    // Positions are counted down from the top, starting with the measured title height. With a
    // title 30 high in a page of height H, the title sits at H - 78, the field runs from H - 102
    // down to H - 142, and the error line takes H - 150 to H - 184, 8 points below the field.
    const double fieldTop = kViewHeight - 48 - titleHeight - 24;
    addContactTextField_ = KLTextField::createActiveBuleInputTextField(ns::Rect(32, fieldTop - 40, kViewWidth - 64, 40));
    addContactTextField_->setIdentifier("addContactTextField");
    addContactTextField_->setFont(ns::Font::systemFont(22));
    ns::Dict placeholder;
    placeholder[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(22));
    placeholder[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    addContactTextField_->setPlaceholderAttributedString(
        ns::AttributedString::create(KXBundleHelper::localizedString(kPlaceholderKey), placeholder));
    addContactTextField_->setAccessibilityLabel(KXBundleHelper::localizedString(kPlaceholderKey));
    addContactTextField_->setFormatter(ns::make<KLSearchIDFormatter>());
    // Brings typing to controlTextDidChange, and Return and Escape to
    // controlTextViewDoCommandBySelector. cleanUp takes the delegate away again.
    addContactTextField_->setDelegate(this);
    page->addSubview(addContactTextField_);

    addContactErrorTip_ = ns::TextField::wrappingLabelWithString("");
    addContactErrorTip_->setIdentifier("addContactErrorTip");
    addContactErrorTip_->setFont(ns::Font::systemFont(13));
    addContactErrorTip_->setTextColor(NSColorFromHex(0xE02828));
    addContactErrorTip_->setFrame(ns::Rect(32, fieldTop - 40 - 8 - 34, kViewWidth - 64, 34));
    addContactErrorTip_->setHidden(true);
    page->addSubview(addContactErrorTip_);

    addContactAddButton_ = kl_add_contact::confirmButton("addContactAddButton", KXBundleHelper::localizedString(kAddKey));
    addContactAddButton_->setFrameOrigin(ns::Point(kViewWidth - 24 - kl_add_contact::kButtonWidth, 15));
    // Starts disabled because the field is empty. The Return key looks at this same state, so
    // disabling the button blocks both ways of adding.
    addContactAddButton_->setEnabled(false);
    addContactAddButton_->setActionHandler(addContactAction(weak, &KLAddContactViewController::addContactButtonClick));
    page->addSubview(addContactAddButton_);

    addContactCancelButton_ =
        kl_add_contact::cancelButton("addContactCancelButton", KXBundleHelper::localizedString(kCancelKey));
    // Counted from the right edge: 24 for the margin, two widths of 88 and a gap of 16, so Cancel
    // starts 216 points from the edge and ends 16 before Add, which starts at 112.
    addContactCancelButton_->setFrameOrigin(ns::Point(kViewWidth - 24 - 2 * kl_add_contact::kButtonWidth - 16, 15));
    addContactCancelButton_->setActionHandler(addContactAction(weak, &KLAddContactViewController::cancleButtonClick));
    page->addSubview(addContactCancelButton_);

    copyInvitationButton_ = ns::make<KLButton>(ns::Rect(32, 15, 10, kl_add_contact::kButtonHeight));
    copyInvitationButton_->setIdentifier("copyInvitationButton");
    copyInvitationButton_->setButtonStyle(1);
    copyInvitationButton_->setFont(ns::Font::systemFont(14));
    copyInvitationButton_->setTitle(KXBundleHelper::localizedString(kCopyInvitationKey));
    copyInvitationButton_->setBackgroundColor(ns::Color::clear());
    copyInvitationButton_->setNormalBackgroundColor(ns::Color::clear());
    copyInvitationButton_->setTitleColor(NSColorFromHex(0x747487));
    copyInvitationButton_->setPressTitleColor(NSColorFromHexWithAlpha(0x747487, 0.8));
    // Used for the width only; the frame set below puts the height back to that of the other
    // buttons. The limit is read from the Cancel button's frame, so that button has to be placed
    // first.
    copyInvitationButton_->sizeToFit();
    // The cancel button keeps at least 10 points to its right.
    const double copyWidth = std::min(copyInvitationButton_->frame().size.width,
                                      addContactCancelButton_->frame().origin.x - 10 - 32);
    copyInvitationButton_->setFrame(ns::Rect(32, 15, copyWidth, kl_add_contact::kButtonHeight));
    copyInvitationButton_->setActionHandler(
        addContactAction(weak, &KLAddContactViewController::copyInvitationButtonClick));
    page->addSubview(copyInvitationButton_);
    return page;
}

ns::Ref<ns::View> KLAddContactViewController::makeLoadingPage()
{
    auto page = kl_add_contact::makePage(kLoadingPage);
    // Raised 16 points above the exact middle, towards the space left free by the Cancel button at
    // the bottom.
    progress_ = ns::make<ns::ProgressIndicator>(ns::Rect((kViewWidth - 32) / 2, (kViewHeight - 32) / 2 + 16, 32, 32));
    progress_->setIdentifier("addContactProgress");
    progress_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    progress_->setIndeterminate(true);
    // Stopping the animation is thereby enough to make the spinner disappear; stopLoading doesn't
    // hide it separately.
    progress_->setDisplayedWhenStopped(false);
    page->addSubview(progress_);
    auto cancel = kl_add_contact::cancelButton("loadingCancelButton", KXBundleHelper::localizedString(kCancelKey));
    cancel->setFrameOrigin(ns::Point((kViewWidth - kl_add_contact::kButtonWidth) / 2, 24));
    cancel->setActionHandler(addContactAction(weak_from_this(), &KLAddContactViewController::cancelLoadingButtonClick));
    page->addSubview(cancel);
    return page;
}

ns::Ref<ns::View> KLAddContactViewController::makeContactExistPage()
{
    auto page = kl_add_contact::makePage(kContactExistPage);
    existContactAvatar_ = kl_add_contact::makePageAvatar("existContactAvatar");
    page->addSubview(existContactAvatar_);
    existContactInfoTextField_ =
        kl_add_contact::makeCentredLabel("existContactInfoTextField", ns::Rect((kViewWidth - 350) / 2, kViewHeight - 32 - 70 - 24 - 40, 350, 40));
    // Lets the user select and copy the contact's details.
    existContactInfoTextField_->setSelectable(true);
    page->addSubview(existContactInfoTextField_);
    existContactStartButton_ =
        kl_add_contact::confirmButton("existContactStartButton", KXBundleHelper::localizedString(kStartChatKey));
    existContactStartButton_->setFrame(ns::Rect((kViewWidth - 120) / 2, 24, 120, kl_add_contact::kButtonHeight));
    existContactStartButton_->setActionHandler(
        addContactAction(weak_from_this(), &KLAddContactViewController::startChatButtonClick));
    page->addSubview(existContactStartButton_);
    return page;
}

ns::Ref<ns::View> KLAddContactViewController::makeSendInvitePage()
{
    auto page = kl_add_contact::makePage(kSendInvitePage);
    auto image = ns::ImageView::imageViewWithImage(ns::Image::named(kSendInvitationImage));
    image->setIdentifier("sendInvitationImage");
    image->setFrame(ns::Rect((kViewWidth - 70) / 2, kViewHeight - 48 - 52, 70, 52));
    page->addSubview(image);
    sendInvitationTextField_ =
        kl_add_contact::makeCentredLabel("sendInvitationTextField", ns::Rect(20, kViewHeight - 126 - 40, kViewWidth - 40, 40));
    page->addSubview(sendInvitationTextField_);
    auto ok = kl_add_contact::confirmButton("sendInvitationOKButton", KXBundleHelper::localizedString(kOKKey));
    ok->sizeToFit();
    // Wide enough for a longer translation, but no narrower than the usual button: a fitted width
    // of 20 gives 80 and so 88, while 40 gives 100.
    const double width = std::max(kl_add_contact::kButtonWidth, ok->frame().size.width + 60);
    ok->setFrame(ns::Rect((kViewWidth - width) / 2, 24, width, kl_add_contact::kButtonHeight));
    ok->setActionHandler(addContactAction(weak_from_this(), &KLAddContactViewController::okButtonClick));
    page->addSubview(ok);
    return page;
}

ns::Ref<ns::View> KLAddContactViewController::makeRestrictPage()
{
    auto page = kl_add_contact::makePage(kRestrictPage);
    // 83 points are split between the two sides, 41.5 each; the decimal point in 83.0 keeps the
    // half that an integer division would lose.
    restrictTitleTextField_ =
        kl_add_contact::makeCentredLabel("restrictTitleTextField", ns::Rect(83.0 / 2, kViewHeight - 48 - 40, kViewWidth - 83, 40));
    restrictTitleTextField_->setFont(ns::Font::boldSystemFont(16));
    restrictTitleTextField_->setTextColor(NSColorFromHex(0x232333));
    restrictTitleTextField_->setStringValue(KXBundleHelper::localizedString(kCannotAddKey));
    page->addSubview(restrictTitleTextField_);
    restrictEmailTextField_ =
        kl_add_contact::makeCentredLabel("restrictEmailTextField", ns::Rect(20, kViewHeight - 48 - 40 - 32 - 20, kViewWidth - 40, 20));
    restrictEmailTextField_->setFont(ns::Font::systemFont(13));
    restrictEmailTextField_->setTextColor(NSColorFromHex(0x747487));
    page->addSubview(restrictEmailTextField_);
    auto back = kl_add_contact::cancelButton("restrictBackButton", KXBundleHelper::localizedString(kBackKey));
    back->setFrameOrigin(ns::Point((kViewWidth - kl_add_contact::kButtonWidth) / 2, 24));
    back->setActionHandler(addContactAction(weak_from_this(), &KLAddContactViewController::backButtonClick));
    page->addSubview(back);
    return page;
}

ns::Ref<ns::View> KLAddContactViewController::makeConfirmPage()
{
    auto page = kl_add_contact::makePage(kConfirmPage);
    confirmAvatar_ = kl_add_contact::makePageAvatar("confirmAvatar");
    page->addSubview(confirmAvatar_);
    // Shares the top of the page with the avatar. showConfirmView shows one and hides the other,
    // depending on whether it asks about an invitation or a known user.
    confirmInviteImage_ = ns::ImageView::imageViewWithImage(ns::Image::named(kSendInvitationImage));
    confirmInviteImage_->setIdentifier("confirmInviteImage");
    confirmInviteImage_->setFrame(ns::Rect((kViewWidth - 70) / 2, kViewHeight - 48 - 52, 70, 52));
    page->addSubview(confirmInviteImage_);
    confirmInfoTextField_ =
        kl_add_contact::makeCentredLabel("confirmInfoTextField", ns::Rect(40, kViewHeight - 32 - 70 - 16 - 54, kViewWidth - 80, 54));
    page->addSubview(confirmInfoTextField_);
    auto cancel = kl_add_contact::cancelButton("confirmCancelButton", KXBundleHelper::localizedString(kCancelKey));
    cancel->setFrameOrigin(ns::Point(kViewWidth / 2 - 8 - kl_add_contact::kButtonWidth, 24));
    cancel->setActionHandler(addContactAction(weak_from_this(), &KLAddContactViewController::cancelConfirmButtonClick));
    page->addSubview(cancel);
    // The title is provisional: showConfirmView sets it to Invite or Add each time the page is
    // shown.
    confirmButton_ = kl_add_contact::confirmButton("confirmButton", KXBundleHelper::localizedString(kAddKey));
    confirmButton_->setFrameOrigin(ns::Point(kViewWidth / 2 + 8, 24));
    confirmButton_->setActionHandler(addContactAction(weak_from_this(), &KLAddContactViewController::confirmButtonClick));
    page->addSubview(confirmButton_);
    return page;
}

// --- Opening and closing -------------------------------------------------------------------------

void KLAddContactViewController::viewWillAppear()
{
    auto protect = ns::protect(this);
    // The order matters. The page is reset first; then checkTimeoutCallback brings back the lock's
    // error line and timer, or ends a lock that ran out while the card was away; an address kept
    // from before is put in the field last.
    showAddContactView();
    checkTimeoutCallback();
    if (!addContactEmail_.empty() && addContactTextField_) {
        addContactTextField_->setStringValue(addContactEmail_);
        // Called by hand, because controlTextDidChange answers to the user's typing and not to
        // text set by the program.
        checkStatusWhenInputChange();
    }
}

void KLAddContactViewController::viewWillDisappear()
{
    // Only the timer stops. The lock's date stays, so the time goes on counting, and the next
    // viewWillAppear picks it up.
    stopTimeoutCheck();
}

void KLAddContactViewController::dismiss()
{
    auto protect = ns::protect(this);
    hideAddContactError();
    // Has to follow hideAddContactError, which enables the button, while the field is about to be
    // emptied. During a lock that call returns early and the error line stays.
    if (addContactAddButton_)
        addContactAddButton_->setEnabled(false);
    if (addContactTextField_)
        addContactTextField_->setStringValue("");
    addContactEmail_.clear();
    existBuddyId_.clear();
    addContactId_.clear();
    pendingAction_ = PendingAction::None;
    pendingJid_.clear();
    // A request still waiting for its result no longer ends in an error line.
    ns::cancelPerforms(this);
    if (isViewLoaded()) {
        KLInvisiblePlainWindow::dismissAlertView(view());
    }
    // Leaves the first page selected, so the card doesn't open next time on an old result.
    showAddContactView();
}

void KLAddContactViewController::cleanUp()
{
    // First everything that could call back is cut off: delayed calls, timer, notifications,
    // button handlers, the field's delegate and the overlay's callback. The controls are released
    // only after that, so nothing arrives while the object is half taken apart.
    ns::cancelPerforms(this);
    stopTimeoutCheck();
    unRegisterNotification();
    // These are the buttons kept as members. The others, such as those on the loading and restrict
    // pages, have handlers with a weak reference and do nothing once the controller is gone.
    for (KLButton* button : {addContactAddButton_.get(), addContactCancelButton_.get(), copyInvitationButton_.get(),
                             existContactStartButton_.get(), confirmButton_.get()}) {
        if (button)
            button->setActionHandler({});
    }
    if (addContactTextField_)
        addContactTextField_->setDelegate(nullptr);
    if (progress_)
        progress_->stopAnimation();
    // The superview may keep the overlay longer than this controller lives, and its removal would
    // otherwise still be reported.
    if (auto* overlay = isViewLoaded() ? dynamic_cast<kl_add_contact::KLAddContactOverlayView*>(view()) : nullptr)
        overlay->windowChanged = nullptr;
    addContactTextField_.reset();
    addContactErrorTip_.reset();
    addContactAddButton_.reset();
    addContactCancelButton_.reset();
    copyInvitationButton_.reset();
    tabView_.reset();
    existContactInfoTextField_.reset();
    existContactAvatar_.reset();
    existContactStartButton_.reset();
    progress_.reset();
    sendInvitationTextField_.reset();
    restrictTitleTextField_.reset();
    restrictEmailTextField_.reset();
    confirmInfoTextField_.reset();
    confirmAvatar_.reset();
    confirmInviteImage_.reset();
    confirmButton_.reset();
    cardView_.reset();
    KLBaseViewController::cleanUp();
}

// --- Pages ---------------------------------------------------------------------------------------

void KLAddContactViewController::selectPage(const char* identifier)
{
    // What waited for the user's yes is dropped once its page is left: a
    // later search or error must not leave it for the Confirm button to send.
    if (std::string_view(identifier) != kConfirmPage) {
        pendingAction_ = PendingAction::None;
        pendingJid_.clear();
    }
    // Before loading and after cleanUp there is no tab view, and the call then does nothing more
    // than drop the pending action.
    if (tabView_)
        tabView_->selectTabViewItemWithIdentifier(ns::Value(std::string(identifier)));
}

std::string KLAddContactViewController::selectedPage() const
{
    ns::TabViewItem* item = tabView_ ? tabView_->selectedTabViewItem() : nullptr;
    return item ? item->identifier().toString() : std::string();
}

void KLAddContactViewController::showAddContactView()
{
    stopLoading();
    // Returning to the first page gives up the current attempt: its id is forgotten and the
    // delayed invitation page is cancelled, which would otherwise replace this page a moment
    // later.
    addContactId_.clear();
    cancelDelayShowSendInvitationView();
    selectPage(kAddContactPage);
}

void KLAddContactViewController::showLoadingView()
{
    if (progress_)
        progress_->startAnimation();
    selectPage(kLoadingPage);
}

void KLAddContactViewController::stopLoading()
{
    if (progress_)
        progress_->stopAnimation();
}

void KLAddContactViewController::showExistContactView()
{
    stopLoading();
    selectPage(kContactExistPage);
}

void KLAddContactViewController::delayShowSendInvitationView()
{
    // Leaves at most one pending call and starts the delay anew with each request.
    cancelDelayShowSendInvitationView();
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kl_add_contact::kDelayedInvitationName, kInvitationDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLAddContactViewController>(weak.lock()))
            self->showSendInvitationView();
    });
}

void KLAddContactViewController::cancelDelayShowSendInvitationView()
{
    ns::cancelPerforms(this, kl_add_contact::kDelayedInvitationName);
}

void KLAddContactViewController::showSendInvitationView()
{
    // There is no address to name on the page, for instance when nothing has been searched yet, so
    // the card goes back to the start.
    if (currentSearchEmail_.empty()) {
        showAddContactView();
        return;
    }
    stopLoading();
    // When this is reached directly and not through the delay, a call still queued would show the
    // page and speak its text a second time.
    cancelDelayShowSendInvitationView();
    selectPage(kSendInvitePage);
    if (!sendInvitationTextField_)
        return;
    auto text = ns::AttributedString::create(KXBundleHelper::localizedString(kSendInvitationKey) + "\n",
                                             kl_add_contact::centredAttributes(ns::Font::systemFont(13), 0x232333));
    text->append(*ns::AttributedString::create(currentSearchEmail_,
                                               kl_add_contact::centredAttributes(ns::Font::boldSystemFont(13), 0x232333)));
    sendInvitationTextField_->setAttributedStringValue(text);
    KLSpeecher::speakString(text->string());
}

void KLAddContactViewController::showRestrictView()
{
    stopLoading();
    cancelDelayShowSendInvitationView();
    selectPage(kRestrictPage);
    if (restrictEmailTextField_)
        restrictEmailTextField_->setStringValue(currentSearchEmail_);
    // The title was set once when the page was built and is read back here, so the spoken words
    // match the visible ones: first the address searched for, then the title.
    const std::string title = restrictTitleTextField_ ? restrictTitleTextField_->stringValue() : std::string();
    KLSpeecher::speakString(ns::str::formatv("%@ %@", currentSearchEmail_, title));
}

void KLAddContactViewController::showConfirmView(PendingAction action, const std::string& jid)
{
    if (action == PendingAction::None)
        return;
    stopLoading();
    // The user is now being asked a question, and the delayed invitation page must not take its
    // place.
    cancelDelayShowSendInvitationView();
    pendingAction_ = action;
    // An invitation is about the address in currentSearchEmail_ and has no jid; a leftover one
    // passed by the caller is dropped here.
    pendingJid_ = action == PendingAction::EmailInvite ? std::string() : jid;
    const bool invite = action == PendingAction::EmailInvite;
    ns::Ref<ns::AttributedString> text;
    if (invite) {
        text = ns::AttributedString::create(KXBundleHelper::localizedString(kConfirmInviteKey) + "\n",
                                            kl_add_contact::centredAttributes(ns::Font::systemFont(13), 0x3A3C3E));
        text->append(*ns::AttributedString::create(currentSearchEmail_,
                                                   kl_add_contact::centredAttributes(ns::Font::boldSystemFont(13), 0x3A3C3E)));
    } else {
        KLUserModule* users = KLUserModule::shareInstance();
        // Without a user module, or for an unknown jid, the buddy is null; the text then has no
        // email line, and the avatar is still given the jid.
        const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
        text = ns::AttributedString::create(KXBundleHelper::localizedString(kConfirmAddKey) + "\n",
                                            kl_add_contact::centredAttributes(ns::Font::systemFont(13), 0x3A3C3E));
        text->append(*ns::AttributedString::create(displayNameOfBuddy(buddy.get()),
                                                   kl_add_contact::centredAttributes(ns::Font::boldSystemFont(13), 0x3A3C3E)));
        const std::string email = buddy ? buddy->m_email : std::string();
        if (!email.empty())
            text->append(*ns::AttributedString::create(
                "\n" + email, kl_add_contact::centredAttributes(ns::Font::systemFont(13), 0x747487)));
        if (confirmAvatar_) {
            confirmAvatar_->setJid(jid);
            confirmAvatar_->setImage(KLNewCommonAPI::getUserAvatarByBuddyInfo(buddy.get()));
            confirmAvatar_->setNeedsDisplay(true);
        }
    }
    // Exactly one of the two pictures is visible, whatever an earlier question left showing.
    if (confirmAvatar_)
        confirmAvatar_->setHidden(invite);
    if (confirmInviteImage_)
        confirmInviteImage_->setHidden(!invite);
    if (confirmInfoTextField_)
        confirmInfoTextField_->setAttributedStringValue(text);
    if (confirmButton_)
        confirmButton_->setTitle(KXBundleHelper::localizedString(invite ? kInviteKey : kAddKey));
    // Selected after its controls are filled, so the page doesn't appear with the previous
    // question's text.
    selectPage(kConfirmPage);
    KLSpeecher::speakString(text->string());
}

// --- Error line and lock -------------------------------------------------------------------------

int64_t KLAddContactViewController::lockElapsedSeconds() const
{
    if (!lockAddContactDate_)
        return 0;
    // Rounded down to whole seconds, so 59.9 counts as 59. If the clock has been set back the
    // result is negative, which isLockRunning still takes as a running lock.
    return static_cast<int64_t>(std::floor(ns::Date::now().timeIntervalSinceDate(*lockAddContactDate_)));
}

bool KLAddContactViewController::isLockRunning() const
{
    return lockAddContactDate_ && lockElapsedSeconds() < kLockSeconds;
}

// Both colours are set so that the border matches the state whether or not the field is being
// edited; the error state passes the same red twice.
void KLAddContactViewController::setFieldBorderColor(uint32_t color, uint32_t activeColor)
{
    if (!addContactTextField_)
        return;
    addContactTextField_->setBorderColor(NSColorFromHex(color));
    addContactTextField_->setActiveBorderColor(NSColorFromHex(activeColor));
    addContactTextField_->setNeedsDisplay(true);
}

void KLAddContactViewController::showAddContactError(const std::optional<std::string>& text)
{
    auto protect = ns::protect(this);
    // Errors belong to the first page, so whatever page was open is left, along with its spinner
    // and pending action.
    showAddContactView();
    if (!addContactErrorTip_)
        return;
    // Without a text the label keeps its old one. checkTimeoutCallback uses this when it only
    // wants the remaining minutes refreshed.
    if (text)
        addContactErrorTip_->setStringValue(*text);
    // While the lock lasts, its message replaces the text just set. The minutes are rounded down
    // but don't fall below 1: with 150 seconds left it says 2, with 40 left it says 1.
    if (lockAddContactDate_) {
        const int64_t elapsed = lockElapsedSeconds();
        if (elapsed <= static_cast<int64_t>(kLockSeconds)) {
            const int64_t minutes = std::max<int64_t>(1, (static_cast<int64_t>(kLockSeconds) - elapsed) / 60);
            addContactErrorTip_->setStringValue(
                ns::str::formatv(KXBundleHelper::localizedString(kTryAgainKey), minutes));
        } else {
            // The lock has run out, so the date is forgotten and the text given by the caller
            // stays.
            lockAddContactDate_.reset();
        }
    }
    addContactErrorTip_->setHidden(false);
    setFieldBorderColor(0xE02828, 0xE02828);
    if (addContactAddButton_)
        addContactAddButton_->setEnabled(false);
    KLSpeecher::speakString(addContactErrorTip_->stringValue());
}

void KLAddContactViewController::hideAddContactError()
{
    // A running lock can't be cleared from here, so typing or dismissing leaves the error line up
    // and the Add button disabled.
    if (isLockRunning())
        return;
    if (addContactErrorTip_)
        addContactErrorTip_->setHidden(true);
    setFieldBorderColor(0xBABACC, 0x0E71EB);
    if (addContactAddButton_)
        addContactAddButton_->setEnabled(true);
}

void KLAddContactViewController::startTimeoutCheck()
{
    // checkTimeoutCallback calls this on each tick of a running lock; a valid timer is kept, so
    // they don't pile up.
    if (checkTimeoutTimer_ && checkTimeoutTimer_->isValid())
        return;
    ns::Weak<ns::Object> weak = weak_from_this();
    checkTimeoutTimer_ = ns::Timer::scheduledTimer(kLockCheckInterval, true, this, [weak](ns::Timer&) {
        if (auto self = std::static_pointer_cast<KLAddContactViewController>(weak.lock()))
            self->checkTimeoutCallback();
    });
}

void KLAddContactViewController::stopTimeoutCheck()
{
    // The member is emptied before the timer is invalidated, and the local reference keeps the
    // timer alive to the end of the call, which matters when its own tick leads here.
    if (auto timer = std::move(checkTimeoutTimer_))
        timer->invalidate();
}

void KLAddContactViewController::checkTimeoutCallback()
{
    // Serves as the timer's tick and as the check in viewWillAppear. While the lock runs, each
    // pass goes through showAddContactError, which selects the first page, renews the minutes and
    // speaks them.
    if (isLockRunning()) {
        startTimeoutCheck();
        showAddContactError(std::nullopt);
        return;
    }
    stopTimeoutCheck();
    // Only the end of a lock clears the error line. Without a date, an ordinary error on show is
    // left alone.
    if (lockAddContactDate_) {
        lockAddContactDate_.reset();
        hideAddContactError();
    }
}

// --- Buttons -------------------------------------------------------------------------------------

void KLAddContactViewController::cancleButtonClick(ns::Object*)
{
    dismiss();
}

void KLAddContactViewController::okButtonClick(ns::Object*)
{
    dismiss();
}

void KLAddContactViewController::backButtonClick(ns::Object*)
{
    // Unlike dismiss, this keeps the text in the field, so the user can correct the address and
    // try again.
    showAddContactView();
}

void KLAddContactViewController::copyInvitationButtonClick(ns::Object*)
{
    copyToPasteboard();
}

bool KLAddContactViewController::copyToPasteboard()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string invitation = messenger ? messenger->getAddBuddyEmail() : std::string();
    // Checked before the pasteboard is cleared, so the user's copied content survives when there
    // is no invitation to copy.
    if (invitation.empty())
        return false;
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(invitation, ns::PasteboardTypeString);
    KLSpeecher::speakString(KXBundleHelper::localizedString(kInvitationCopiedKey));
    return true;
}

void KLAddContactViewController::startChatButtonClick(ns::Object*)
{
    auto protect = ns::protect(this);
    // Copied because dismiss clears existBuddyId_; the id handed to the calls below then doesn't
    // depend on the member.
    const std::string jid = existBuddyId_;
    // With chat turned off, the contact's details are opened in place of a conversation.
    if (KLNewCommonAPI::chatDisable())
        KLPTUIApi::openContactDetailByUserId(jid);
    else
        KLPTUIApi::startChatByUserId(jid);
    dismiss();
}

void KLAddContactViewController::cancelLoadingButtonClick(ns::Object*)
{
    // The search is cancelled by the key it was started with, so currentSearchEmail_ must still
    // hold that key here.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->cancleSearchBuddyByKey(currentSearchEmail_);
    isSearchingByKey_ = false;
    // A contact request's result may still come: it no longer moves the page.
    ns::cancelPerforms(this);
    showAddContactView();
}

void KLAddContactViewController::cancelConfirmButtonClick(ns::Object*)
{
    pendingAction_ = PendingAction::None;
    pendingJid_.clear();
    showAddContactView();
}

// --- Field delegate ------------------------------------------------------------------------------

void KLAddContactViewController::controlTextDidChange(const ns::Notification&)
{
    // Runs on each edit, so the state of the button and the error line follows what is in the
    // field.
    checkStatusWhenInputChange();
}

bool KLAddContactViewController::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                                    const std::string& selector)
{
    // Commands from other controls are declined, which leaves them to their normal handling.
    if (!addContactTextField_ || control != addContactTextField_.get())
        return false;
    // Both dismissing and adding call out and may drop the last outside reference to the
    // controller.
    auto protect = ns::protect(this);
    if (selector == "cancelOperation:") {
        dismiss();
        return true;
    }
    if (selector == "insertNewline:") {
        // Return stands for a click on Add, but only while the button is enabled, so neither an
        // empty field nor a running lock can be passed this way. The key counts as handled in both
        // cases and goes no further.
        if (addContactAddButton_ && addContactAddButton_->isEnabled())
            addContactButtonClick(addContactAddButton_.get());
        return true;
    }
    // Other commands, such as moving the cursor or deleting, stay with the field's own editing.
    return false;
}
