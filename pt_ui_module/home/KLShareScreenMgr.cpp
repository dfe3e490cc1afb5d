/*
 * Builds the share-screen dialog and switches it between two pages, the input and the loading
 * indicator, which take turns inside one root view. Each edit runs textFieldValueChanged, which
 * picks the input format and enables Share by the length of the text; onJoin then shows the
 * loading page and passes the text on as a key or a meeting ID. hadShowLogin_ records that the
 * input page was shown and decides where cancelling a load leads. The view reports when it enters
 * or leaves a window, and the observer for a replaced alert lives between those two calls.
 */
#include "home/KLShareScreenMgr.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLShareScreenMeettingIdTextField.h"
#include "main_window/PlatformExtensions.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFormatterFilter.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/CharacterSet.h"
#include "ns/LayoutConstraint.h"
#include "ns/Color.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <functional>

namespace {

constexpr double kShareViewWidth = 400;
constexpr double kShareViewHeight = 220;
constexpr char kSpeakErrorPerform[] = "delaySpeakError";
// Each # takes one character: six for a sharing key, then IDs of 10, 11 and 11 digits. The last
// two differ only in grouping, 3-3-5 against 3-4-4.
constexpr char kSingleKeyFormat[] = "######";
constexpr char kShortIdFormat[] = "###-###-####";
constexpr char kMiddleIdFormat[] = "###-###-#####";
constexpr char kLongIdFormat[] = "###-####-####";

// The dialog's view tells its controller when it comes onto a window and
// when it leaves it.
class KLShareScreenView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    std::function<void(bool onWindow)> windowChanged;

    void viewWillMoveToWindow(ns::Window* newWindow) override
    {
        KLBaseView::viewWillMoveToWindow(newWindow);
        // At this point window() is still the old window, so a view that never was on one reports
        // nothing. A move straight to another window reports only the arrival, which observing_
        // absorbs in viewDidAppear.
        if (!newWindow && window() && windowChanged)
            windowChanged(false);
    }
    void viewDidMoveToWindow() override
    {
        KLBaseView::viewDidMoveToWindow();
        if (window() && windowChanged)
            windowChanged(true);
    }
};

// Hyphens are only separators of the input formats; lengths are counted and codes are sent without
// them.
std::string withoutHyphens(const std::string& text)
{
    return ns::str::replaceAll(text, "-", "");
}

bool startsWithDecimalDigit(const std::string& text)
{
    if (text.empty())
        return false;
    size_t i = 0;
    // Decodes the first code point and not the first byte, so a multi-byte character is judged as
    // a whole.
    return ns::CharacterSet::decimalDigits().contains(ns::str::decodeUtf8(text, i));
}

KLDirectShareMgr* shareDirectShareMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->directShareMgr() : nullptr;
}

} // namespace

KLShareScreenMgr::KLShareScreenMgr() = default;

