/*
 * Runs one reusable window that tells the user why a meeting could not be joined or why it ended,
 * with one or two buttons. Each show method clears the last message, fills in the new one from a
 * table or a branch for its code, then places the buttons and brings the window forward.
 * errorCode_ and webClientURL_ remember what is on screen, and the button handlers pick their
 * action from them, so both must be set anew with each message. cleanUp undoes the observers,
 * handlers and delegate that loading set up.
 */
#include "home/KLMeetingErrorWindowController.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTHelper.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLPTMeetingManager.h"
#include "login/KLLoginMgr.h"
#include "utility/KLWebPageGuard.h"
#include "utility/KXPTUtilHelper.h"

#include "core/IRnxConfMgrAPI.h"
#include "KCommonUI/KLHyperLinkTextField.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <optional>

namespace meeting_error_window_detail {

constexpr double kErrorWindowWidth = 460;
constexpr double kErrorWindowHeight = 170;
constexpr double kErrorButtonY = 14;
constexpr double kErrorButtonHeight = 28;

constexpr const char* kLeaveMeetingTitle = "Leave Meeting";
constexpr const char* kLeaveButton = "Leave";
constexpr const char* kUnknownErrorFormat = "The meeting has problem. Error code : %d";

// The codes whose whole window is one fixed row.
enum class ErrorArgument { None, MaxCount, Code, OEX };

// One message as data. title and rightButton are set in every row; message is null only where
// argument is OEX, because that text is built from the code. A message with a %d needs MaxCount or
// Code as its argument, or the number is never filled in.
struct ErrorWindowRow {
    int32_t code;
    const char* title;
    const char* message;
    ErrorArgument argument;
    const char* leftButton;  // null: hidden
    const char* rightButton;
};

// These texts are also the keys handed to the localization lookup, so rewording one changes which
// entry is looked up.
constexpr const char* kBusyText = "Our service is currently busy. Please try again later.";
constexpr const char* kUnableToConnectTitle = "LN_KELO-50139_Unable to connect";
constexpr const char* kUnableToConnectText =
    "LN_KELO-50139_Make sure you\u2019re connected to the internet and your connection to Kelo is not blocked by a "
    "firewall or proxy. (ERROR CODE: %d)";

// showWithErrorCode tries this table before its own branches, and the first row with a matching
// code wins. A row added for 1, 23, 102 or 104203 would therefore cut off the branch that handles
// that code.
constexpr ErrorWindowRow kErrorWindowRows[] = {
    {3, kLeaveMeetingTitle, kBusyText, ErrorArgument::None, nullptr, kLeaveButton},
    {11, kLeaveMeetingTitle, kBusyText, ErrorArgument::None, nullptr, kLeaveButton},
    {6, kLeaveMeetingTitle, "This meeting has been ended by host", ErrorArgument::None, nullptr, kLeaveButton},
    {8, kLeaveMeetingTitle, "This meeting ID is not valid. Please check and try again.", ErrorArgument::None, nullptr,
     kLeaveButton},
    {9, kLeaveMeetingTitle, "This meeting has reached a maximum of %d participants. Please try again later.",
     ErrorArgument::MaxCount, nullptr, kLeaveButton},
    {12, kLeaveMeetingTitle, "This meeting has been locked by host", ErrorArgument::None, nullptr, kLeaveButton},
    {13, kLeaveMeetingTitle,
     "You have a meeting that is currently in-progress. Please end it to start a new meeting.", ErrorArgument::None,
     nullptr, kLeaveButton},
    {14, kLeaveMeetingTitle,
     "The host has a meeting that is currently in-progress. Once that meeting ends, you can join this meeting.",
     ErrorArgument::None, nullptr, kLeaveButton},
    {16, "LN_Meeting_Error_Expired_Title_41530", "LN_Meeting_Error_Expired_Message_41530", ErrorArgument::None,
     "Leave Meeting", "Sign in"},
    {19, kLeaveMeetingTitle, "We're sorry; the registration for this webinar has reached its maximum.",
     ErrorArgument::None, nullptr, kLeaveButton},
    {20, "Start your webinar", "If you are the host, please sign in to start the webinar.", ErrorArgument::None,
     "Sign In", "Close"},
    {21, "Join webinar as a panelist",
     "If you were invited as a panelist, please join the webinar from the link in your email invitation.",
     ErrorArgument::None, nullptr, "Close"},
    {22, kLeaveMeetingTitle, "The host has declined your webinar registration", ErrorArgument::None, nullptr,
     kLeaveButton},
    {27, kLeaveMeetingTitle, "This personal link name is not valid. Please check and try again.",
     ErrorArgument::None, nullptr, kLeaveButton},
    {28, kLeaveMeetingTitle, "The email address has been registered by another user. Please use a different email.",
     ErrorArgument::None, nullptr, kLeaveButton},
    {61, kLeaveMeetingTitle, "LN_Conf_Fail_Removed_By_Host_76721", ErrorArgument::None, nullptr, kLeaveButton},
    {3027, kLeaveMeetingTitle, "Someone has tried to use the host\u2019s email to register for the webinar",
     ErrorArgument::None, nullptr, kLeaveButton},
    {3052, kLeaveMeetingTitle, nullptr, ErrorArgument::OEX, nullptr, kLeaveButton},
    {3064, kLeaveMeetingTitle, nullptr, ErrorArgument::OEX, nullptr, kLeaveButton},
    {5003, kUnableToConnectTitle, kUnableToConnectText, ErrorArgument::Code, nullptr, kLeaveButton},
    {5004, kUnableToConnectTitle, kUnableToConnectText, ErrorArgument::Code, nullptr, kLeaveButton},
    {100006000, kUnableToConnectTitle, kUnableToConnectText, ErrorArgument::Code, nullptr, kLeaveButton},
    {1006007000, kUnableToConnectTitle, kUnableToConnectText, ErrorArgument::Code, nullptr, kLeaveButton},
};

// The codes that offer joining from the browser when an address comes.
constexpr int32_t kCodeCannotConnect = 1;
// This code has no row and no branch: without a usable web address it ends in the general text
// with its number.
constexpr int32_t kCodeMeetingProblem = 5;
// The text for this code comes from its table row; the constant is there for the buttons, which
// act differently for it.
constexpr int32_t kCodeSessionExpired = 16;
// This code and the next share a branch for title and button, but only this one has its own
// actions in the button handlers.
constexpr int32_t kCodeAuthorizedOnly = 23;
constexpr int32_t kCodeRealNameOnly = 102;
constexpr int32_t kCodeFirewall = 104203;

constexpr const char* kWebJoinTitle = "LN_Join_WebURL_Title_15122";
constexpr const char* kWebJoinContent = "LN_Join_WebURL_Content_15122";
constexpr const char* kWebJoinButton = "LN_Join_WebURL_Button_15122";

// Deployment values of the firewall message.
constexpr const char* kFirewallHostPattern = "*.kelo.example";
constexpr const char* kFirewallSupportURL = "https://support.kelo.example/firewall-rules";
// The host pattern fills the first placeholder and the support address the second, so a
// translation has to keep that order.
constexpr const char* kFirewallFormat =
    "Failed to connect to Kelo video conferencing server. If you are behind a firewall, please ask your IT "
    "administrator to allow \"%@\". For more information, please visit: %@.";

// The trailing space matters: the second part is appended directly after this one.
constexpr const char* kRealNameFirstPart =
    "This is a real-name meeting, please match a phone number with your account before sign in. ";
constexpr const char* kRealNameSecondPart =
    "If you don't have an account, please sign up and join this meeting after sign in.";
// Each phrase has to occur word for word in its localized sentence, because it is searched for
// there. If a translation breaks the match, fillRealNameLinks gives up and the plain message is
// shown.
constexpr const char* kRealNameMatchPhrase = "match a phone number";
constexpr const char* kRealNameSignUpPhrase = "sign up";

struct LeaveReasonRow {
    int32_t reason;
    const char* text;
};

// A reason that is not listed here shows no window at all.
constexpr LeaveReasonRow kLeaveReasonRows[] = {
    {1, "You are removed by host."},
    {2, "Host ended the meeting."},
    {3, "Timed out before host join."},
    {6, "This meeting has ended as someone has started a new meeting with this account"},
};

std::string errorWindowText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Returns null for a code without a row; otherwise the pointer leads into the constant table and
// stays valid.
const ErrorWindowRow* errorWindowRow(int32_t code)
{
    const auto found = std::find_if(std::begin(kErrorWindowRows), std::end(kErrorWindowRows),
                                    [code](const ErrorWindowRow& row) { return row.code == code; });
    return found == std::end(kErrorWindowRows) ? nullptr : found;
}

// A missing helper counts as no. The answer picks the wording for restricted meetings and decides
// whether closing a message leads back to sign-in.
bool accountMayUseWebService()
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return app && app->canAccessKeloWebservice();
}

