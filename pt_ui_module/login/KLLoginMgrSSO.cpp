// The login manager's partner sign-in, single sign-on page and edition
// windows.
#include "login/KLLoginMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "login/KLOnpremChangeDomainWindowController.h"
#include "login/KLSSOLoginWindowController.h"
#include "login/KLSSOWebLoginMgr.h"
#include "login/KLWebOperationsHelper.h"
#include "home/KLStartMeetingHelper.h"
#include "home/KXMeetingItemAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/CharacterSet.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/ImageView.h"
#include "ns/Matrix.h"
#include "ns/ProgressIndicator.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/URLRequest.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "rnx/Policy.h"

namespace {

constexpr int32_t kPrefillHostPolicy = 2;
// The two %@ slots are filled in order, first the redirect address and then the state. The
// redirect has to be percent-encoded beforehand, because it travels as a query value inside
// another address.
constexpr char kPartnerRedirectFormat[] = "&redirect_uri=%@&state=%@&platform=pc-app";

std::string ssoText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

KXPTAppHelperAdapter* ssoHelper()
{
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
}

ns::Ref<ns::Color> ssoRGB(double r, double g, double b)
{
    return ns::Color::srgb(r, g, b);
}

// Every occurrence of target replaced, ignoring ASCII letter case.
std::string replaceCaseInsensitive(std::string text, std::string_view target, std::string_view replacement)
{
    // An empty target would match at every position, so the text goes back unchanged.
    if (target.empty())
        return text;
    // The bound is written as a sum because size_t is unsigned: text.size() - target.size() would
    // wrap to a huge number for a text shorter than the target. Here such a text just skips the
    // loop.
    for (size_t at = 0; at + target.size() <= text.size();) {
        if (ns::str::hasPrefixCaseInsensitive(std::string_view(text).substr(at, target.size()), target)) {
            text.replace(at, target.size(), replacement);
            // Steps over the inserted text, so a replacement that itself contains the target is
            // not matched again and the loop ends.
            at += replacement.size();
        } else {
            ++at;
        }
    }
    return text;
}

// Drops the first character whatever it is, so it must be given a suffix that starts with its dot:
// ".example.com" gives "example.com". An empty suffix is returned as it is, since there is nothing
// to cut.
std::string withoutDot(const std::string& suffix)
{
    return suffix.empty() ? suffix : suffix.substr(1);
}

// Partner error codes and the keys of their texts (the English text too).
struct PartnerError {
    int32_t code;
    const char* key;
    // When set, key is only the start of the sentence, and partnerErrorText completes it with the
    // support number before looking up the translation.
    bool withPhone;
};
constexpr PartnerError kPartnerErrors[] = {
    {4001000, "Parameter verification failed", false},
    {4002000, "Required\u00A0parameter missing", false},
    {4003000, "BRONTEL Cloud Meetings service exception, call  ", true},
    // The service's other exceptions read as its general one.
    {4003003, "BRONTEL Cloud Meetings service exception, call  ", true},
    {4003006, "BRONTEL Cloud Meetings service exception, call  ", true},
    {4011000, "Your BRONTEL Cloud Meetings authorization verification failed, call  ", true},
    {4041000, "The requested resource does not exist", false},
    {400401001, "Failed to load,please retry", false},
    {400401002, "This account is not registered with BRONTEL", false},
};

} // namespace

// --- Partner sign-in ----------------------------------------------------------------------------

std::string KLLoginMgr::partnerAuthorizeURL(const std::string& state)
{
    const std::string redirect = std::string(KLSSOLoginWindowController::kRedirectScheme) + "://" +
                                 KLSSOLoginWindowController::kRedirectHost + KLSSOLoginWindowController::kRedirectPath;
    // Standard escaping: ":" and "/" stay as they are.
    const std::string escaped = ns::str::percentEncode(redirect, ns::CharacterSet::URLQueryAllowed());
    return std::string(kPartnerAccountService) + "/api/pauth/authorize?response_type=code&scope=basic&client_id=" +
           kPartnerClientId + ns::str::formatv(kPartnerRedirectFormat, escaped, state);
}