KLShareScreenMgr::~KLShareScreenMgr()
{
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

ns::Ref<ns::View> KLShareScreenMgr::loadView()
{
    auto view = ns::make<KLShareScreenView>(ns::Rect(0, 0, kShareViewWidth, kShareViewHeight));
    view->setIdentifier("shareScreenView");
    // The manager holds the view and the view holds this callback, so a strong reference here
    // would keep both alive for good.
    ns::Weak<ns::Object> weak = weak_from_this();
    view->windowChanged = [weak](bool onWindow) {
        auto self = std::static_pointer_cast<KLShareScreenMgr>(weak.lock());
        if (self && onWindow)
            self->viewDidAppear();
        else if (self)
            self->viewWillDisappear();
    };
    // Has to come before setupView, which reads view() back and ends in showError, where a view
    // not yet set would be loaded again.
    setView(view);
    setupView();
    return view;
}

void KLShareScreenMgr::setupView()
{
    // The cast holds because loadView has just set a KLShareScreenView, which derives from
    // KLBaseView.
    auto* root = static_cast<KLBaseView*>(view());
    root->setBackgroundColor(ns::Color::white());
    root->setCornerRadius(8.0);
    const ns::Rect bounds = root->bounds();
    ns::Weak<ns::Object> weak = weak_from_this();
    // Turns a member function into an action handler that does nothing once the manager is gone.
    // The reference is weak because the manager itself holds the controls that keep these
    // handlers.
    auto act = [weak](void (KLShareScreenMgr::*action)()) {
        return [weak, action](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLShareScreenMgr>(weak.lock()))
                (self.get()->*action)();
        };
    };

    // Both pages are filled in this method but not added to the root; showLogin and showLoading do
    // that.
    loginView_ = ns::make<ns::View>(bounds);
    loginView_->setIdentifier("loginView");
    txtInput_ = ns::make<KLShareScreenMeettingIdTextField>(ns::Rect(32, 130, bounds.size.width - 64, 40));
    KLTextField::applyActiveBlueInputStyle(txtInput_.get());
    txtInput_->setIdentifier("txtInput");
    // As the delegate, this object gets the Return key in controlTextViewDoCommandBySelector.
    txtInput_->setDelegate(this);
    txtInput_->setActionHandler(act(&KLShareScreenMgr::textFieldValueChanged));
    loginView_->addSubview(txtInput_);

    errorTextField_ = ns::TextField::wrappingLabelWithString("");
    errorTextField_->setFrame(ns::Rect(32, 84, bounds.size.width - 64, 40));
    errorTextField_->setIdentifier("errorTextField");
    errorTextField_->setTextColor(ns::Color::fromHex(0xE02828));
    // A low priority lets a long error wrap within the field instead of pushing the dialog wider.
    errorTextField_->setContentCompressionResistancePriority(250, ns::LayoutConstraintOrientation::Horizontal);
    if (ns::Cell* cell = errorTextField_->cell()) {
        cell->setWraps(true);
        cell->setUsesSingleLineMode(false);
    }
    errorTextField_->setHidden(true);
    loginView_->addSubview(errorTextField_);

    joinButton_ = ns::make<KLButton>(ns::Rect(bounds.size.width - 32 - 96, 32, 96, 32));
    joinButton_->setIdentifier("joinButton");
    joinButton_->setTitle(KXBundleHelper::localizedString("Share"));
    joinButton_->setActionHandler(act(&KLShareScreenMgr::onJoin));
    joinButton_->setEnabled(false);
    loginView_->addSubview(joinButton_);
    // The buttons are placed from the right edge: at a width of 400 Share starts at 272 and Cancel
    // at 164, which leaves 12 between them.
    cancelButton_ = ns::make<KLButton>(ns::Rect(bounds.size.width - 32 - 96 - 12 - 96, 32, 96, 32));
    cancelButton_->setIdentifier("cancelButton");
    cancelButton_->setTitle(KXBundleHelper::localizedString("Cancel"));
    cancelButton_->setActionHandler(act(&KLShareScreenMgr::onCancel));
    loginView_->addSubview(cancelButton_);

    loadingView_ = ns::make<ns::View>(bounds);
    loadingView_->setIdentifier("loadingView");
    indicator_ = ns::make<ns::ProgressIndicator>(ns::Rect(bounds.size.width / 2 - 16, 110, 32, 32));
    indicator_->setIdentifier("indicator");
    indicator_->setIndeterminate(true);
    indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    indicator_->setDisplayedWhenStopped(false);
    loadingView_->addSubview(indicator_);
    cancelLoadingButton_ = ns::make<KLButton>(ns::Rect(bounds.size.width / 2 - 48, 32, 96, 32));
    cancelLoadingButton_->setIdentifier("cancelLoadingButton");
    cancelLoadingButton_->setTitle(KXBundleHelper::localizedString("Cancel"));
    cancelLoadingButton_->setActionHandler(act(&KLShareScreenMgr::onCancelLoading));
    loadingView_->addSubview(cancelLoadingButton_);

    resetPlaceholder();
    // Applies the empty-text rules once, so the dialog starts with Share off and a format set. It
    // touches the button and the error field, so it comes after both are made.
    textFieldValueChanged();
}

void KLShareScreenMgr::resetPlaceholder()
{
    if (!txtInput_)
        return;
    txtInput_->setPlaceholderAttributedString(ext::creatTailBreakModePlaceholderStringWithString(
        KXBundleHelper::localizedString("Sharing Key or Meeting ID"), kPlaceholderFontSize));
}

// --- Pages ----------------------------------------------------------------------------------

bool KLShareScreenMgr::isShowing()
{
    // The loaded test comes first because view() would build the dialog just to answer the
    // question.
    ns::Window* window = isViewLoaded() ? view()->window() : nullptr;
    return window && window->isVisible();
}

void KLShareScreenMgr::show()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // With no responsible window, or one of another class, nothing is shown, so callers must not
    // assume that the view has a window afterwards.
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(ui ? ui->responsibleWindow() : nullptr);
    if (window)
        window->setAlertView(viewRef());
}

