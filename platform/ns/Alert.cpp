/*
 * Builds an alert's panel and runs it either as a modal session of its own or as a sheet on a
 * parent window. Both ways lay out the panel, set running_ and register a handler for answers that
 * come without a click. Clicks and answers meet in finish, which ends the sheet or stops the
 * session with the response code. While running_ is false they are ignored, and while it is true a
 * second run is refused.
 */
#include "ns/Alert.h"

#include "ns/AlertButton.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Log.h"
#include "ns/MenuItem.h"
#include "ns/ModalSession.h"
#include "ns/TextLayout.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// The panel's metrics.
constexpr double kAlertWidth = 420;
constexpr double kAlertMargin = 20;
constexpr double kAlertTopMargin = 15;
constexpr double kAlertIconSize = 64;
constexpr double kAlertIconLeft = 24;
constexpr double kAlertTextLeft = kAlertIconLeft + kAlertIconSize + 16;
// 420 - 104 - 20 = 296, where 104 is 24 + 64 + 16. Texts keep this width even when a wide
// accessory view widens the panel.
constexpr double kAlertTextWidth = kAlertWidth - kAlertTextLeft - kAlertMargin;
constexpr double kAlertGap = 8;         // between stacked parts
constexpr double kAlertButtonsGap = 16;  // above the row of buttons
constexpr double kAlertButtonGap = 12;   // between buttons
constexpr double kAlertMessageFontSize = 13;
constexpr double kAlertInformativeFontSize = 11;

constexpr const char* kAlertSuppressionTitle = "Do not show this message again";
constexpr const char* kAlertDefaultButtonTitle = "OK";

// The alert's panel: keys that nothing took (Return, Escape) are offered to
// its buttons as their key equivalents.
class AlertPanelWindow : public Panel {
public:
    // The height of 120 only lasts until layout sets the size the contents need.
    AlertPanelWindow() : Panel(Rect(0, 0, kAlertWidth, 120), WindowStyleMask::Titled) {}
    std::string className() const override { return "AlertPanel"; }
    void keyDown(Event& event) override
    {
        // A key with Command or Control held counts as offered already and goes straight to Panel.
        // Others, such as a plain Return, go to the content view first, and stop there if a button
        // takes them.
        const bool offered = event.modifierFlags() & (EventModifier::Command | EventModifier::Control);
        if (!offered && contentView() && contentView()->performKeyEquivalent(event))
            return;
        Panel::keyDown(event);
    }
};

// A text of the alert: the message or the informative text.
class AlertTextView : public View {
public:
    AlertTextView(Rect frame, std::string text, Ref<Font> font)
        : View(frame), text_(std::move(text)), font_(std::move(font))
    {
    }
    std::string className() const override { return "AlertText"; }
    const std::string& text() const { return text_; }
    std::string dumpSummary() const override { return "\"" + text_ + "\""; }
    void drawRect(Rect) override
    {
        // The font has to be the one layout measured with, or the text may not fit the frame made
        // for it.
        AttributedString::create(text_, Dict{{FontAttributeName, Value(font_)}})->drawInRect(bounds());
    }

private:
    std::string text_;
    Ref<Font> font_;
};

// The icon: the one set, else the application's (with a caution mark for
// critical alerts).
class AlertIconView : public View {
public:
    AlertIconView(Rect frame, Ref<Image> image, AlertStyle style)
        : View(frame), image_(std::move(image)), style_(style)
    {
    }
    std::string className() const override { return "AlertIcon"; }
    std::string dumpSummary() const override
    {
        if (image_)
            return "custom";
        return style_ == AlertStyle::Critical ? "caution" : "application";
    }
    void drawRect(Rect) override
    {
        if (image_)
            image_->drawInRect(bounds());
    }

private:
    Ref<Image> image_;
    AlertStyle style_;
};

double alertTextHeight(const std::string& text, const Font& font)
{
    // Rounded up so that a fraction of a line is not cut off: 31.2 becomes 32.
    return std::ceil(TextLayout::usedHeight(text, font, kAlertTextWidth));
}

} // namespace