// Starts the partner sign-in in the embedded window. A fresh state goes both into the address and
// to the controller, which is how the answer can be matched with this request. On failure to get a
// state the login window stays up with an error.
void KLLoginMgr::onHostMeetingButtonClick()
{
    auto protect = ns::protect(this);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const std::string state = util ? util->newPartnerSignInState() : std::string();
    if (state.empty()) {
        // Without a state the answer could not be told from a forged one.
        showErrorMessage(unableToConnectText());
        return;
    }
    const std::string address = partnerAuthorizeURL(state);
    // Reached only once a state exists, so a failed start does not leave the user with the login
    // window hidden. The isWindowLoaded check keeps window() from being called when there is no
    // loaded window to hide.
    if (ns::Window* win = isWindowLoaded() ? window() : nullptr)
        win->orderOut();
    createSSOLoginWindow();
    // The expected state is set before loading begins, so it is already in place when the page
    // answers.
    loginSSOController_->setExpectedState(state);
    loginSSOController_->loadSSOAuthorizePageWithURLString(address);
}

// Any earlier sign-in window is cleaned up first, so the manager holds one controller at a time,
// and its expected state belongs to the latest request.
void KLLoginMgr::createSSOLoginWindow()
{
    cleanupSSOLoginWindow();
    loginSSOController_ = ns::make<KLSSOLoginWindowController>();
}

void KLLoginMgr::cleanupSSOLoginWindow()
{
    if (!loginSSOController_)
        return;
    // The reference is moved out before cleanup runs, so the member is already empty if cleanup
    // leads back here, and a second call returns at the check above. The local keeps the
    // controller alive until cleanup has finished.
    auto controller = std::move(loginSSOController_);
    controller->cleanup();
}

void KLLoginMgr::setLoginSSOController(ns::Ref<KLSSOLoginWindowController> controller)
{
    loginSSOController_ = std::move(controller);
}

// Looks the code up in kPartnerErrors and returns the localized text, or an empty string for a
// code that is not in the table. Callers have to treat the empty string as no known error.
std::string KLLoginMgr::partnerErrorText(int32_t code)
{
    for (const PartnerError& error : kPartnerErrors) {
        if (error.code != code)
            continue;
        if (!error.withPhone)
            return ssoText(error.key);
        // The whole sentence, phone number included, is the localization key. Changing the number
        // or the spacing of the pieces therefore also changes the key that the translations must
        // carry.
        return ssoText(std::string(error.key) + kPartnerSupportPhone + " for details");
    }
    return {};
}

std::string KLLoginMgr::getLastloginError4Brontel()
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    return helper ? partnerErrorText(helper->GetLastloginError4Brontel()) : std::string();
}

void KLLoginMgr::initOEXUI()
{
    if (logoImage_)
        logoImage_->setImage(ns::Image::named("Logo_initial"));
}

// Creates the two helpers on demand and may be called repeatedly: each part is skipped while its
// member is set. cleanUpOEX empties both members, after which this builds them anew.
void KLLoginMgr::initOEX()
{
    if (!onpremController_) {
        onpremController_ = ns::make<KLOnpremChangeDomainWindowController>();
        // The observer block holds only a weak reference, so the registration does not keep the
        // manager alive. A notification arriving after the manager is gone does nothing.
        ns::Weak<KLLoginMgr> weak = std::static_pointer_cast<KLLoginMgr>(self());
        // Registered together with the controller's creation, so repeated initOEX calls do not add
        // a second observer and open the window twice.
        ns::NotificationCenter::defaultCenter().addObserver(this, kNoti_KeloOnPrem_Change_Domain, nullptr,
                                                            [weak](const ns::Notification&) {
                                                                if (auto self = weak.lock())
                                                                    self->onpremChangeDomain();
                                                            });
    }
    if (!webOperationsHelper_) {
        webOperationsHelper_ = ns::make<KLWebOperationsHelper>();
        webOperationsHelper_->init();
    }
}

void KLLoginMgr::onpremChangeDomain()
{
    if (onpremController_)
        onpremController_->showSelf();
}

// Undoes initOEX and also closes a partner sign-in window. The observer goes first, so a domain
// change notification can no longer reach a controller that is being cleaned up.
void KLLoginMgr::cleanUpOEX()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this, kNoti_KeloOnPrem_Change_Domain);
    // The move empties the member and the condition tests the moved reference, so a controller
    // that was never created is skipped and cleanup is not run twice on the same one.
    if (auto controller = std::move(onpremController_))
        controller->cleanup();
    cleanupSSOLoginWindow();
    if (auto helper = std::move(webOperationsHelper_))
        helper->cleanup();
}

