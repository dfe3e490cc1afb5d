/*
 * Shows a panel in which the user edits one value of a card and sends the change. An overlay fills
 * the host window and reports when it enters or leaves it; the controller answers by loading the
 * old value or emptying the text view. While the user types, the text view's delegate calls limit
 * the length and switch Save on or off. Save sends a copy of data_ with the new value added, and
 * both buttons then close the panel through the host window. The views are built once in setup and
 * let go in cleanUp, which the destructor also runs.
 */
#include "im_bridge/app_cards/KLCommonAppEditViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ScrollView.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double kEditTitleX = 31;
constexpr double kEditTitleY = 210;
constexpr double kEditSaveInset = 32;
constexpr double kEditButtonBottom = 24;
constexpr double kEditButtonGap = 16;
constexpr double kEditButtonMinWidth = 72;
constexpr double kEditTextInsetWidth = 8;
constexpr double kEditTextInsetHeight = 12;


} // namespace

// The overlay the window's alert view fills; it tells the controller when
// it comes onto a window and when it leaves it.
class KLCommonAppEditOverlay : public KLBaseView {
public:
    using WindowChanged = std::function<void(bool onWindow)>;
    explicit KLCommonAppEditOverlay(ns::Rect frame) : KLBaseView(frame) {}
    void setWindowChanged(WindowChanged handler) { windowChanged_ = std::move(handler); }
    // The handler is called through a local copy, so it stays alive for the whole call even if
    // setWindowChanged replaces the stored one meanwhile.
    void viewDidMoveToWindow() override
    {
        KLBaseView::viewDidMoveToWindow();
        if (auto handler = windowChanged_)
            handler(window() != nullptr);
    }

private:
    WindowChanged windowChanged_;
};


// By now weak references to the controller have expired, so the overlay's handler and the button
// actions find no controller and do nothing while cleanUp takes the view down.
KLCommonAppEditViewCtrl::~KLCommonAppEditViewCtrl()
{
    cleanUp();
}

// The controller must already be owned by a shared pointer here: otherwise weak_from_this gives an
// empty reference and neither the overlay nor the buttons would ever reach it.
ns::Ref<ns::View> KLCommonAppEditViewCtrl::loadView()
{
    auto overlay = ns::make<KLCommonAppEditOverlay>(ns::Rect(0, 0, kViewWidth, kViewHeight));
    overlay->setIdentifier("commonAppEditOverlay");
    overlay->setBackgroundColor(ns::Color::rgb(0, 0, 0, 0.3));
    ns::Weak<ns::Object> weak = weak_from_this();
    // Holds the controller weakly, because the overlay is the controller's own view and a strong
    // reference would keep both alive in a cycle.
    overlay->setWindowChanged([weak](bool onWindow) {
        auto self = std::static_pointer_cast<KLCommonAppEditViewCtrl>(weak.lock());
        if (self && onWindow)
            self->viewWillAppear();
        else if (self)
            self->viewWillDisappear();
    });
    setup(overlay.get());
    return overlay;
}