Alert::Alert() = default;

Alert::~Alert() = default;

void Alert::setMessageText(std::string text)
{
    messageText_ = std::move(text);
}

void Alert::setInformativeText(std::string text)
{
    informativeText_ = std::move(text);
}

void Alert::setAlertStyle(AlertStyle style)
{
    style_ = style;
}

void Alert::setIcon(Ref<Image> icon)
{
    icon_ = std::move(icon);
}

void Alert::setAccessoryView(Ref<View> view)
{
    accessory_ = std::move(view);
}

void Alert::setShowsSuppressionButton(bool shows)
{
    showsSuppression_ = shows;
}

void Alert::setShowsHelp(bool shows)
{
    showsHelp_ = shows;
}

// Buttons ----------------------------------------------------------------------------------------

Ref<AlertButton> Alert::addButtonWithTitle(std::string title)
{
    // The tag is the button's place in buttons_, counted from FirstButton: the third button
    // answers FirstButton + 2. pressButtonForAnswer reverses this, so the order of buttons_ must
    // not change.
    const int64_t index = int64_t(buttons_.size());
    auto button = make<AlertButton>(AlertButton::Kind::Push, title);
    button->setTag(ModalResponse::FirstButton + index);
    // The platform's key equivalents for the first button and the usual titles.
    if (index == 0) {
        // Position wins over title: a first button called "Cancel" gets Return and not Escape.
        button->setKeyEquivalent("\r");
    } else if (title == "Cancel") {
        button->setKeyEquivalent("\x1b");
    } else if (title == "Don't Save") {
        button->setKeyEquivalent("d");
        button->setKeyEquivalentModifierMask(EventModifier::Command);
    }
    // The alert owns the button and the button owns its handler, so a strong reference here would
    // be a cycle that keeps the alert alive for good.
    Weak<Alert> weak = std::static_pointer_cast<Alert>(self());
    button->setActionHandler([weak](Object* sender) {
        if (auto alert = weak.lock())
            alert->buttonPressed(dynamic_cast<AlertButton*>(sender));
    });
    buttons_.push_back(button);
    return button;
}

AlertButton* Alert::suppressionButton()
{
    // Made on first request, even if the box is not shown, and kept from then on. Its state
    // therefore outlives a run, can be read afterwards, and shows again in the next layout.
    if (!suppressionButton_)
        suppressionButton_ = make<AlertButton>(AlertButton::Kind::CheckBox, kAlertSuppressionTitle);
    return suppressionButton_.get();
}

void Alert::buttonPressed(AlertButton* button)
{
    // The button is null when the sender was not an AlertButton.
    if (!button || !running_)
        return;
    finish(button->tag());
}

// Turns a response code back into a click, so that the button's own action runs as it would for
// the mouse. With three buttons, FirstButton + 1 clicks the second, while FirstButton + 5 matches
// none and ends the alert with that code directly. A disabled or hidden button ignores the click,
// and the alert stays up.
void Alert::pressButtonForAnswer(int64_t answer)
{
    if (!running_)
        return;
    if (answer == ModalResponder::kDefaultButton)
        answer = ModalResponse::FirstButton;
    const int64_t index = answer - ModalResponse::FirstButton;
    if (index >= 0 && index < int64_t(buttons_.size())) {
        // A reference of its own keeps the button alive while its handler runs.
        Ref<AlertButton> button = buttons_[size_t(index)];
        button->performClick();
        return;
    }
    finish(answer);
}

void Alert::finish(int64_t code)
{
    // sheetParent_ is set only for a sheet, so it decides which way to end. Neither branch clears
    // running_: the handler given to beginSheet does that for a sheet, and runModal does it once
    // its loop returns.
    if (auto parent = sheetParent_.lock()) {
        parent->endSheet(panel_.get(), code);
        return;
    }
    if (session_)
        session_->stopWithCode(code);
}

void Alert::helpPressed()
{
    // Without a delegate, or when it answers false, the request is recorded with the current
    // anchor.
    if (auto* d = delegate(); d && d->alertShowHelp(this))
        return;
    helpRequests_.push_back(helpAnchor_);
}