// --- Single sign-on page: values --------------------------------------------------------------

std::string KLLoginMgr::policyPrefillHost()
{
    Rnx::CStringT<char> host;
    Rnx::QueryStringPolicyValueFromMemory(kPrefillHostPolicy, host);
    return host;
}

// True when the policy's host contains the alternative suffix anywhere in it. This outranks the
// helper's settings elsewhere: it turns off the government domain, the domain choice and the email
// mode.
bool KLLoginMgr::isPrefillHost()
{
    const std::string host = policyPrefillHost();
    return !host.empty() && host.find(kSSOSuffixAlternative) != std::string::npos;
}

// Picks the suffix in use for non-government addresses. The policy is asked first, then the
// helper; without a helper the product suffix is the fallback.
std::string KLLoginMgr::getLocalString()
{
    if (isPrefillHost())
        return kSSOSuffixAlternative;
    KXPTAppHelperAdapter* helper = ssoHelper();
    return helper && helper->isSSOPostCN() ? kSSOSuffixAlternative : kSSOSuffixProduct;
}

std::string KLLoginMgr::getCompanyDomain(const std::string& text)
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    std::string company = replaceCaseInsensitive(text, kSSOSuffixProduct, "");
    if (helper && helper->isGovDomain() && !isPrefillHost())
        company = replaceCaseInsensitive(company, kSSOSuffixGov, "");
    if (helper && helper->isSSOPostCN()) {
        // The longer suffix first, so no part of it is left behind.
        company = replaceCaseInsensitive(company, kSSOSuffixAlternative2, "");
        company = replaceCaseInsensitive(company, kSSOSuffixAlternative, "");
    }
    company = replaceCaseInsensitive(company, "https://", "");
    return replaceCaseInsensitive(company, "http://", "");
}

std::string KLLoginMgr::makeSSODomain(const std::string& url)
{
    std::string domain = KLSSOLoginWindowController::makeSSODomain(url);
    // The sign-on path is appended to it: no empty path segment between.
    while (domain.size() > std::string_view("https://").size() && domain.back() == '/')
        domain.pop_back();
    return domain;
}

std::string KLLoginMgr::getSSOUrlOEX(const std::string& scheme, const std::string& company)
{
    return ns::str::formatv("%@%@%@", scheme, company, kSSOSuffixProduct);
}

// Decides whether openSSOUrl and openSSOLoginWithBaseUrl may go on with an address. It must parse,
// use https and have a host ending in one of the four suffixes.
bool KLLoginMgr::isSSOAddress(const std::string& url)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    // An "@" anywhere in the address, not just before the host, makes it fail.
    if (!parts || parts->scheme != "https" || url.find('@') != std::string::npos)
        return false;
    for (const char* suffix : {kSSOSuffixProduct, kSSOSuffixAlternative, kSSOSuffixAlternative2, kSSOSuffixGov}) {
        const std::string s = suffix;
        // The host must be longer than the suffix, so a suffix alone, with no company in front, is
        // refused.
        if (parts->host.size() > s.size() && ns::str::hasSuffix(parts->host, s))
            return true;
    }
    return false;
}

// --- Single sign-on page: modes and input ---------------------------------------------------------

void KLLoginMgr::initInputEmailMode()
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (!helper)
        return;
    inputEmailMode_ = !helper->getSavedKeloUserName().empty() && !isPrefillHost();
}