void KLShareScreenMgr::showLoading(bool showIt)
{
    auto protect = ns::protect(this);
    // Hiding only takes the loading page away; it does not bring the input page back, which is up
    // to showLogin.
    if (!showIt) {
        if (indicator_)
            indicator_->stopAnimation();
        if (loadingView_)
            loadingView_->removeFromSuperview();
        return;
    }
    // Without a window to show in, the pages are still made, so a status
    // reported before the dialog opened finds them.
    if (!isViewLoaded())
        view();
    if (!isShowing())
        show();
    loginView_->removeFromSuperview();
    addSubview(view(), loadingView_, KLLayoutPolicy::Fill);
    indicator_->startAnimation();
}

void KLShareScreenMgr::showLogin(bool showIt)
{
    auto protect = ns::protect(this);
    if (!showIt) {
        if (loginView_)
            loginView_->removeFromSuperview();
        return;
    }
    if (!isViewLoaded())
        view();
    if (!isShowing())
        show();
    // Remembered until dismiss, so that onCancelLoading can return to this page.
    hadShowLogin_ = true;
    showLoading(false);
    // Brings the format and the Share button in line with the current text, and hides an earlier
    // error on the way.
    textFieldValueChanged();
    addSubview(view(), loginView_, KLLayoutPolicy::Fill);
    // Restores the usual prompt, which showInputNewKey may have replaced.
    resetPlaceholder();
    if (ns::Window* window = view()->window())
        window->makeFirstResponder(txtInput_.get());
}

void KLShareScreenMgr::showError(const std::optional<std::string>& error)
{
    auto protect = ns::protect(this);
    if (!isViewLoaded())
        view();
    // This path must return before showLogin, which leads back here with nullopt through
    // textFieldValueChanged; otherwise the two would call each other without end.
    if (!error) {
        errorTextField_->setHidden(true);
        return;
    }
    // Comes before the error is filled in, because showLogin hides the error field.
    showLogin(true);
    errorTextField_->setStringValue(*error);
    errorTextField_->setHidden(false);
    // A newer error replaces the pending announcement. delaySpeakError reads the field when it
    // runs, so the text shown at that moment is the one spoken.
    ns::cancelPerforms(this, kSpeakErrorPerform);
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kSpeakErrorPerform, kSpeakErrorDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLShareScreenMgr>(weak.lock()))
            self->delaySpeakError();
    });
}

void KLShareScreenMgr::delaySpeakError()
{
    // During the delay the user may have edited the text, which hides the error, or the page may
    // have changed; then nothing is spoken.
    if (errorTextField_ && !errorTextField_->isHiddenOrHasHiddenAncestor() && errorTextField_->window() &&
        !errorTextField_->stringValue().empty())
        KLSpeecher::speakString(errorTextField_->stringValue());
}

void KLShareScreenMgr::showInputNewKey()
{
    // The order counts: the old text is emptied before showLogin, called by showError, judges it,
    // and the new-key prompt is set last because showLogin also resets the placeholder.
    clearMeetingNumber();
    showError(KXBundleHelper::localizedString(
        "LN_43393_This step is required for users on a different network for additional security measures."));
    // Plain, until the key page comes up again.
    txtInput_->setPlaceholderString(KXBundleHelper::localizedString("LN_43393_Enter new sharing key"));
}

void KLShareScreenMgr::dismiss()
{
    auto protect = ns::protect(this);
    // Cleared before the loaded test, so the flag is reset even when there is no view to take
    // down.
    hadShowLogin_ = false;
    if (!isViewLoaded())
        return;
    errorTextField_->setHidden(true);
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(view()->window());
    // Takes the alert down only while it is still this dialog, so one that has replaced it stays.
    if (window && window->alertView() == view())
        window->setAlertView(nullptr);
}

void KLShareScreenMgr::clearMeetingNumber()
{
    // txtInput_ exists only once setupView has run, so the view is loaded on demand.
    if (!isViewLoaded())
        view();
    txtInput_->setString("");
}

// --- Observers ---------------------------------------------------------------------------------

void KLShareScreenMgr::viewDidAppear()
{
    // The view can report several arrivals without a departure; the flag keeps the observer from
    // being registered twice.
    if (observing_)
        return;
    observing_ = true;
    ns::Weak<ns::Object> weak = weak_from_this();
    // When another alert is about to take this view's place, the dialog behaves as if Cancel was
    // pressed. Passing view() limits the observer to this dialog.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNSWindowAlertViewWillBeReplace, view(), [weak](const ns::Notification&) {
            if (auto self = std::static_pointer_cast<KLShareScreenMgr>(weak.lock()))
                self->onCancel();
        });
}

