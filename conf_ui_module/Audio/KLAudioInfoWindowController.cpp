/*
 * Builds and drives the window where a meeting participant picks how to join audio: a strip of
 * tabs above a container that swaps between four pages, plus two covers, one for loading and one
 * for an outside provider's details. Set-up creates the views first, then styles and fills them.
 * Later refreshes go through update(), which shows either the loading cover or the tabs, depending
 * on whether the extended meeting info has arrived. Pages stay owned by the controller and are
 * attached or detached, so a view's parent records what is on screen. One warning flag links page
 * choice, the provider cover and closing.
 */
#include "Audio/KLAudioInfoWindowController.h"

#include "Audio/KLAudioBgView.h"
#include "Audio/KLAudioCallInCountryButton.h"
#include "Audio/KLAudioTelInfoTextView.h"
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioTabItem.h"
#include "Audio/KLAudioTabView.h"
#include "alerts/KXAlertManager.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLAudioCountryButton.h"
#include "KCommonUI/KLAudioCountryInfo.h"
#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLPopupMenuButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHyperLinkTextFieldExtend.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLProgressIndicatorView.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Menu.h"
#include "ns/Perform.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/View.h"

#include <initializer_list>

namespace {

constexpr double kInfoWindowWidth = 560;
constexpr double kInfoWindowHeight = 360;
constexpr double kInfoStripHeight = 56;
constexpr double kInfoStatusHeight = 30;
constexpr double kInfoProviderTitleHeight = 50;
constexpr double kInfoProviderFontSize = 15;
constexpr double kInfoProviderInsetWidth = 30;
// Stands in for the audio type when the meeting core offers no audio interface; see
// getAudioType().
constexpr int kInfoAudioTypeNone = 2;
constexpr int32_t kInfoConfStateJoining = 1;
constexpr int32_t kInfoConfStateInMeeting = 4;

// Joins two separately localized parts, so a tab title "A" and a connected word "B" give "A - B".
std::string infoConnectedTitle(const char* title)
{
    return KXBundleHelper::localizedString(title) + " - " +
           KXBundleHelper::localizedString(KLAudioInfoWindowController::kConnected);
}

ns::Ref<ns::TextField> infoLabel(ns::Rect frame)
{
    auto label = ns::TextField::labelWithString(std::string());
    label->setFrame(frame);
    return label;
}

} // namespace

KLAudioInfoWindowController::~KLAudioInfoWindowController() = default;

ns::Ref<KLAudioInfoWindowController> KLAudioInfoWindowController::initWithMgr(KLAudioMgr* mgr)
{
    // The order matters: windowDidLoad() uses the strip, status bar and provider views without
    // testing them, so buildWindow() must have made them already. The manager is held weakly, so
    // this window doesn't keep it alive, and a null manager simply leaves the link empty.
    auto controller = ns::make<KLAudioInfoWindowController>();
    controller->buildWindow();
    controller->audioMgr_ = mgr ? ns::weakRef(mgr) : ns::Weak<KLAudioMgr>();
    // Keeping called numbers on this computer is the user's choice: nothing
    // is kept until the remember box is ticked.
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Written only when the key is absent, so a choice saved earlier is never overwritten by
    // opening the window.
    if (!helper->isSettingValueExistForKey(kRememberPhoneKey))
        helper->setSettingBoolValueForKey(kRememberPhoneKey, false);
    controller->windowDidLoad();
    controller->initCountryInfo();
    controller->initSubview();
    // Cleared after all the set-up steps, so a new window closes without the no-audio prompt until
    // the flag is raised.
    controller->shouldShowNoAudioWarning_ = false;
    return controller;
}