// Lays the page out for one mode and clears any error left by showSSOErrorMessage: border colours,
// message and matrix spacing all return to normal. The ssoURL_ check stands in for the page's
// other controls, which are used here without checks of their own.
void KLLoginMgr::updateUIItemsWithUIMode(bool emailMode)
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (!helper || !ssoURL_)
        return;
    // The domain matrix is shown or hidden only if the cloud switch is enabled and no host is
    // prefilled. Otherwise its visibility and spacing are left as they are.
    const bool choosable = helper->enableCloudSwitch() && !isPrefillHost();
    labelSSO_->setStringValue(ssoText(emailMode ? "LN_Search_Company_Domain_34670" : "LN_Sign_In_SSO_34670"));
    const std::string link = ssoText(emailMode ? "LN_Know_The_Domain_34670" : "I don't know the company domain");
    buttonDontKnowDomain_->setTitle(link);
    buttonDontKnowDomain_->setAttributedTitle(ns::make<ns::AttributedString>(
        link, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))},
                       {ns::ForegroundColorAttributeName, ns::Value(ssoRGB(0.447, 0.447, 0.529))},
                       {ns::UnderlineStyleAttributeName, ns::Value(int64_t{ns::UnderlineStyleSingle})}}));
    moreDomainButton_->setHidden(emailMode);
    ssoURL_->setHidden(emailMode);
    ssoEmail_->setHidden(!emailMode);
    if (choosable)
        domianSelectMatrix_->setHidden(!emailMode);
    ssoEmail_->setBorderColor(ssoRGB(0.729, 0.729, 0.800));
    ssoEmail_->setActiveBorderColor(ssoRGB(0.051, 0.439, 0.922));
    labelErrorMessage_->setHidden(true);
    if (choosable && matrixTop_)
        matrixTop_->setConstant(kMatrixTopSpacing);
    // This reads inputEmailMode_, not the emailMode argument, so callers must update the member
    // before calling. Otherwise the button would be judged by the field that is now hidden.
    updateContinueButtonStatus();
}

// In email mode the trimmed text must be a valid address; in domain mode any text that is not
// blank will do. Spaces alone leave the button disabled in both.
void KLLoginMgr::updateContinueButtonStatus()
{
    if (!buttonContinue_)
        return;
    if (inputEmailMode_) {
        const std::string email = ns::str::trimWhitespaceAndNewline(ssoEmail_->stringValue());
        buttonContinue_->setEnabled(!email.empty() && KLUtil::isValidEmail(email));
        return;
    }
    buttonContinue_->setEnabled(!ns::str::trimWhitespaceAndNewline(ssoURL_->stringValue()).empty());
}

// Shows the page in its current mode, with errors cleared and the progress bar stopped, then puts
// the focus in the visible field. Anyone wanting to show an error must do so after this call.
void KLLoginMgr::switchToLoginSSOTab()
{
    selectPage(kSSOPage);
    if (!ssoURL_)
        return;
    updateUIItemsWithUIMode(inputEmailMode_);
    if (progressBar_)
        progressBar_->stopAnimation();
    // Depends on updateUIItemsWithUIMode having run, since that decides which of the two fields is
    // hidden.
    KLTextField* field = ssoEmail_->isHidden() ? ssoURL_.get() : ssoEmail_.get();
    ns::Window* win = window();
    if (win && win->makeFirstResponder(field)) {
        // The caret after what is already there, so typing goes on from it.
        if (ns::TextView* editor = field->currentEditor())
            editor->setSelectedRange(ns::Range{editor->length(), 0});
    }
}

void KLLoginMgr::onSSOBackAction()
{
    switchToLoginTab();
}

void KLLoginMgr::onClickDontKnowDomainLink()
{
    inputEmailMode_ = !inputEmailMode_;
    updateUIItemsWithUIMode(inputEmailMode_);
}

// In email mode the helper is asked for the company's address while the loading page shows. In
// domain mode the address is built from the typed text, stored in the helper and opened at once.
void KLLoginMgr::onContinue()
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (!helper || !ssoURL_)
        return;
    const bool gov = helper->isGovDomain() && !isPrefillHost();
    if (inputEmailMode_) {
        switchToLoadingTab();
        helper->QuerySSOVanityURL(ssoEmail_->stringValue(), "", gov);
        return;
    }
    const std::string typed = ns::str::trimWhitespaceAndNewline(ssoURL_->stringValue());
    if (typed.empty())
        return;
    const std::string address = getSSOUrlOEX("https://", getCompanyDomain(typed));
    if (address.empty())
        return;
    // The address is stored without the sign-on path; the path is added only to what is opened.
    // That keeps the stored value fit for the suffix replacement in updateSSOUrlString.
    helper->setSSOURL(address, gov);
    if (ns::URLRequest::make(address + kSSOLoginPath))
        openSSOUrl(address + kSSOLoginPath);
}