// The text with phrase turned into a link to url; null when the phrase is
// not in it.
ns::Ref<ns::AttributedString> errorWindowLinkedText(const std::string& text, const std::string& phrase,
                                                    const std::string& url)
{
    const ns::Range found = ns::str::rangeOf(text, phrase);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (found.location == ns::NotFound || !util)
        return nullptr;
    ns::Ref<ns::AttributedString> link = util->hyperlinkFromString(phrase, url);
    if (!link)
        return nullptr;
    // The range was measured in the plain text, so the replacement is made on a fresh copy of it,
    // before anything can shift the positions.
    auto linked = ns::AttributedString::create(text);
    linked->replaceCharacters(found, *link);
    return linked;
}

} // namespace meeting_error_window_detail

KLMeetingErrorWindowController::KLMeetingErrorWindowController() = default;

// Covers a controller that goes away without cleanUp: the observers hold a plain pointer to it and
// must not outlive it.
KLMeetingErrorWindowController::~KLMeetingErrorWindowController()
{
    if (observing_)
        ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Lifecycle ---------------------------------------------------------------------------------

void KLMeetingErrorWindowController::init()
{
    loadWindow();
}

void KLMeetingErrorWindowController::manualLoadWindow()
{
    using namespace meeting_error_window_detail;
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kErrorWindowWidth, kErrorWindowHeight),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window->setClassName(kWindowClassName);
    // The controller keeps the window after closing, so the same one can be shown for the next
    // message.
    window->setReleasedWhenClosed(false);
    ns::View* content = window->contentView();

    // Positions are measured from the bottom edge: 170 - 20 - 64 puts the picture's lower edge at
    // 86 and its top 20 below the window's.
    imageView_ = ns::make<ns::ImageView>(ns::Rect(20, kErrorWindowHeight - 20 - 64, 64, 64));
    imageView_->setIdentifier("imageView");
    content->addSubview(imageView_);

    const double textX = 100;
    const double textWidth = kErrorWindowWidth - textX - 20;
    titleTextField_ = ns::TextField::labelWithString("");
    titleTextField_->setIdentifier("titleTextField");
    titleTextField_->setFont(ns::Font::boldSystemFont(14));
    titleTextField_->setFrame(ns::Rect(textX, kErrorWindowHeight - 20 - 20, textWidth, 20));
    content->addSubview(titleTextField_);

    // The message starts at 54, above the buttons, and is 70 high, so it ends at 124, just under
    // the title at 130. Its width is 460 - 100 - 20 = 340.
    contentTextField_ = ns::make<KLHyperLinkTextField>(
        ns::Rect(textX, kErrorButtonY + kErrorButtonHeight + 12, textWidth, kErrorWindowHeight - 100));
    contentTextField_->setIdentifier("contentTextField");
    contentTextField_->setFont(ns::Font::systemFont(13));
    content->addSubview(contentTextField_);

    // The controller owns the buttons and the buttons own their handlers; a strong reference in a
    // handler would close that ring and keep all of them alive.
    ns::Weak<KLMeetingErrorWindowController> weak = std::static_pointer_cast<KLMeetingErrorWindowController>(self());
    okButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object* sender) {
        if (auto controller = weak.lock())
            controller->onOKButtonClicked(sender);
    });
    okButton_->setIdentifier("okButton");
    // Only the height and the vertical position last: relayout replaces x and width on each show,
    // and takes the vertical position for both buttons from this one.
    okButton_->setFrame(ns::Rect(kErrorWindowWidth - 200, kErrorButtonY, kButtonMinWidth, kErrorButtonHeight));
    okButton_->setHidden(true);
    content->addSubview(okButton_);

    cancelButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object* sender) {
        if (auto controller = weak.lock())
            controller->onCancelButtonClicked(sender);
    });
    cancelButton_->setIdentifier("cancelButton");
    cancelButton_->setFrame(ns::Rect(kErrorWindowWidth - 100, kErrorButtonY, kButtonMinWidth, kErrorButtonHeight));
    // Return presses this button because it is the one present in every message; the other is
    // often hidden.
    cancelButton_->setKeyEquivalent("\r");
    content->addSubview(cancelButton_);

    setWindow(window);
}

