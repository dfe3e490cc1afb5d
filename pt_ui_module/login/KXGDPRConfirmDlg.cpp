/*
 * Asks the user to accept the terms and the privacy policy and passes one answer at most to the
 * core. initWithFrame builds the controls and exchanges notifications with the meeting module;
 * setGDPRStringValue comes after it, fills in the sentence and moves text and button to suit its
 * height. Continue, the close button and the meeting module's notification can each settle the
 * window. They share answered_, so the first to set it decides what is recorded.
 */
#include "login/KXGDPRConfirmDlg.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "GDPRConfirmNotifications.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/URLRequest.h"

#include <cmath>

namespace {

constexpr double kTitleHeight = 40;
constexpr double kTallTitleHeight = 60;
constexpr double kTextX = 85;
constexpr double kTextWidth = 420;
constexpr double kButtonHeight = 32;
constexpr double kNarrowButtonWidth = 124;
constexpr double kButtonTitlePadding = 34;
constexpr double kLayoutWidth = 570;

std::string gdprLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::ParagraphStyle> centredStyle(double minimumLineHeight)
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Center;
    style->minimumLineHeight = minimumLineHeight;
    return style;
}

// Button and text placement by the height the consent text uses.
struct ConsentLayout {
    double buttonY;
    double textY;
    double textHeight;
};

// Each case keeps the top of the text at 220, just under the title at 230: 60 + 160, 80 + 140, 100
// + 120 and 120 + 100. Longer text therefore grows downwards and the button moves down to make
// room. Changing a textY means changing its textHeight too.
ConsentLayout consentLayoutFor(double usedHeight)
{
    // The limits lie one point under the box heights: a used height of 119 still gets the 120 box,
    // while 119.5 already gets the 140 one. Above 139 the box stays at 160 however long the text
    // is.
    if (usedHeight > 139)
        return {20, 60, 160};
    if (usedHeight > 119)
        return {30, 80, 140};
    if (usedHeight > 99)
        return {40, 100, 120};
    return {56, 120, 100};
}

// Links the last occurrence of the words to the address, when allowed.
void linkLastOccurrence(ns::AttributedString& text, const std::string& words, const std::string& url,
                        const std::string& webDomain)
{
    // A refused address costs only the link; the words themselves stay in the sentence.
    if (words.empty() || !KXGDPRConfirmDlg::isAllowedLink(url, webDomain))
        return;
    // Searching backwards means that if a translation uses the same words earlier in the sentence,
    // that earlier use stays plain.
    const ns::Range range = ns::str::rangeOf(text.string(), words, ns::str::Backwards);
    if (range.location == ns::NotFound)
        return;
    text.addAttribute(ns::LinkAttributeName, ns::Value(url), range);
}

} // namespace

KXGDPRConfirmDlg::KXGDPRConfirmDlg()
    : ns::Window(ns::Rect(0, 0, kContentWidth, kContentHeight), ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable)
{
}

// Covers a window that is destroyed without having gone through close.
KXGDPRConfirmDlg::~KXGDPRConfirmDlg()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KXGDPRConfirmDlg::close()
{
    // A closed confirmation has nothing more to hear from the meeting module.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // Stays last: the window is set to release itself on closing, so members may be gone
    // afterwards.
    ns::Window::close();
}

void KXGDPRConfirmDlg::initWithFrame()
{
    setOpaque(true);
    setBackgroundColor(ns::Color::white(1));
    setReleasedWhenClosed(true);
    setHidesOnDeactivate(false);
    setTitle(gdprLoc("Kelo Cloud Meetings"));
    // As its own delegate the window gets the close button's question in windowShouldClose, where
    // a refusal is recorded.
    setDelegate(this);
    ns::View* content = contentView();

    agreeButton_ = ns::make<KLButton>(ns::Rect(233, 56, kNarrowButtonWidth, kButtonHeight));
    agreeButton_->setIdentifier("agreeButton");
    agreeButton_->setTitle(gdprLoc("LN_GDPR_40930_Continue"));
    agreeButton_->setFont(ns::Font::boldSystemFont(11));
    agreeButton_->setTitleColor(ns::Color::white(1));
    agreeButton_->setNormalBackgroundColor(ns::Color::srgb(29 / 255.0, 127 / 255.0, 251 / 255.0));
    agreeButton_->setPressBackgoundColor(ns::Color::srgb(19 / 255.0, 107 / 255.0, 241 / 255.0));
    agreeButton_->setButtonStyle(1);
    agreeButton_->setCornerRadius(8);
    // The window owns the button and the button owns its handler, so a strong reference here would
    // be a cycle that keeps the window alive for good.
    ns::Weak<ns::Object> weak = weakSelf();
    agreeButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = std::dynamic_pointer_cast<KXGDPRConfirmDlg>(weak.lock()))
            self->onAgreeButtonClicked();
    });
    content->addSubview(agreeButton_);

    urlText_ = ns::make<ns::TextView>(ns::Rect(kTextX, 120, kTextWidth, 100));
    urlText_->setIdentifier("consentText");
    urlText_->setEditable(false);
    urlText_->setSelectable(true);
    urlText_->setDrawsBackground(false);
    content->addSubview(urlText_);

    titleView_ = ns::make<ns::TextView>(ns::Rect(10, 230, kLayoutWidth, kTitleHeight));
    titleView_->setIdentifier("titleText");
    titleView_->setEditable(false);
    titleView_->setSelectable(false);
    titleView_->setDrawsBackground(false);
    const ns::AttributedString title(gdprLoc("LN_GDPR_40930_SIGNIN_TITLE"),
                                     ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(24))},
                                              {ns::ParagraphStyleAttributeName, ns::Value(centredStyle(30))}});
    titleView_->textStorage().setAttributedString(title);
    // The title is measured at full width with no height limit. Lines are at least 30 high, so one
    // line can fit in 40, while two need at least 60 and take the taller frame.
    if (title.boundingRect(ns::Size(kLayoutWidth, 0), ns::StringDrawingUsesLineFragmentOrigin).size.height >
        kTitleHeight)
        titleView_->setFrame(ns::Rect(10, 230, kLayoutWidth, kTallTitleHeight));
    content->addSubview(titleView_);

    // Reset before the announcement below, because the reply may arrive while that call is still
    // running and must not be overwritten.
    meetingGDPRlgHasOpened_ = false;
    auto& center = ns::NotificationCenter::defaultCenter();
    // The observer has to be in place before the post below, or an answer given during the post
    // would be missed.
    center.addObserver(this, kGDPRSendNotificationToPTGDPRConfirmDlg, nullptr,
                       [weak](const ns::Notification&) {
                           if (auto self = std::dynamic_pointer_cast<KXGDPRConfirmDlg>(weak.lock()))
                               self->onMeetingGDPRConfirmDlgOpened();
                       });
    center.postNotificationName(kGDPRSendNotificationToMeeintGDPRConfirmDlg);
}