// Tells an unmatched domain apart from the rest: every other code reads as a network error. The
// red border and the larger spacing last until updateUIItemsWithUIMode resets them.
void KLLoginMgr::showSSOErrorMessage(int32_t code)
{
    if (!labelErrorMessage_)
        return;
    labelErrorMessage_->setStringValue(code == kNoMatchingDomainCode ? ssoText("LN_No_Matching_Domains_34670")
                                                                     : ssoText("Network error, please try later"));
    ssoEmail_->setBorderColor(ssoRGB(0.878, 0.157, 0.157));
    ssoEmail_->setActiveBorderColor(ssoRGB(0.878, 0.157, 0.157));
    labelErrorMessage_->setHidden(false);
    if (matrixTop_)
        matrixTop_->setConstant(kMatrixTopWithError);
    if (ns::Window* win = window())
        win->makeFirstResponder(ssoEmail_.get());
}

// --- Single sign-on page: domain choice ---------------------------------------------------------

void KLLoginMgr::onMoreDomainButtonClicked()
{
    if (!moreDomainButton_)
        return;
    if (!domainSwitchMenu_) {
        domainSwitchMenu_ = ns::make<KLCMenu>();
        domainSwitchMenu_->setCornerRadius(8);
        domainSwitchMenu_->setDark(false);
    }
    KXPTAppHelperAdapter* helper = ssoHelper();
    // The button's title serves as the record of the current choice. If it shows the government
    // domain, the product check is hidden and the government one visible, and the other way round.
    const bool govShown = moreDomainButton_->title() == withoutDot(kSSOSuffixGov);
    ns::Weak<KLLoginMgr> weak = std::static_pointer_cast<KLLoginMgr>(self());
    auto entry = [&](const std::string& label, double checkX, bool checkHidden, const char* checkId,
                     void (KLLoginMgr::*action)()) {
        auto item = ns::make<KLCMenuItem>(label);
        item->setItemHeight(32);
        item->setHoverColor(NSColorFromHex(0x0E71EB));
        item->setTarget(this);
        // The action outlives this call, so it copies the weak reference and the method pointer.
        // The surrounding entry lambda captures by reference and must not be kept beyond this
        // method.
        item->setAction([weak, action](KLCMenuItem*) {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        auto cell = ns::make<KLCMenuTableCellView>(ns::Rect(0, 0, 156, 32));
        auto text = ns::TextField::labelWithString(label);
        text->setFrame(ns::Rect(16, 8, 100, 16));
        text->setEditable(false);
        text->setBordered(false);
        text->setDrawsBackground(false);
        text->setBackgroundColor(ns::Color::clear());
        cell->addSubview(text);
        auto check = ns::make<ns::ImageView>(ns::Rect(checkX, 8, 16, 16));
        check->setIdentifier(checkId);
        check->setImage(ns::Image::named("NewUI_login_sso_checked"));
        check->setHidden(checkHidden);
        cell->addSubview(check);
        item->setView(cell);
        return item;
    };
    const char* product = helper && helper->isSSOPostCN() ? kSSOSuffixAlternative : kSSOSuffixProduct;
    domainSwitchMenu_->setItems({entry(withoutDot(product), 124, govShown, "productDomainCheck",
                                       &KLLoginMgr::onDomainSwitchToKelo),
                                 entry(withoutDot(kSSOSuffixGov), 114, !govShown, "govDomainCheck",
                                       &KLLoginMgr::onDomainSwitchToGov)});
    // The items have been refreshed by now, but a menu that is already open is not popped up a
    // second time.
    if (domainSwitchMenu_->isShown())
        return;
    domainSwitchMenu_->popupMenuForView(moreDomainButton_.get());
}

// Switches to the product domain, doing nothing when the button already shows it. The button's
// title, the matrix selection and the helper's stored address are three views of one choice and
// are changed together.
void KLLoginMgr::onDomainSwitchToKelo()
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (!moreDomainButton_ || moreDomainButton_->title() == withoutDot(getLocalString()))
        return;
    ssoURL_->setPaddingW(kDomainPaddingProduct);
    moreDomainButton_->setTitle(withoutDot(helper && helper->isSSOPostCN() ? kSSOSuffixAlternative : kSSOSuffixProduct));
    domianSelectMatrix_->selectCellWithTag(kProductDomainTag);
    updateSSOUrlString(false);
    if (ns::Window* win = window())
        win->makeFirstResponder(ssoURL_.get());
}

void KLLoginMgr::onDomainSwitchToGov()
{
    if (!moreDomainButton_ || moreDomainButton_->title() == withoutDot(kSSOSuffixGov))
        return;
    ssoURL_->setPaddingW(kDomainPaddingGov);
    moreDomainButton_->setTitle(withoutDot(kSSOSuffixGov));
    domianSelectMatrix_->selectCellWithTag(kGovDomainTag);
    updateSSOUrlString(true);
    if (ns::Window* win = window())
        win->makeFirstResponder(ssoURL_.get());
}

// The click has already moved the matrix selection, so only the button's title and the helper's
// address have to follow. Tags other than the two domain tags change nothing.
void KLLoginMgr::onDomainMatrixClicked()
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (!domianSelectMatrix_)
        return;
    switch (domianSelectMatrix_->selectedTag()) {
    case kProductDomainTag:
        moreDomainButton_->setTitle(
            withoutDot(helper && helper->isSSOPostCN() ? kSSOSuffixAlternative : kSSOSuffixProduct));
        updateSSOUrlString(false);
        break;
    case kGovDomainTag:
        moreDomainButton_->setTitle(withoutDot(kSSOSuffixGov));
        updateSSOUrlString(true);
        break;
    default:
        break;
    }
}