void KLMeetingErrorWindowController::windowDidLoad()
{
    initLocalStrings();
    ns::Window* errorWindow = window();
    errorWindow->setLevel(ns::WindowLevel::ModalPanel);
    // The guard keeps a second load from registering twice, which would run each handler twice.
    // The flag also tells cleanUp and the destructor whether there is something to remove.
    if (!observing_) {
        observing_ = true;
        auto& center = ns::NotificationCenter::defaultCenter();
        center.addObserver(this, kNoti_ActiveConferenceDueToPTActivated, nullptr,
                           [this](const ns::Notification& n) { onKeloWillBecomeActive(n); });
        center.addObserver(this, kNoti_KeloApplicationWillResignActive, nullptr,
                           [this](const ns::Notification& n) { onKeloWillResignActive(n); });
    }
    ns::Ref<ns::Image> logo = KXBundleHelper::getImageByName("kelo");
    // Builds for another product replace the picture chosen above.
    if (!KLProductBuildMgr::isBuildForKeloapp())
        logo = ns::Image::named("BrontelLogo");
    imageView_->setImage(logo);
    // As the delegate, the controller learns of a close by any route and drops the web address
    // then.
    errorWindow->setDelegate(this);
}

// Gives the title and the hidden button a first text; resetContent writes both again before each
// message.
void KLMeetingErrorWindowController::initLocalStrings()
{
    using namespace meeting_error_window_detail;
    titleTextField_->setStringValue(errorWindowText(kLeaveMeetingTitle));
    okButton_->setTitle(errorWindowText(kLeaveButton));
}