void KLShareScreenMgr::viewWillDisappear()
{
    if (!observing_)
        return;
    observing_ = false;
    ns::NotificationCenter::defaultCenter().removeObserver(this, kNSWindowAlertViewWillBeReplace);
    // An error still waiting to be spoken is dropped with the dialog.
    ns::cancelPerforms(this, kSpeakErrorPerform);
}

// --- Actions ------------------------------------------------------------------------------------

void KLShareScreenMgr::textFieldValueChanged()
{
    if (!txtInput_)
        return;
    const std::string text = withoutHyphens(txtInput_->stringValue());
    // Counted without separators, so 123-456-7890 has a length of 10.
    const size_t n = ns::str::utf16Length(text);
    const bool digitFirst = startsWithDecimalDigit(text);
    if (n == 0) {
        joinButton_->setEnabled(false);
        // An empty field accepts letters and digits, as the first character decides between a key
        // and an ID.
        txtInput_->setFormatString(kShortIdFormat, kShareScreenLettersAndDigits);
    } else if (n <= 5) {
        joinButton_->setEnabled(false);
        // The first character decides: "123" gets the digits-only ID format, "ab1" the
        // six-character key format.
        if (digitFirst)
            txtInput_->setFormatString(kShortIdFormat, kShareScreenDigits);
        else
            txtInput_->setFormatString(kSingleKeyFormat, kShareScreenLettersAndDigits);
    } else if (n == 6) {
        // Six characters that don't start with a digit make a complete key. The format stays as
        // the shorter text left it.
        if (!digitFirst)
            joinButton_->setEnabled(true);
    } else if (n <= 10) {
        // Lengths 7 and 8 lie between a key and the shortest accepted ID, so Share is off for them
        // and on for 9 and 10.
        joinButton_->setEnabled(n > 8);
        // This format has room for an eleventh digit, one more than this branch handles, so typing
        // can go on. With it the branch below regroups 123-456-78901 as 123-4567-8901.
        txtInput_->setFormatString(kMiddleIdFormat, kShareScreenDigits);
    } else {
        joinButton_->setEnabled(true);
        txtInput_->setFormatString(kLongIdFormat, kShareScreenDigits);
    }
    // An edit makes the error shown for the previous text obsolete.
    showError(std::nullopt);
}

void KLShareScreenMgr::onJoin()
{
    auto protect = ns::protect(this);
    const std::string text = withoutHyphens(txtInput_->stringValue());
    const size_t n = ns::str::utf16Length(text);
    showLoading(true);
    // Nine characters or more are a meeting ID: 123-456-789 counts 9 and gives true, the key
    // ab12cd counts 6 and gives false. The choice of the call below uses the same limit, so change
    // both together.
    isJoinMeeting_ = n > 8;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util)
        return;
    // The outcome comes later, as direct-share status.
    if (n < 9)
        util->tryDirectShareWithPresentCode(text);
    else
        util->tryDirectShareWithMeetingID(text);
}

void KLShareScreenMgr::onCancel()
{
    auto protect = ns::protect(this);
    isJoinMeeting_ = false;
    // Reached from the Cancel button and from the observer of a replaced alert; either way the
    // share is told to stop before the dialog goes.
    if (KLDirectShareMgr* share = shareDirectShareMgr())
        share->stopDirectShare();
    dismiss();
}

void KLShareScreenMgr::onCancelLoading()
{
    auto protect = ns::protect(this);
    isJoinMeeting_ = false;
    // Stopping the share takes the dialog away, and with it the memory of
    // the key page: read it first.
    const bool backToKey = hadShowLogin_;
    if (KLDirectShareMgr* share = shareDirectShareMgr())
        share->stopDirectShare();
    // A load that followed the input page returns to it; one shown without that page closes the
    // dialog.
    if (backToKey)
        showLogin(true);
    else
        dismiss();
}

bool KLShareScreenMgr::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                          const std::string& selector)
{
    // Return acts as Share only while the button is enabled, so the length rules hold for the
    // keyboard too. The result stays false, which leaves the command to the field's normal
    // handling.
    if (selector == "insertNewline:" && control == txtInput_.get() && joinButton_->isEnabled())
        onJoin();
    return false;
}

void KLShareScreenMgr::cleanUp()
{
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // The line above withdrew the alert observer, so the flag has to follow, or a later
    // viewDidAppear would not register it again.
    observing_ = false;
    // The field must not keep this object as its delegate after the teardown; it is null if the
    // view was never built.
    if (txtInput_)
        txtInput_->setDelegate(nullptr);
    KLViewMgr::cleanUp();
}