bool KXGDPRConfirmDlg::isAnyDialogVisible()
{
    // The name must stay the same as the one className returns, or no window is found.
    for (const auto& window : ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg")) {
        if (window->isVisible())
            return true;
    }
    return false;
}

// Refuses on any doubt: an address that does not parse, another scheme, or an unknown web domain,
// which would otherwise leave nothing to compare the host with.
bool KXGDPRConfirmDlg::isAllowedLink(const std::string& url, const std::string& webDomain)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    if (!parts || parts->scheme != "https" || webDomain.empty())
        return false;
    // Credentials in an address disguise where it leads.
    const size_t authority = url.find("://") + 3;
    const size_t end = url.find_first_of("/?#", authority);
    if (url.substr(authority, end == std::string::npos ? std::string::npos : end - authority).find('@') !=
        std::string::npos)
        return false;
    const std::string domain = ns::str::lowercase(webDomain);
    return parts->host == domain ||
           (parts->host.size() > domain.size() && ns::str::hasSuffix(parts->host, "." + domain));
}

void KXGDPRConfirmDlg::setGDPRStringValue(const std::string& termsURL, const std::string& privacyURL)
{
    termsURL_ = termsURL;
    privacyURL_ = privacyURL;
    // The addresses are kept even before initWithFrame has run. The button is made before the text
    // view, so this one test covers both.
    if (!urlText_)
        return;
    const std::string terms = gdprLoc("LN_GDPR_40930_Terms of Service");
    const std::string privacy = gdprLoc("LN_GDPR_40930_Privacy Policy");
    const std::string sentence = ns::str::formatv(gdprLoc("LN_GDPR_40930_SIGNIN_DETAIL_%1$@_%2$@"), terms, privacy);
    ns::AttributedString text(sentence, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))},
                                                 {ns::ParagraphStyleAttributeName, ns::Value(centredStyle(19))}});
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // With no helper the domain is empty, isAllowedLink refuses both addresses, and the sentence
    // appears without links.
    const std::string webDomain = helper ? helper->getKeloDomain() : std::string();
    linkLastOccurrence(text, terms, termsURL, webDomain);
    linkLastOccurrence(text, privacy, privacyURL, webDomain);
    urlText_->textStorage().setAttributedString(text);

    // Measured with the same width as the text view, so the line breaks agree. A result of 125,
    // for example, puts the button at 30 and the text at 80 with a height of 140.
    const double used = text.boundingRect(ns::Size(kTextWidth, 0), ns::StringDrawingUsesLineFragmentOrigin).size.height;
    const ConsentLayout layout = consentLayoutFor(used);
    urlText_->setFrame(ns::Rect(kTextX, layout.textY, kTextWidth, layout.textHeight));
    const double titleWidth = agreeButton_->attributedTitle() ? std::ceil(agreeButton_->attributedTitle()->size().width) : 0;
    // The two cases meet without a jump: a title 90 wide gets 124, which is also 90 + 34, and one
    // 91 wide gets 125.
    const double buttonWidth = titleWidth <= 90 ? kNarrowButtonWidth : titleWidth + kButtonTitlePadding;
    agreeButton_->setFrame(
        ns::Rect(std::floor((kLayoutWidth - buttonWidth) / 2), layout.buttonY, buttonWidth, kButtonHeight));
}

void KXGDPRConfirmDlg::onAgreeButtonClicked()
{
    // The answer goes out before close, which may release the window.
    answer(true);
    close();
}

bool KXGDPRConfirmDlg::windowShouldClose(ns::Window*)
{
    // Has no effect once an answer is settled, so a refusal can't overwrite a consent already
    // given.
    answer(false);
    return true;
}

void KXGDPRConfirmDlg::answer(bool agreed)
{
    if (answered_)
        return;
    // Set before the call to the core, so that anything the call sets off can't send a second
    // answer.
    answered_ = true;
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->setPrivacyConsent(agreed);
}

void KXGDPRConfirmDlg::onMeetingGDPRConfirmDlgOpened()
{
    // close may drop the last other reference to the window while this method is still running.
    auto protect = ns::protect(this);
    meetingGDPRlgHasOpened_ = true;
    // A window not yet on screen only notes the fact, for its maker to read through
    // meetingGDPRlgHasOpened before showing it.
    if (!isVisible())
        return;
    // The meeting module's window asks now; this one goes without an answer.
    answered_ = true;
    close();
}