// Builds the panel and its controls inside the overlay. Save must be placed before Cancel, whose
// frame is worked out from Save's.
void KLCommonAppEditViewCtrl::setup(ns::View* overlay)
{
    auto panel = ns::make<KLBaseView>(ns::Rect(0, 0, kViewWidth, kViewHeight));
    panel->setIdentifier("commonAppEditView");
    panel->setBackgroundColor(ns::Color::white());
    panel->setCornerRadius(kCornerRadius);
    // Stays centred while the overlay follows the window.
    panel->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                               ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    overlay->addSubview(panel);
    panel_ = panel;

    titleLabel_ = ns::TextField::labelWithString(KXBundleHelper::localizedString("Edit"));
    titleLabel_->setIdentifier("editTitle");
    titleLabel_->setFont(ns::Font::boldSystemFont(24));
    titleLabel_->sizeToFit();
    titleLabel_->setFrameOrigin({kEditTitleX, kEditTitleY});
    panel->addSubview(titleLabel_);

    ns::Weak<ns::Object> weak = weak_from_this();
    // Wraps a member function as a button handler. The locked pointer keeps the controller alive
    // during the action, and a click after its end does nothing.
    auto act = [weak](void (KLCommonAppEditViewCtrl::*action)(ns::Object*)) {
        return [weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLCommonAppEditViewCtrl>(weak.lock()))
                (self.get()->*action)(sender);
        };
    };
    saveButton_ = ns::make<KLButton>(ns::Rect(0, kEditButtonBottom, kEditButtonMinWidth, kButtonHeight));
    saveButton_->setIdentifier("saveButton");
    saveButton_->setTitle(KXBundleHelper::localizedString("Save"));
    saveButton_->setCornerRadius(kButtonRadius);
    saveButton_->setActionHandler(act(&KLCommonAppEditViewCtrl::saveButtonClick));
    // The title is translated, so the width is known only after fitting, and the button is then
    // moved to keep its right edge 32 points from the panel's. A Save 80 wide starts 112 points
    // from that edge; a Cancel 90 wide then starts at 112 + 16 + 90 = 218.
    saveButton_->widthToFitWithMinWidth(kEditButtonMinWidth, 0);
    const double saveWidth = saveButton_->frame().size.width;
    saveButton_->setFrame(
        ns::Rect(kViewWidth - kEditSaveInset - saveWidth, kEditButtonBottom, saveWidth, kButtonHeight));
    panel->addSubview(saveButton_);

    auto cancel = ns::make<KLButton>(ns::Rect(0, kEditButtonBottom, kEditButtonMinWidth, kButtonHeight));
    cancel->setIdentifier("cancelButton");
    cancel->setTitle(KXBundleHelper::localizedString("Cancel"));
    cancel->setCornerRadius(kButtonRadius);
    cancel->setActionHandler(act(&KLCommonAppEditViewCtrl::cancelButtonClick));
    cancel->widthToFitWithMinWidth(kEditButtonMinWidth, 0);
    const double cancelWidth = cancel->frame().size.width;
    // Centred on Save, its trailing edge 16 points before Save's leading one.
    cancel->setFrame(ns::Rect(ns::minX(saveButton_->frame()) - kEditButtonGap - cancelWidth,
                              ns::midY(saveButton_->frame()) - kButtonHeight / 2, cancelWidth, kButtonHeight));
    panel->addSubview(cancel);
    cancelButton_ = cancel;

    auto scroll = ns::make<ns::ScrollView>(ns::Rect((kViewWidth - kTextWidth) / 2, (kViewHeight - kTextHeight) / 2,
                                                    kTextWidth, kTextHeight));
    scroll->setIdentifier("editScrollView");
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(true);
    scroll->setHasHorizontalScroller(false);
    scroll->setVerticalScrollElasticity(ns::ScrollView::Elasticity::None);
    scroll->setWantsLayer(true);
    panel->addSubview(scroll);
    scrollView_ = scroll;

    auto text = ns::make<ns::TextView>(ns::Rect(0, 0, kTextWidth, kTextHeight));
    text->setIdentifier("editTextView");
    text->setTextColor(ns::Color::fromHex(kTextColor));
    text->setFont(ns::Font::systemFont(13));
    text->setEditable(true);
    text->setSelectable(true);
    text->setRichText(false);
    text->setVerticallyResizable(true);
    text->setContinuousSpellCheckingEnabled(true);
    text->setAllowsUndo(true);
    text->setDrawsBackground(false);
    // The delegate is passed as a plain pointer to this controller, so cleanUp has to unset it
    // before the controller goes.
    text->setDelegate(this);
    text->setTextContainerInset(ns::Size(kEditTextInsetWidth, kEditTextInsetHeight));
    text->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scroll->setDocumentView(text);
    textView_ = text;
}

// Runs each time the overlay comes onto a window, so the panel starts from the value in data_ and
// not from an earlier edit. Save starts disabled because nothing has changed yet. Checking
// textView_ covers the button too, as setup creates both.
void KLCommonAppEditViewCtrl::viewWillAppear()
{
    if (!textView_)
        return;
    textView_->setString(dataString("oldValue"));
    saveButton_->setEnabled(false);
}