// The panel ---------------------------------------------------------------------------------------

Window* Alert::window()
{
    if (!panel_)
        panel_ = make<AlertPanelWindow>();
    return panel_.get();
}

// Runs before each showing and builds a new content view from the current properties. The buttons,
// suppression box, help button and accessory view are reused and moved into it, so they keep their
// state.
void Alert::layout()
{
    // Called for its effect: panel_ is used directly below and must exist.
    window();
    // The default button stays in buttons_, so a button added after this run becomes the second.
    if (buttons_.empty())
        addButtonWithTitle(kAlertDefaultButtonTitle);
    auto messageFont = Font::boldSystemFont(kAlertMessageFontSize);
    auto informativeFont = Font::systemFont(kAlertInformativeFontSize);

    // Heights first: the panel grows to hold what it shows.
    const double messageHeight = alertTextHeight(messageText_, *messageFont);
    const double informativeHeight = informativeText_.empty() ? 0 : alertTextHeight(informativeText_, *informativeFont);
    const Size accessorySize = accessory_ ? accessory_->frame().size : Size{};
    double stack = messageHeight;
    if (informativeHeight > 0)
        stack += kAlertGap + informativeHeight;
    if (accessory_)
        stack += kAlertGap + accessorySize.height;
    if (showsSuppression_)
        stack += kAlertGap + AlertButton::kCheckBoxHeight;
    // An accessory 400 wide makes the panel 104 + 400 + 20 = 524 wide; up to 296 it stays at 420.
    const double width = std::max(kAlertWidth, kAlertTextLeft + accessorySize.width + kAlertMargin);
    // The icon sets the least height: a lone message 16 high still takes 64, so the panel is 15 +
    // 64 + 16 + 20 plus the height of a push button.
    const double height = kAlertTopMargin + std::max(kAlertIconSize, stack) + kAlertButtonsGap +
                          AlertButton::kPushHeight + kAlertMargin;
    panel_->setContentSize({width, height});

    auto content = make<View>(Rect(0, 0, width, height));
    // y grows upwards, so parts are stacked by lowering top, first by the gap and then by the
    // part's height. These steps must match the sum in stack. A message 32 high and an informative
    // text 28 high end 15 + 32 + 8 + 28 = 83 below the panel's upper edge.
    double top = height - kAlertTopMargin;
    content->addSubview(make<AlertIconView>(
        Rect(kAlertIconLeft, top - kAlertIconSize, kAlertIconSize, kAlertIconSize), icon_, style_));
    content->addSubview(make<AlertTextView>(Rect(kAlertTextLeft, top - messageHeight, kAlertTextWidth, messageHeight),
                                            messageText_, messageFont));
    top -= messageHeight;
    if (informativeHeight > 0) {
        top -= kAlertGap;
        content->addSubview(make<AlertTextView>(
            Rect(kAlertTextLeft, top - informativeHeight, kAlertTextWidth, informativeHeight), informativeText_,
            informativeFont));
        top -= informativeHeight;
    }
    if (accessory_) {
        top -= kAlertGap;
        // The view may still sit in the content view of an earlier layout; the same goes for the
        // controls below.
        accessory_->removeFromSuperview();
        accessory_->setFrameOrigin({kAlertTextLeft, top - accessorySize.height});
        content->addSubview(accessory_);
        top -= accessorySize.height;
    }
    if (showsSuppression_) {
        top -= kAlertGap;
        AlertButton* box = suppressionButton();
        box->removeFromSuperview();
        box->sizeToFit();
        box->setFrameOrigin({kAlertTextLeft, top - AlertButton::kCheckBoxHeight});
        content->addSubview(suppressionButton_);
    }

    // Buttons from the right edge leftwards, in the order they were added.
    double right = width - kAlertMargin;
    // On a panel 420 wide the first button ends at 400. If it is 80 wide it starts at 320, and the
    // next one ends at 308.
    for (auto& button : buttons_) {
        button->removeFromSuperview();
        button->sizeToFit();
        Size size = button->frame().size;
        button->setFrameOrigin({right - size.width, kAlertMargin});
        content->addSubview(button);
        right -= size.width + kAlertButtonGap;
    }
    if (showsHelp_) {
        // Made once, with a weak handler for the same reason as in addButtonWithTitle.
        if (!helpButton_) {
            helpButton_ = make<AlertButton>(AlertButton::Kind::Help, "?");
            Weak<Alert> weak = std::static_pointer_cast<Alert>(self());
            helpButton_->setActionHandler([weak](Object*) {
                if (auto alert = weak.lock())
                    alert->helpPressed();
            });
        }
        helpButton_->removeFromSuperview();
        // Centred on the height of the push buttons' row.
        helpButton_->setFrameOrigin(
            {kAlertMargin, kAlertMargin + (AlertButton::kPushHeight - AlertButton::kHelpSize) / 2});
        content->addSubview(helpButton_);
    }
    panel_->setContentView(content);
}