void KLAudioInfoWindowController::buildWindow()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kInfoWindowWidth, kInfoWindowHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName(kWindowClassName);
    // The window object must outlive a close, because window_ still refers to it and showWindow()
    // may bring it back.
    window_->setReleasedWhenClosed(false);
    // Routes windowShouldClose() and windowWillClose() here until cleanUp() removes the delegate.
    window_->setDelegate(this);
    ns::View* content = window_->contentView();
    // Height left under the strip: 360 - 56 = 304. The container covers y from 0 to 304 and the
    // strip 304 to 360. When the window resizes, the container takes up the change in height while
    // the strip keeps its own and stays at the top.
    const double pageHeight = kInfoWindowHeight - kInfoStripHeight;

    tabView_ = ns::make<KLAudioTabView>(ns::Rect(0, pageHeight, kInfoWindowWidth, kInfoStripHeight));
    tabView_->setIdentifier("audioTabs");
    tabView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    content->addSubview(tabView_);
    viewContainer_ = ns::make<ns::View>(ns::Rect(0, 0, kInfoWindowWidth, pageHeight));
    viewContainer_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    content->addSubview(viewContainer_);

    const ns::Rect page(0, 0, kInfoWindowWidth, pageHeight);
    // The four pages are only created here. None has a parent until showPage() puts it in the
    // container.
    computerAudioView_ = ns::make<KLAudioBgView>(page);
    callInView_ = ns::make<KLAudioBgView>(page);
    callOutView_ = ns::make<KLAudioBgView>(page);
    telBindView_ = ns::make<KLAudioBgView>(page);
    computerAudioView_->setIdentifier("computerAudio");
    callInView_->setIdentifier("callIn");
    callOutView_->setIdentifier("callOut");
    telBindView_->setIdentifier("telBind");

    statusView_ = ns::make<KLBackgroundView>(ns::Rect(0, 0, kInfoWindowWidth, kInfoStatusHeight));
    statusTextField_ = infoLabel(ns::Rect(10, 6, kInfoWindowWidth - 20, 18));
    statusView_->addSubview(statusTextField_);

    // The provider cover is sized to the whole content view, not to the container, so it hides the
    // tabs as well. It is attached only by show3rdParyTeleView().
    const ns::Rect bounds = content->bounds();
    thirdPartyTeleContainer_ = ns::make<KLBackgroundView>(bounds);
    thirdPartyTeleContainer_->setIdentifier("3rdPartyTele");
    thirdPartyTeleContainer_->setBackgroundColor(ns::Color::white());
    thirdPartyTeleTitleView_ = ns::make<KLBackgroundView>(ns::Rect(
        0, bounds.size.height - kInfoProviderTitleHeight, bounds.size.width, kInfoProviderTitleHeight));
    thirdPartyTeleTitleTextField_ = infoLabel(ns::Rect(20, 15, bounds.size.width - 40, 20));
    thirdPartyTeleTitleView_->addSubview(thirdPartyTeleTitleTextField_);
    thirdPartyTeleContainer_->addSubview(thirdPartyTeleTitleView_);
    // With a content height of 360 the text is 360 - 50 - 40 = 270 high and starts at 20, so it
    // ends at 290. That leaves a gap of 20 below the title bar, which begins at 310.
    thirdPartyTeleInfoView_ = ns::make<ns::TextView>(
        ns::Rect(0, 20, bounds.size.width, bounds.size.height - kInfoProviderTitleHeight - 40));
    thirdPartyTeleInfoView_->setEditable(false);
    thirdPartyTeleContainer_->addSubview(thirdPartyTeleInfoView_);

    buildComputerAudioPage();
    buildCallInPage();
    buildCallOutPage();
    tabView_->initSubviews();
    // Stays off screen until showWindow() is called.
    window_->orderOut();
}

void KLAudioInfoWindowController::windowDidLoad()
{
    // Testing the window alone is enough, since buildWindow() creates it together with the views
    // used below.
    if (!window_)
        return;
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    window_->setTitle(KXBundleHelper::localizedString(KLProductBuildMgr::isBuildForNRV() ? kNRVTitle : kTitle));
    styleComputerAudioPage();
    tabView_->setAudioWindowController(this);
    statusView_->setBackgroundColor(ns::Color::fromRGB255(0xFE, 0xF0, 0x96));
    thirdPartyTeleTitleTextField_->setStringValue(KXBundleHelper::localizedString(kProviderTitle));
    thirdPartyTeleTitleView_->setBackgroundColor(ns::Color::fromRGB255(0xA0, 0xE1, 0xFF));
    thirdPartyTeleInfoView_->setFont(ns::Font::systemFont(kInfoProviderFontSize));
    thirdPartyTeleInfoView_->setTextContainerInset(ns::Size(kInfoProviderInsetWidth, 0));
    resetControlsSizeToFit();
    window_->setAutorecalculatesKeyViewLoop(true);
}