// Carries the stored address over to the chosen domain by swapping its suffix: with gov true, an
// address of company plus local suffix becomes the same company plus the government suffix.
void KLLoginMgr::updateSSOUrlString(bool gov)
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (!helper)
        return;
    // Compares with the helper's present domain, so it must come before setCurrentDomain below.
    // Choosing the same domain again leaves the address untouched.
    if (gov != helper->isGovDomain()) {
        const std::string address = helper->getSSOURL();
        std::string moved;
        // With no stored address there is no suffix to replace, so the bare suffix is stored as
        // the starting value.
        if (address.empty())
            moved = gov ? kSSOSuffixGov : getLocalString();
        else
            moved = gov ? replaceCaseInsensitive(address, getLocalString(), kSSOSuffixGov)
                        : replaceCaseInsensitive(address, kSSOSuffixGov, getLocalString());
        helper->setSSOURL(moved, gov);
        updateSSOPostString();
    }
    helper->setCurrentDomain(gov);
}

// Brings the labels in line with the helper after its address has changed. The button is
// relabelled only outside the government domain, while the matrix's product cell is updated in
// both cases because it is present whichever domain is chosen.
void KLLoginMgr::updateSSOPostString()
{
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (!helper || !moreDomainButton_)
        return;
    if (!helper->isGovDomain())
        moreDomainButton_->setTitle(withoutDot(getLocalString()));
    if (ns::Cell* cell = domianSelectMatrix_->cellWithTag(kProductDomainTag))
        cell->setTitle(withoutDot(helper->isSSOPostCN() ? kSSOSuffixAlternative : kSSOSuffixProduct));
}

// --- Single sign-on page: opening the sign-on page -------------------------------------------------

void KLLoginMgr::openSSOUrl(const std::string& url)
{
    // Only the service's own sign-on pages, over https, are opened.
    if (url.empty() || !isSSOAddress(url)) {
        switchToLoginSSOTab();
        // Comes after switchToLoginSSOTab, which hides the error label. An empty address returns
        // to the page without a message.
        if (!url.empty())
            showSSOErrorMessage(kNoMatchingDomainCode);
        return;
    }
    // The application's own web sign-in is used only when the browser checkbox exists, is visible
    // and is not ticked. A missing or hidden checkbox means the default browser.
    if (openDefaultBrowserButton_ && !openDefaultBrowserButton_->isHidden() &&
        openDefaultBrowserButton_->state() != ns::ControlStateValue::On) {
        if (!ssoWebLoginMgr_)
            ssoWebLoginMgr_ = ns::make<KLSSOWebLoginMgr>();
        close();
        ssoWebLoginMgr_->openSSOUrl(url);
        return;
    }
    ns::Workspace::shared().openURL(url);
    switchToLoginSSOTab();
}

// Opens the sign-on page for an address supplied by a caller. A value that is not a string counts
// as empty, and an empty one leads to the login window's single sign-on view instead.
void KLLoginMgr::openSSOLoginWithBaseUrl(const ns::Value& base)
{
    const std::string text = base.isString() ? ns::str::trimWhitespaceAndNewline(base.toString()) : std::string();
    if (text.empty()) {
        showLoginUIWithSnsType(KXPTAppHelperAdapter::kLoginTypeSSO, "");
        return;
    }
    // Always https; a scheme is added only when none is there.
    std::string address = makeSSODomain(text);
    // When the alternative suffix is in force, a product address is moved to it, so the check, the
    // stored address and the opened page all use the same host.
    if (getLocalString() == kSSOSuffixAlternative)
        address = replaceCaseInsensitive(address, kSSOSuffixProduct, kSSOSuffixAlternative);
    if (!isSSOAddress(address))
        return;
    KXPTAppHelperAdapter* helper = ssoHelper();
    if (helper) {
        helper->setSSOURL(address, helper->isGovDomain() && !isPrefillHost());
        updateSSOPostString();
    }
    if (ns::URLRequest::make(address + kSSOLoginPath))
        ns::Workspace::shared().openURL(address + kSSOLoginPath);
}