// Text that was not saved is dropped here; the next appearance loads the old value again.
void KLCommonAppEditViewCtrl::viewWillDisappear()
{
    if (textView_)
        textView_->setString(std::string());
}

// Returns an empty string for missing data, a missing key and a value that is not a string alike.
// Callers that must tell these apart have to look in data_ themselves, as textDidChange does.
std::string KLCommonAppEditViewCtrl::dataString(const char* key) const
{
    if (!data_)
        return {};
    const auto found = data_->find(key);
    return found != data_->end() && found->second.isString() ? found->second.toString() : std::string();
}

// Save is enabled only for text that is not empty and differs from the old value. With old value
// "5", "6" enables it, while "5" and an empty field disable it. Without an old value, any text
// will do.
void KLCommonAppEditViewCtrl::textDidChange(const ns::Notification&)
{
    if (!textView_ || !saveButton_)
        return;
    const std::string text = textView_->string();
    bool changed = !text.empty();
    if (changed && data_ && data_->count("oldValue"))
        changed = text != dataString("oldValue");
    saveButton_->setEnabled(changed);
}

// Checks the length the text would have after the change, in UTF-16 units, so a character outside
// the basic plane counts as two. Replacing 3 of 10 units by 5 gives 12, which is compared with
// kMaxLength. A refused change beeps and leaves the text as it was.
bool KLCommonAppEditViewCtrl::textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                                              const std::string& replacement)
{
    if (!textView)
        return true;
    const size_t current = textView->length();
    // Clamped to the text's length, because the unsigned subtraction below would wrap round if the
    // range were longer.
    const size_t replaced = std::min(range.length, current);
    if (current - replaced + ns::str::utf16Length(replacement) <= kMaxLength)
        return true;
    ns::beep();
    return false;
}

void KLCommonAppEditViewCtrl::saveButtonClick(ns::Object*)
{
    // Closing the panel may release the last outside reference to the controller; this keeps it
    // alive until the method returns.
    auto protect = ns::protect(this);
    const std::string text = textView_ ? textView_->string() : std::string();
    if (data_ && !text.empty()) {
        // Works on a copy, so data_ keeps the old value. The message and session ids needed for
        // the failure toast are read from data_ too.
        ns::Dict edit = *data_;
        edit["newValue"] = text;
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        // A non-empty "key" marks the edit as one of a field, which goes out by a different
        // command than other edits. A missing messenger counts as a failed send.
        const bool isField = !dataString("key").empty();
        const bool sent =
            messenger && (isField ? messenger->sendFieldsEditCommand(edit) : messenger->sendEditCommand(edit));
        if (!sent) {
            KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
            if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
                chats->showCommonAppEditFailedToastWith(dataString("messageID"), dataString("sessionID"));
        }
    }
    // Closes in every case, whether the edit was sent, failed or was empty; a failure is reported
    // by the toast instead.
    closePanel();
}

void KLCommonAppEditViewCtrl::cancelButtonClick(ns::Object*)
{
    closePanel();
}

// Without a loaded view there is no window from which to find the host. If the window has no host,
// nothing happens.
void KLCommonAppEditViewCtrl::closePanel()
{
    if (!isViewLoaded())
        return;
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(view()->window()))
        host->setAlertView(nullptr);
}

// The order matters. The view is dismissed first, while the handler and the text view still exist,
// so a living controller can still empty its text on leaving the window; only then is the handler
// removed. The base class comes last because view() is needed above.
void KLCommonAppEditViewCtrl::cleanUp()
{
    if (isViewLoaded()) {
        KLInvisiblePlainWindow::dismissAlertView(view());
        if (auto* overlay = dynamic_cast<KLCommonAppEditOverlay*>(view()))
            overlay->setWindowChanged(nullptr);
    }
    saveButton_.reset();
    cancelButton_.reset();
    if (textView_) {
        textView_->setDelegate(nullptr);
        textView_->removeFromSuperview();
        textView_.reset();
    }
    scrollView_.reset();
    titleLabel_.reset();
    panel_.reset();
    data_.reset();
    KLBaseViewController::cleanUp();
}