// Fills in what depends on the extended meeting info. update() calls this when it takes the
// loading cover down.
void KLAudioInfoWindowController::onConfReady()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio || !window_)
        return;
    // Holds a reference to the controller for the rest of the call, in case one of the steps below
    // releases the last other one.
    auto protect = ns::protect(this);
    initCountryButton();
    initCallOutCountryMenu();
    initCallInCountryMenu();
    updateTelBindView();
    // Each supported way to join counts as one, so computer audio alone gives 1 + 0 + 0 + 0 = 1
    // and the title changes to the single-option wording. With none, or with two or more, the
    // title set in windowDidLoad() stays.
    const int offered = int(audio->isSupportVoip()) + int(audio->isSupportDialIn()) + int(audio->isSupportCallMe()) +
                        int(audio->isSupport3rdParty());
    if (offered == 1)
        window_->setTitle(KXBundleHelper::localizedString(kSingleOptionTitle));
}

void KLAudioInfoWindowController::update()
{
    auto protect = ns::protect(this);
    // onConfReady() runs from here only on the change from loading to ready, which is recognised
    // by the cover still being up. Later updates with the info present skip it and just refresh
    // the pages. While the info is absent, every update asks for it again.
    if (KXConfHelper::sharedConfHelper()->isMeetingExtInfoReady()) {
        if (loadingView_ && loadingView_->superview() && loadingView_->isShowing()) {
            hideLoadingView();
            onConfReady();
        }
    } else {
        showLoadingView();
        requestGetMeetingExtInfo();
    }
    // These refreshes run in both cases, so the pages are kept current even while the loading
    // cover hides them.
    updateVoip();
    updateTelephone();
    updateCallMe();
    updateTabButtons();
    relayout();
}

void KLAudioInfoWindowController::cleanUp()
{
    audioMgr_.reset();
    if (phoneNumberTextField_)
        phoneNumberTextField_->setDelegate(nullptr);
    // Pending delayed calls are dropped before the menus and views they might use are released.
    ns::cancelPerforms(this);
    callInMenu_.reset();
    callInMenuCountries_.clear();
    // Cleared along with the menu and its countries, so no menu build remains marked as due after
    // teardown.
    callInMenuDue_ = false;
    callOutMenu_.reset();
    callOutMenuCountries_.clear();
    callOutMenuDue_ = false;
    callMeHistoryMenu_.reset();
    countryArray_.clear();
    // The controls can live on in the view tree after this, so each one loses its target and
    // handler and can no longer call back into the controller. Null entries are skipped, which
    // lets teardown run on a window whose pages were only partly filled.
    for (ns::Control* control : std::initializer_list<ns::Control*>{
             computerAudioButton_.get(), testComputerAudioButton_.get(), autoJoinComputerAudioCheckBox_.get(),
             alreadyJoinedByPhoneButton_.get(), warningTextField_.get(), countryFlagButton_.get(),
             rememberNumberCheckBox_.get(), callMeButton_.get(), hangupButton_.get(), callMeHistoryCountryButton_.get(),
             internationalNumberButton_.get(), closeCallInTabButton_.get()}) {
        if (control) {
            control->setTarget(nullptr);
            control->setActionHandler({});
        }
    }
    if (tabView_)
        tabView_->cleanUp();
    if (loadingView_) {
        loadingView_->stopAnimation();
        loadingView_->removeFromSuperview();
        loadingView_.reset();
    }
    // Moving the button into a local empties the member before the view is detached, so anything
    // reached through the removal no longer finds it. The local keeps the button alive to the end
    // of the block. The two views below are handled in the same way.
    if (auto button = std::move(callInCountryFlagButton_)) {
        button->setTarget(nullptr);
        button->setActionHandler({});
        button->removeFromSuperview();
    }
    isCallInCountryChanged_ = false;
    selectCallInCountry_.reset();
    if (auto text = std::move(telBindingTextView_))
        text->removeFromSuperview();
    if (auto link = std::move(showDialInNumberButton_)) {
        link->setTarget(nullptr);
        link->setActionHandler({});
        link->removeFromSuperview();
    }
    hidePage(telBindView_.get());
    redWarningAttribute_.clear();
    orangeWarningAttribute_.clear();
    // The delegate goes before the close, so windowWillClose() is not run for a controller that is
    // already torn down.
    if (auto window = window_) {
        window->setDelegate(nullptr);
        window->close();
    }
}

void KLAudioInfoWindowController::showWindow()
{
    if (auto window = window_)
        window->makeKeyAndOrderFront();
}