void KLMeetingErrorWindowController::cleanUp()
{
    if (observing_) {
        ns::NotificationCenter::defaultCenter().removeObserver(this);
        observing_ = false;
    }
    // The buttons exist only once the window has been built, so each is checked. Only
    // manualLoadWindow sets the handlers, so after this a click does nothing.
    if (okButton_)
        okButton_->setActionHandler({});
    if (cancelButton_)
        cancelButton_->setActionHandler({});
    webClientURL_.reset();
    if (!isWindowLoaded())
        return;
    ns::Window* errorWindow = window();
    // The delegate goes first, so this close does not call back into windowWillClose; the address
    // it would have dropped is already cleared above.
    errorWindow->setDelegate(nullptr);
    errorWindow->close();
}

// --- Showing ------------------------------------------------------------------------------------

void KLMeetingErrorWindowController::resetContent()
{
    using namespace meeting_error_window_detail;
    // The window is reused, so title, both button texts, visibility and message all return to a
    // neutral state. The fill steps then write only what differs, and a row without a left button
    // can rely on it being hidden.
    titleTextField_->setStringValue(errorWindowText(kLeaveMeetingTitle));
    cancelButton_->setTitle(errorWindowText(kLeaveButton));
    okButton_->setTitle(errorWindowText("Sign In"));
    okButton_->setHidden(true);
    contentTextField_->setStringValue("");
}