// --- The partner application's commands -------------------------------------------------------

namespace {

// Marks the switch-meeting question. The alert and its delegate must use the same value, or the
// answer would be ignored.
constexpr int kSwitchMeetingAlertType = 0x5357;

// Hands the switch-meeting question's answer to a closure.
class KLSwitchMeetingAnswer : public ns::Object, public KXAlertDelegate {
public:
    explicit KLSwitchMeetingAnswer(std::function<void()> onSwitch) : onSwitch_(std::move(onSwitch)) {}
    void buttonDidClickedWithAlertType(int type, int tag) override
    {
        // Only the second button of this one alert type runs the closure. Cancel, which is the
        // first button, ends the question with no action.
        if (type == kSwitchMeetingAlertType && tag == KXAlert::kSecondButtonTag && onSwitch_)
            onSwitch_();
    }

private:
    std::function<void()> onSwitch_;
};

} // namespace

// Starts a sign-in from a complete address and returns false, with the login window still in
// place, if the address or the state is unusable. Otherwise the result is that of loading the
// page.
bool KLLoginMgr::lyceonLoginWithFullURL(const std::string& url)
{
    auto protect = ns::protect(this);
    if (url.rfind("https://", 0) != 0 || !ns::Workspace::isValidURL(url))
        return false;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const std::string state = util ? util->newPartnerSignInState() : std::string();
    if (state.empty())
        return false;
    const std::string address = url + (url.find('?') == std::string::npos ? "?" : "&") + "state=" + state;
    if (ns::Window* win = isWindowLoaded() ? window() : nullptr)
        win->orderOut();
    createSSOLoginWindow();
    loginSSOController_->setExpectedState(state);
    return loginSSOController_->loadSSOAuthorizePageWithURLString(address);
}

// Asks whether to leave the current meeting for the given one. A question still held from before
// is cleaned up first, so its answer cannot act on the older meeting.
void KLLoginMgr::showSwitchMeetingConfirm(const ns::Ref<KXMeetingItemAdapter>& item)
{
    if (!item)
        return;
    if (switchMeetingAlert_)
        switchMeetingAlert_->cleanUp();
    // Read out now so that the closure carries only the number and does not hold the item while
    // the question is open.
    const int64_t number = item->getMeetingNumber();
    // The current conference is left before the new one is joined.
    auto answer = ns::make<KLSwitchMeetingAnswer>([number] {
        if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
            util->forceLeavingCurrentConference();
        KLStartMeetingHelper::joinMeetingByNumber(number);
    });
    // The alert receives a plain pointer to the answer, so this member holds the reference that
    // keeps the answer alive after the method returns.
    switchMeetingAnswer_ = answer;
    switchMeetingAlert_ = ns::make<KXAlert>();
    switchMeetingAlert_->setType(kSwitchMeetingAlertType);
    switchMeetingAlert_->setDelegate(answer.get());
    switchMeetingAlert_->setTitle(KXBundleHelper::localizedString("LN_Lyceon_Switch_Meeting_Title"));
    switchMeetingAlert_->setAlertContent(
        ns::str::formatv(KXBundleHelper::localizedString("LN_Lyceon_Switch_Meeting_Content"), std::to_string(number)));
    switchMeetingAlert_->addButton(KXBundleHelper::localizedString("Cancel"), KXAlert::kFirstButtonTag, true);
    switchMeetingAlert_->addButton(KXBundleHelper::localizedString("LN_Lyceon_Switch_Meeting_Button"),
                                   KXAlert::kSecondButtonTag, false);
    // A local reference keeps the alert alive during showAlert, even if something that runs
    // meanwhile replaces switchMeetingAlert_.
    ns::Ref<KXAlert> shown = switchMeetingAlert_;
    shown->showAlert();
}