void KLAudioInfoWindowController::close()
{
    if (auto window = window_)
        window->close();
}

// --- Pages and tabs ----------------------------------------------------------------------------

void KLAudioInfoWindowController::showPage(ns::View* page)
{
    // Attaches a page without removing the others; selecteAudioTabWithTag() does the hiding. The
    // frame is set on every show because a detached page doesn't follow changes in the container's
    // size.
    if (!page || !viewContainer_)
        return;
    viewContainer_->addSubview(ns::protect(page));
    page->setFrame(viewContainer_->bounds());
}

void KLAudioInfoWindowController::hidePage(ns::View* page)
{
    // Accepts null and already detached views, so callers can hide every other page without
    // knowing which one was up. Only the parent link is cut; the member still owns the page. Any
    // parent will do, which is why the provider cover can use this too.
    if (page && page->superview())
        page->removeFromSuperview();
}

// Shows the chosen page before hiding the rest, so the container doesn't pass through an empty
// state, then brings the strip into line.
void KLAudioInfoWindowController::selecteAudioTabWithTag(int tag)
{
    auto protect = ns::protect(this);
    // The tag picks the page, while stripTag picks the tab to highlight. They differ only for the
    // binding page.
    int stripTag = tag;
    switch (tag) {
    case kTabDialIn:
        showCallInView();
        hideCallOutView();
        hideComputerAudioView();
        hideJoinIndicatorTip();
        hideTelBindView();
        break;
    case kTabComputerAudio:
        showComputerAudioView();
        hideCallInView();
        hideCallOutView();
        hideTelBindView();
        // The tip asks the strip whether this page is selected: select it
        // first, or a page chosen by the meeting rather than by a click on
        // its tab would lose its tip.
        if (tabView_)
            tabView_->selectTabItemWithTag(stripTag);
        showJoinIndicatorTip();
        break;
    case kTabCallMe:
        showCallOutView();
        hideComputerAudioView();
        hideCallInView();
        hideTelBindView();
        // Choosing this page withdraws the prompt that windowShouldClose() would otherwise raise.
        shouldShowNoAudioWarning_ = false;
        hideJoinIndicatorTip();
        break;
    case kTabTelBind:
        showTelBindView();
        hideCallInView();
        hideCallOutView();
        hideComputerAudioView();
        hideJoinIndicatorTip();
        // The binding page has no tab of its own and appears under the dial-in tab, so that tab is
        // highlighted.
        stripTag = kTabDialIn;
        break;
    // An unknown tag leaves the pages as they are, but is still handed to the strip below.
    default:
        break;
    }
    if (tabView_)
        tabView_->selectTabItemWithTag(stripTag);
}

void KLAudioInfoWindowController::reSelecteAudioTabIfNeed()
{
    // The dial-in tab is also the selected one while the binding page is up, so this call replaces
    // that page with the call-in page. With another tab selected nothing happens.
    if (tabView_ && tabView_->getSelectedTabTag() == kTabDialIn)
        selecteAudioTabWithTag(kTabDialIn);
}

// Works from which page sits in the container, not from the strip's highlight. If two pages are
// attached for a moment during a switch, the order of the tests decides. With the binding page up,
// or no page at all, the answer is the computer audio tag.
int KLAudioInfoWindowController::getSelectedTab() const
{
    auto shown = [this](const ns::Ref<ns::View>& page) {
        return page && viewContainer_ && page->superview() == viewContainer_.get();
    };
    if (shown(computerAudioView_))
        return kTabComputerAudio;
    if (shown(callInView_))
        return kTabDialIn;
    if (shown(callOutView_))
        return kTabCallMe;
    return kTabComputerAudio;
}

void KLAudioInfoWindowController::showComputerAudioView()
{
    showPage(computerAudioView_.get());
}

void KLAudioInfoWindowController::hideComputerAudioView()
{
    hidePage(computerAudioView_.get());
}

void KLAudioInfoWindowController::showCallInView()
{
    showPage(callInView_.get());
}

void KLAudioInfoWindowController::hideCallInView()
{
    hidePage(callInView_.get());
}

void KLAudioInfoWindowController::showCallOutView()
{
    showPage(callOutView_.get());
}

void KLAudioInfoWindowController::hideCallOutView()
{
    hidePage(callOutView_.get());
}