// Tries the web offer first, then the table, then the codes with their own branch, and last the
// general text. maxCount is used only for code 9, errNo only for the web offer and for code 1.
void KLMeetingErrorWindowController::showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo,
                                                       const std::string& webURL)
{
    using namespace meeting_error_window_detail;
    // Holds the controller until the method returns, whatever the calls below set off.
    auto protect = ns::protect(this);
    if (!window())
        return;
    errorCode_ = code;
    // The buttons test the address before most codes, so one left from an earlier message would
    // make them act on the wrong offer.
    webClientURL_.reset();
    resetContent();

    const bool offersWebJoin = code == kCodeCannotConnect || code == kCodeMeetingProblem || code == kCodeFirewall;
    // fillWebJoin refuses before it changes any text, so on false the fresh state from
    // resetContent is still in place for the steps below.
    if (offersWebJoin && !webURL.empty() && fillWebJoin(webURL, errNo)) {
        showOnTop();
        return;
    }
    if (const ErrorWindowRow* row = errorWindowRow(code)) {
        titleTextField_->setStringValue(errorWindowText(row->title));
        std::string message;
        switch (row->argument) {
        case ErrorArgument::None:
            message = errorWindowText(row->message);
            break;
        case ErrorArgument::MaxCount:
            // Code 9 with a maxCount of 100 reads "a maximum of 100 participants".
            message = ns::str::formatv(errorWindowText(row->message), maxCount);
            break;
        case ErrorArgument::Code:
            message = ns::str::formatv(errorWindowText(row->message), code);
            break;
        case ErrorArgument::OEX:
            message = errorMsgWithErrorCodeOEX(code);
            break;
        }
        contentTextField_->setStringValue(message);
        // Without a left button there is nothing to do here, as resetContent has already hidden
        // it.
        if (row->leftButton) {
            okButton_->setTitle(errorWindowText(row->leftButton));
            okButton_->setHidden(false);
        }
        cancelButton_->setTitle(errorWindowText(row->rightButton));
    } else if (code == kCodeCannotConnect) {
        // An errNo of 0 means there is no number to show, so a key without a placeholder is used.
        // With 12 the text ends in "Error code 12".
        const char* key = errNo != 0 ? "Can't connect to our service, please check your network connection and try "
                                       "again. Error code %d"
                                     : "Can't connect to our service, please check your network connection and try "
                                       "again.";
        contentTextField_->setStringValue(errNo != 0 ? ns::str::formatv(errorWindowText(key), errNo)
                                                     : errorWindowText(key));
    } else if (code == kCodeFirewall) {
        contentTextField_->setStringValue(
            ns::str::formatv(errorWindowText(kFirewallFormat), kFirewallHostPattern, kFirewallSupportURL));
        // The same address that was put into the message is given to the field, to make it a link.
        contentTextField_->setURL(kFirewallSupportURL, kFirewallSupportURL);
    } else if (code == kCodeAuthorizedOnly || code == kCodeRealNameOnly) {
        titleTextField_->setStringValue(errorWindowText(code == kCodeAuthorizedOnly
                                                            ? "This meeting is for authorized attendees only"
                                                            : "This meeting is for real-name attendees only"));
        okButton_->setTitle(authorizedAttendeesButton());
        okButton_->setHidden(false);
        // Code 102 prefers the text with links; if any piece of it is missing, it falls back to
        // the message that code 23 uses.
        if (code == kCodeRealNameOnly && fillRealNameLinks()) {
            showOnTop();
            return;
        }
        contentTextField_->setStringValue(authorizedAttendeesMessage());
    } else {
        // Reached for every code not handled above; 77, for instance, gives "The meeting has
        // problem. Error code : 77".
        contentTextField_->setStringValue(ns::str::formatv(errorWindowText(kUnknownErrorFormat), code));
    }
    updateButtonStateOEX();
    showOnTop();
}

bool KLMeetingErrorWindowController::fillWebJoin(const std::string& webURL, int32_t errNo)
{
    using namespace meeting_error_window_detail;
    // An address from outside the product's own web site is never offered:
    // the window then reads as if none had come.
    if (!kl_web_page_guard::isProductDomainPage(webURL))
        return false;
    // Keeping the address is what switches both buttons to their web behaviour.
    webClientURL_ = webURL;
    titleTextField_->setStringValue(errorWindowText(kWebJoinTitle));
    // The message quotes the button by its localized text, so the two agree in every language.
    std::string message = ns::str::formatv(errorWindowText(kWebJoinContent), errorWindowText(kWebJoinButton));
    // Only positive numbers are added here, whereas the plain text of code 1 shows any number
    // other than 0.
    if (errNo > 0)
        message += ns::str::formatv(" (%@ %d)", errorWindowText("error code"), errNo);
    contentTextField_->setStringValue(message);
    // The roles are swapped in this message: cancelButton_, which also answers to Return, opens
    // the browser, and okButton_ is the one that reads "Cancel".
    cancelButton_->setTitle(errorWindowText(kWebJoinButton));
    okButton_->setTitle(errorWindowText("Cancel"));
    okButton_->setHidden(false);
    return true;
}