// Running ---------------------------------------------------------------------------------------------

ModalRequest Alert::makeRequest(ModalKind kind)
{
    // Call it after layout, which creates panel_ and adds the default button; otherwise the
    // request lacks them.
    ModalRequest request;
    request.kind = kind;
    request.window = panel_.get();
    request.alert = this;
    for (auto& button : buttons_)
        request.buttons.push_back(button->title());
    request.defaultResponse = ModalResponse::FirstButton;
    return request;
}

int64_t Alert::runModal()
{
    // The run under way is left alone; only this call returns Abort.
    if (running_) {
        Log::write(LogSeverity::Error, "Alert", "runModal of an alert that is already running");
        return ModalResponse::Abort;
    }
    // Keeps the alert alive through the loop below, where a handler may drop the last outside
    // reference.
    auto keep = std::static_pointer_cast<Alert>(self());
    layout();
    panel_->center();
    auto& app = Application::shared();
    session_ = app.beginModalSessionForWindow(panel_.get());
    session_->setRequest(makeRequest(ModalKind::Alert));
    Weak<Alert> weak = keep;
    session_->setAnswerHandler([weak](int64_t answer) {
        if (auto alert = weak.lock())
            alert->pressButtonForAnswer(answer);
    });
    // Set before the loop starts, since clicks and answers that arrive inside it are ignored while
    // this is false.
    running_ = true;
    const int64_t code = session_->runUntilStopped();
    running_ = false;
    app.endModalSession(session_.get());
    session_.reset();
    panel_->orderOut();
    return code;
}

void Alert::beginSheetModalForWindow(Window* window, std::function<void(int64_t)> completionHandler)
{
    // With no parent the alert runs modally, and the handler is called before this method returns.
    if (!window) {
        const int64_t code = runModal();
        if (completionHandler)
            completionHandler(code);
        return;
    }
    if (running_) {
        Log::write(LogSeverity::Error, "Alert", "beginSheetModalForWindow of an alert that is already running");
        return;
    }
    auto keep = std::static_pointer_cast<Alert>(self());
    layout();
    running_ = true;
    // Held weakly, so the alert does not keep its parent window alive. finish needs it to end the
    // sheet.
    sheetParent_ = weakRef(window);
    // The parent keeps the alert alive until the sheet ends.
    window->beginSheet(panel_, [keep, handler = std::move(completionHandler)](int64_t code) {
        // Cleared before the caller's handler runs, so that the handler can show the same alert
        // again.
        keep->running_ = false;
        keep->sheetParent_.reset();
        if (handler)
            handler(code);
    });
    ModalRequest request = makeRequest(ModalKind::Sheet);
    request.parentWindow = window;
    // Weak here, because the sheet's handler already holds the strong reference.
    Weak<Alert> weak = keep;
    ModalResponder::askWhenSheetShows(panel_, std::move(request), [weak](int64_t answer) {
        if (auto alert = weak.lock())
            alert->pressButtonForAnswer(answer);
    });
}

} // namespace ns