void KLAudioInfoWindowController::showTelBindView()
{
    showPage(telBindView_.get());
}

void KLAudioInfoWindowController::hideTelBindView()
{
    hidePage(telBindView_.get());
}

namespace {

void infoAddTab(KLAudioTabView* strip, int tag)
{
    if (!strip)
        return;
    // Title and images come from the table row with the same tag; a tag without a row adds
    // nothing.
    for (const KLAudioInfoWindowController::TabRow& row : KLAudioInfoWindowController::kTabRows) {
        if (row.tag == tag)
            strip->addItemWithTitle(KXBundleHelper::localizedString(row.title), row.tag,
                                    KXConfImageHelper::getConfImage(row.normalImage),
                                    KXConfImageHelper::getConfImage(row.selectedImage));
    }
}

void infoRemoveTab(KLAudioTabView* strip, int tag)
{
    if (strip)
        strip->removeTabWithTag(tag);
}

} // namespace

void KLAudioInfoWindowController::addTelephonyTab()
{
    infoAddTab(tabView_.get(), kTabDialIn);
}

void KLAudioInfoWindowController::removeTelephonyTab()
{
    infoRemoveTab(tabView_.get(), kTabDialIn);
}

void KLAudioInfoWindowController::addVoipTab()
{
    infoAddTab(tabView_.get(), kTabComputerAudio);
}

void KLAudioInfoWindowController::removeVoipTab()
{
    infoRemoveTab(tabView_.get(), kTabComputerAudio);
}

void KLAudioInfoWindowController::addCallMeTab()
{
    infoAddTab(tabView_.get(), kTabCallMe);
}

void KLAudioInfoWindowController::removeCallMeTab()
{
    infoRemoveTab(tabView_.get(), kTabCallMe);
}

void KLAudioInfoWindowController::updateTabButtons()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio || !tabView_)
        return;
    // Relies on the table's row order: dial-in, computer audio, call me. The titles array below
    // uses the same indexes, so reordering the rows means changing this method too.
    const char* dialIn = kTabRows[0].title;
    const char* computer = kTabRows[1].title;
    const char* callMe = kTabRows[2].title;
    // The dial-in tab's title while it is not the connected one. Builds other than NRV use a
    // different wording here, yet the connected form further down is made from the table title in
    // every build.
    const std::string plainDialIn = KXBundleHelper::localizedString(KLProductBuildMgr::isBuildForNRV() ? dialIn
                                                                                                      : kPhoneCallTitle);
    // At most one title gets the connected suffix. Joined by computer audio, for example, only
    // titles[1] is extended, while the other two return to their plain form, which also clears a
    // suffix left from an earlier connection.
    std::string titles[3];
    if (!audio->isJoinAudio()) {
        titles[0] = plainDialIn;
        titles[1] = KXBundleHelper::localizedString(computer);
        titles[2] = KXBundleHelper::localizedString(callMe);
    } else if (audio->isJoinAudioByVoip()) {
        titles[0] = plainDialIn;
        titles[1] = infoConnectedTitle(computer);
        titles[2] = KXBundleHelper::localizedString(callMe);
    } else if (audio->isJoinAudioByCallIn()) {
        titles[0] = infoConnectedTitle(dialIn);
        titles[1] = KXBundleHelper::localizedString(computer);
        titles[2] = KXBundleHelper::localizedString(callMe);
    } else if (audio->isJoinAudioByCallOut()) {
        titles[0] = plainDialIn;
        titles[1] = KXBundleHelper::localizedString(computer);
        titles[2] = infoConnectedTitle(callMe);
    }
    // Joined some other way: the titles stay as they are (empty ones are
    // ignored by the strip).
    for (int i = 0; i < 3; ++i)
        tabView_->setItemTitle(titles[i], kTabRows[i].tag);
    // Done once after all three titles are set, since a connected suffix changes how much room a
    // tab needs.
    tabView_->relayout();
}

// --- Loading -------------------------------------------------------------------------------------

void KLAudioInfoWindowController::showLoadingView()
{
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (!content)
        return;
    // Made on first use and then kept, so later calls attach the same view again.
    if (!loadingView_) {
        loadingView_ = ns::make<KLProgressIndicatorView>(content->bounds());
        loadingView_->initial();
    }
    // The container and strip were created along with the window, so they exist whenever there is
    // a content view.
    viewContainer_->setHidden(true);
    tabView_->setHidden(true);
    content->addSubview(loadingView_);
    loadingView_->startAnimation();
}