bool KLMeetingErrorWindowController::fillRealNameLinks()
{
    using namespace meeting_error_window_detail;
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    IRnxConfMgrAPI* conf = KLPTHelper::getConfApi();
    // Nothing in the window is touched until every check in this method has passed, so the caller
    // can still write its own message after a false.
    if (!app || !app->isForceRealNameAuth() || !conf)
        return false;
    const std::string first = errorWindowText(kRealNameFirstPart);
    const std::string second = errorWindowText(kRealNameSecondPart);
    const std::string matchPhrase = errorWindowText(kRealNameMatchPhrase);
    const std::string signUpPhrase = errorWindowText(kRealNameSignUpPhrase);
    const std::string matchURL(conf->GetRealNameMatchPhoneURL());
    const std::string signUpURL(conf->GetRealNameSignUpURL());
    // Both addresses are required, even when the sign-up sentence turns out to be hidden further
    // down.
    if (matchURL.empty() || signUpURL.empty())
        return false;
    ns::Ref<ns::AttributedString> message = errorWindowLinkedText(first, matchPhrase, matchURL);
    ns::Ref<ns::AttributedString> signUp = errorWindowLinkedText(second, signUpPhrase, signUpURL);
    if (!message || !signUp)
        return false;
    // Only the sign-up sentence is optional; the one about matching a phone number always shows.
    if (conf->IsRealNameSignUpHidden() == 0)
        message->append(*signUp);
    // An attributed text uses its own fonts rather than the field's, so the field's font is
    // applied to all of it. This has to follow the append, or the second sentence would be outside
    // the range.
    if (ns::Ref<ns::Font> font = contentTextField_->font())
        message->addAttribute(ns::FontAttributeName, ns::Value(font), ns::Range{0, message->length()});
    // A text field reacts to clicks on links only when it is selectable and allows text
    // attributes.
    contentTextField_->setAllowsEditingTextAttributes(true);
    contentTextField_->setSelectable(true);
    contentTextField_->setAttributedStringValue(message);
    cancelButton_->setTitle(errorWindowText(kLeaveButton));
    return true;
}

std::string KLMeetingErrorWindowController::authorizedAttendeesMessage() const
{
    using namespace meeting_error_window_detail;
    // The sentence quotes the button, so it uses the same test as authorizedAttendeesButton; the
    // two must change together.
    return errorWindowText(accountMayUseWebService()
                               ? "Click \"Switch Account to Join\" to sign into Kelo with an email address authorized "
                                 "for joining this meeting"
                               : "Click \"Sign In to Join\" to sign into Kelo with an email address authorized for "
                                 "joining this meeting");
}

std::string KLMeetingErrorWindowController::authorizedAttendeesButton() const
{
    using namespace meeting_error_window_detail;
    return errorWindowText(accountMayUseWebService() ? "Switch Account to Join" : "Sign In to Join");
}

void KLMeetingErrorWindowController::showLeaveMeetingReason(int32_t reason)
{
    using namespace meeting_error_window_detail;
    auto protect = ns::protect(this);
    const auto row = std::find_if(std::begin(kLeaveReasonRows), std::end(kLeaveReasonRows),
                                  [reason](const LeaveReasonRow& entry) { return entry.reason == reason; });
    // An unlisted reason leaves before anything is changed, so a message already on screen stays
    // as it is.
    if (row == std::end(kLeaveReasonRows))
        return;
    const std::string text = errorWindowText(row->text);
    if (text.empty() || !window())
        return;
    // The buttons of this notice only leave: what an earlier failure held
    // (its code, its address) must not ride on them.
    errorCode_ = 0;
    webClientURL_.reset();
    // This leaves a single visible button, and with code 0 and no address it closes the window,
    // going back to sign-in first if the account has no web access.
    resetContent();
    contentTextField_->setStringValue(text);
    showOnTop();
}

std::string KLMeetingErrorWindowController::errorMsgWithErrorCodeOEX(int32_t code) const
{
    using namespace meeting_error_window_detail;
    return ns::str::formatv(errorWindowText(kUnknownErrorFormat), code);
}

void KLMeetingErrorWindowController::showOnTop()
{
    // The titles have just changed, so the buttons are measured before the window comes up.
    relayout();
    ns::Window* errorWindow = window();
    errorWindow->center();
    errorWindow->makeKeyAndOrderFront();
}

void KLMeetingErrorWindowController::relayout()
{
    if (!isWindowLoaded())
        return;
    const ns::Rect bounds = window()->contentView()->bounds();
    // Buttons are placed from the right edge inward, each starting where the last one ended. From
    // a margin of 440, with final widths of 100 and 120, the cancel button starts at 340 and the
    // other at 220.
    double margin = bounds.origin.x + bounds.size.width - kButtonRightMargin;
    const double y = okButton_->frame().origin.y;
    for (ns::Button* button : {cancelButton_.get(), okButton_.get()}) {
        // A hidden button leaves the margin alone, so it takes up no space.
        if (button->isHidden())
            continue;
        button->sizeToFit();
        ns::Rect frame = button->frame();
        // Short titles still get the minimum width; longer ones widen the button to the left.
        frame.size.width = std::max(frame.size.width, kButtonMinWidth);
        frame.origin.x = margin - frame.size.width;
        frame.origin.y = y;
        button->setFrame(frame);
        margin = frame.origin.x;
    }
}

// --- Actions ------------------------------------------------------------------------------------

void KLMeetingErrorWindowController::backToSignIn(bool bringLoginWindowFront)
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // For someone who joined through the web, the application is asked to quit instead of showing
    // sign-in.
    if (util && util->isPTJoinByWeb()) {
        if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
            meetings->startQuittingPT();
        return;
    }
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
    if (!login)
        return;
    // The login manager is held through the calls below, since showing its window or switching
    // tabs may run other code.
    auto protectLogin = ns::protect(login);
    if (bringLoginWindowFront) {
        ns::Application::shared().activateIgnoringOtherApps(true);
        if (ns::Window* loginWindow = login->window())
            loginWindow->makeKeyAndOrderFront();
    }
    // Happens whether or not the window was brought forward, so the sign-in choices are there when
    // the user gets to them.
    login->switchToPreLogTab();
}

void KLMeetingErrorWindowController::onOKButtonClicked(ns::Object*)
{
    using namespace meeting_error_window_detail;
    auto protect = ns::protect(this);
    // The order of these tests is not critical for code 16: a web address is kept only for codes
    // 1, 5 and 104203, so the two never meet.
    if (errorCode_ == kCodeSessionExpired) {
        if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
            app->cancelReloginAndRejoin();
    } else if (webClientURL_) {
        // Here the button reads "Cancel": an account with web access just sees the window close,
        // anyone else is taken to the login window.
        if (!accountMayUseWebService())
            backToSignIn(true);
    } else if (errorCode_ == kCodeAuthorizedOnly) {
        // For code 23 the user wants to join with another account, so the meeting side receives
        // the restart command instead of a sign-out notice.
        if (IRnxConfMgrAPI* conf = KLPTHelper::getConfApi())
            conf->SendMeetingCommand(Rnx::CStringT<char>(kRestartMeetingCommand));
    } else {
        // Of the messages that show this button, the webinar host's (20) and the real-name one
        // (102) end up here; both ask the user to sign in.
        KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    }
    closeWindow();
}

void KLMeetingErrorWindowController::onCancelButtonClicked(ns::Object*)
{
    using namespace meeting_error_window_detail;
    auto protect = ns::protect(this);
    if (webClientURL_) {
        // The address is tested again just before it leaves the application, not only when it was
        // stored.
        if (kl_web_page_guard::isProductDomainPage(*webClientURL_))
            ns::Workspace::shared().openURL(*webClientURL_);
    } else if (errorCode_ == kCodeAuthorizedOnly) {
        // Declining the switch of account for code 23 means giving up the meeting, so it is left
        // here.
        if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
            util->forceLeavingCurrentConference();
    }
    // This runs after either branch above, even after the browser was opened. With web access only
    // code 16, whose right button reads "Sign in", has more to do; without it the login tab is
    // prepared but not brought forward.
    if (accountMayUseWebService()) {
        if (errorCode_ == kCodeSessionExpired)
            KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    } else {
        backToSignIn(false);
    }
    // Closing comes last because windowWillClose clears the address that the tests above read.
    closeWindow();
}

void KLMeetingErrorWindowController::closeWindow()
{
    // The check means a call before loading does nothing.
    if (isWindowLoaded())
        window()->close();
}

void KLMeetingErrorWindowController::onKeloWillBecomeActive(const ns::Notification&)
{
    // Back in front, the window returns to the raised level it was given on loading.
    if (isWindowLoaded())
        window()->setLevel(ns::WindowLevel::ModalPanel);
}

void KLMeetingErrorWindowController::onKeloWillResignActive(const ns::Notification&)
{
    // While another application is active the window drops to the normal level, so it does not
    // float above that application's windows.
    if (isWindowLoaded())
        window()->setLevel(ns::WindowLevel::Normal);
}

void KLMeetingErrorWindowController::windowWillClose(ns::Window*)
{
    // This also covers the title bar's close button, which runs neither button handler. The code
    // is kept, but each show method sets it again before the buttons can be used.
    webClientURL_.reset();
}