void KLAudioInfoWindowController::hideLoadingView()
{
    if (loadingView_ && loadingView_->superview()) {
        loadingView_->stopAnimation();
        loadingView_->removeFromSuperview();
    }
    // Outside the test above on purpose: the tabs and pages become visible again even if no
    // loading cover was attached.
    viewContainer_->setHidden(false);
    tabView_->setHidden(false);
}

void KLAudioInfoWindowController::requestGetMeetingExtInfo()
{
    IRnxConfMgrAPI* conf = getConfApi();
    IRnxConfStatus* status = getConfStatusObject();
    if (!conf || !status)
        return;
    // The request is sent only while joining or in the meeting. In any other state it is skipped
    // without an error, and the next update() that still lacks the info tries again.
    const int32_t state = status->GetConfState();
    if (state == kInfoConfStateJoining || state == kInfoConfStateInMeeting)
        conf->ConfCommand(kRequestExtInfoCommand, 0);
}

// --- The outside provider's overlay ------------------------------------------------------------------

void KLAudioInfoWindowController::show3rdParyTeleView()
{
    // Cleared before the window is tested, so showing provider details withdraws the closing
    // prompt even if there is no window to draw in.
    shouldShowNoAudioWarning_ = false;
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (!content)
        return;
    content->addSubview(thirdPartyTeleContainer_);
    // The cover was sized when the window was built, so it is fitted again to the content view's
    // present size.
    thirdPartyTeleContainer_->setFrame(content->bounds());
}

void KLAudioInfoWindowController::hide3rdPartyTeleView()
{
    hidePage(thirdPartyTeleContainer_.get());
}

bool KLAudioInfoWindowController::is3rdPartyTeleViewShowing() const
{
    return thirdPartyTeleContainer_ && thirdPartyTeleContainer_->superview();
}

void KLAudioInfoWindowController::update3rdPartyWithInfo(const std::optional<std::string>& info)
{
    if (!thirdPartyTeleInfoView_)
        return;
    // A missing text and an empty one are treated alike: both show the localized no-information
    // message.
    thirdPartyTeleInfoView_->setString(info && !info->empty() ? *info : KXBundleHelper::localizedString(kNoProviderInfo));
}

ns::View* KLAudioInfoWindowController::thirdPartyTeleContainer() const
{
    return thirdPartyTeleContainer_.get();
}

// --- Closing ----------------------------------------------------------------------------------------

bool KLAudioInfoWindowController::windowShouldClose(ns::Window* window)
{
    // The host is never held back, and neither is anyone once the flag is down.
    if (KXConfHelper::sharedConfHelper()->amIHost() || !shouldShowNoAudioWarning_)
        return true;
    // Lowered before the alert appears, so only the first attempt is refused and the next one goes
    // through unless the flag is raised again. The refusal stands even when there is no alert
    // manager to show the message.
    shouldShowNoAudioWarning_ = false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
        alerts->showCLoseAudioWithoutJoinAlertWithParentWindow(window);
    return false;
}

void KLAudioInfoWindowController::windowWillClose(ns::Window*)
{
    // Keeps the controller alive while the toolbar and tip are dealt with, as closing may lead the
    // owner to let go of it.
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->showJoinAudioTip(false);
    // The tip is removed here because it belongs to the computer audio page and must not outlast
    // the window.
    removeJoinIndicatorTip();
}

// --- The meeting core ---------------------------------------------------------------------------------

IRnxConfMgrAPI* KLAudioInfoWindowController::getConfApi()
{
    return KLConfHelper::getConfApi();
}

IRnxConfContext* KLAudioInfoWindowController::getConfContext()
{
    return KLConfHelper::getConfContext();
}

IRnxAudioAPI* KLAudioInfoWindowController::getAudioApi()
{
    return KLConfHelper::getAudioApi();
}

IRnxConfStatus* KLAudioInfoWindowController::getConfStatusObject()
{
    return KLConfHelper::getConfStatusObject();
}

int KLAudioInfoWindowController::getAudioType()
{
    IRnxAudioAPI* audio = getAudioApi();
    // The audio interface can be null, so callers get a plain number in either case and needn't
    // test for it themselves.
    return audio ? int(audio->GetAudioType()) : kInfoAudioTypeNone;
}
