/*
 * Builds a message panel and runs it in a modal session or as a sheet, turning a button press or a
 * responder's answer into one result code. layout() measures the parts, sizes the panel and fills
 * a new content view; runModal() and beginSheetModalForWindow() call it before showing the panel.
 * Clicks arrive at buttonPressed(), answers at pressButtonForAnswer(), and both lead to finish(),
 * which ends the active run. running_ guards this: it must be true for a press or an answer to
 * count, and it blocks a second run.
 */
#include "ns/Alert.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Log.h"
#include "ns/ModalSession.h"
#include "ns/TextField.h"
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
// 420 - 104 - 20 = 296. Text is measured and framed at this width even when a wide accessory makes
// the panel wider.
constexpr double kAlertTextWidth = kAlertWidth - kAlertTextLeft - kAlertMargin;
constexpr double kAlertGap = 8;         // between stacked parts
constexpr double kAlertButtonsGap = 16;  // above the row of buttons
constexpr double kAlertButtonGap = 12;   // between buttons
constexpr double kAlertMessageFontSize = 13;
constexpr double kAlertInformativeFontSize = 11;

constexpr const char* kAlertSuppressionTitle = "Do not show this message again";
constexpr const char* kAlertDefaultButtonTitle = "OK";

constexpr double kAlertButtonMinWidth = 82;
constexpr double kAlertHelpSize = 21;

// The alert's panel; Return and Escape reach its buttons as any window's
// unhandled keys reach its key equivalents.
class AlertPanelWindow : public Panel {
public:
    AlertPanelWindow() : Panel(Rect(0, 0, kAlertWidth, 120), WindowStyleMask::Titled) {}
    std::string className() const override { return "AlertPanel"; }
};

// The frame is already measured (alertTextHeight): the text goes in after
// it, so that the label does not size itself to fit first, unwrapped.
Ref<TextField> alertLabel(const std::string& text, Ref<Font> font, Rect frame)
{
    auto label = TextField::wrappingLabelWithString(std::string());
    label->setFont(std::move(font));
    label->setFrame(frame);
    label->setStringValue(text);
    return label;
}

double alertTextHeight(const std::string& text, const Font& font)
{
    return std::ceil(TextLayout::usedHeight(text, font, kAlertTextWidth));
}

} // namespace

Alert::Alert() = default;

Alert::~Alert() = default;

// Like the setters below, this only stores the value; a panel that is already built shows it after
// the next layout().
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

Ref<Button> Alert::addButtonWithTitle(std::string title)
{
    const int64_t index = int64_t(buttons_.size());
    // The alert owns the button and the button owns this closure, so a strong reference here would
    // keep them all alive for good.
    Weak<Alert> weak = std::static_pointer_cast<Alert>(self());
    auto button = Button::buttonWithTitle(title, [weak](Object* sender) {
        if (auto alert = weak.lock())
            alert->buttonPressed(dynamic_cast<Button*>(sender));
    });
    button->setTag(ModalResponse::FirstButton + index);
    // The platform's key equivalents for the first button and the usual titles.
    if (index == 0) {
        // Position wins over title: a first button titled "Cancel" gets Return and not Escape. The
        // titles are compared exactly.
        button->setKeyEquivalent("\r");
    } else if (title == "Cancel") {
        button->setKeyEquivalent("\x1b");
    } else if (title == "Don't Save") {
        button->setKeyEquivalent("d");
        button->setKeyEquivalentModifierMask(EventModifier::Command);
    }
    buttons_.push_back(button);
    return button;
}

Button* Alert::suppressionButton()
{
    if (!suppressionButton_)
        suppressionButton_ = Button::checkboxWithTitle(kAlertSuppressionTitle);
    return suppressionButton_.get();
}

void Alert::buttonPressed(Button* button)
{
    if (!button || !running_)
        return;
    finish(button->tag());
}

// An answer that matches a button is played as a click, so it takes the same path as the user's
// press: 1001 gives index 1 and clicks the second button. 999 gives index -1, matches none and
// goes straight to finish().
void Alert::pressButtonForAnswer(int64_t answer)
{
    if (!running_)
        return;
    if (answer == ModalResponder::kDefaultButton)
        answer = ModalResponse::FirstButton;
    const int64_t index = answer - ModalResponse::FirstButton;
    if (index >= 0 && index < int64_t(buttons_.size())) {
        // Held by a local reference because the click can end the alert and run the caller's
        // handler, which may release the button.
        Ref<Button> button = buttons_[size_t(index)];
        button->performClick(button.get());
        return;
    }
    finish(answer);
}

void Alert::finish(int64_t code)
{
    // sheetParent_ is set only while the alert is a sheet, so it decides which kind of run to end.
    // endSheet() leads to the closure given to beginSheet(), which clears the state.
    if (auto parent = sheetParent_.lock()) {
        parent->endSheet(panel_.get(), code);
        return;
    }
    if (session_)
        session_->stopWithCode(code);
}

void Alert::helpPressed()
{
    if (auto d = ns::protect(delegate_); d && d->alertShowHelp(this))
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

// Can be repeated: the labels and icon are made anew, while the buttons, check box and accessory
// are reused and moved to the new content view.
void Alert::layout()
{
    window();
    // After this buttons_ is never empty, which front() below relies on. The added button stays,
    // so later layouts do not add another.
    if (buttons_.empty())
        addButtonWithTitle(kAlertDefaultButtonTitle);
    auto messageFont = Font::boldSystemFont(kAlertMessageFontSize);
    auto informativeFont = Font::systemFont(kAlertInformativeFontSize);
    for (auto& button : buttons_) {
        button->sizeToFit();
        button->setFrameSize({std::max(kAlertButtonMinWidth, button->frame().size.width), button->frame().size.height});
    }
    const double buttonHeight = buttons_.front()->frame().size.height;
    if (showsSuppression_)
        suppressionButton()->sizeToFit();

    // Heights first: the panel grows to hold what it shows.
    const double messageHeight = alertTextHeight(messageText_, *messageFont);
    const double informativeHeight = informativeText_.empty() ? 0 : alertTextHeight(informativeText_, *informativeFont);
    const Size accessorySize = accessory_ ? accessory_->frame().size : Size{};
    const double suppressionHeight = showsSuppression_ ? suppressionButton_->frame().size.height : 0;
    double stack = messageHeight;
    if (informativeHeight > 0)
        stack += kAlertGap + informativeHeight;
    if (accessory_)
        stack += kAlertGap + accessorySize.height;
    if (showsSuppression_)
        stack += kAlertGap + suppressionHeight;
    // A 400 wide accessory gives 104 + 400 + 20 = 524; up to 296 wide, the panel keeps its 420.
    const double width = std::max(kAlertWidth, kAlertTextLeft + accessorySize.width + kAlertMargin);
    // The icon sets the least height. With a 16 point message alone and buttons 24 high, this is
    // 15 + 64 + 16 + 24 + 20 = 139; the stack counts only once it passes 64.
    const double height =
        kAlertTopMargin + std::max(kAlertIconSize, stack) + kAlertButtonsGap + buttonHeight + kAlertMargin;
    panel_->setContentSize({width, height});

    auto content = make<View>(Rect(0, 0, width, height));
    // The origin is at the bottom, so top moves down by subtraction, and a part's frame starts at
    // top minus its height. The gaps must match those counted in stack above.
    double top = height - kAlertTopMargin;
    Ref<Image> icon = icon_ ? icon_ : Image::named(style_ == AlertStyle::Critical ? "NSCaution" : "NSApplicationIcon");
    auto iconView = ImageView::imageViewWithImage(icon);
    iconView->setFrame(Rect(kAlertIconLeft, top - kAlertIconSize, kAlertIconSize, kAlertIconSize));
    content->addSubview(iconView);
    content->addSubview(
        alertLabel(messageText_, messageFont, Rect(kAlertTextLeft, top - messageHeight, kAlertTextWidth, messageHeight)));
    top -= messageHeight;
    if (informativeHeight > 0) {
        top -= kAlertGap;
        content->addSubview(alertLabel(informativeText_, informativeFont,
                                       Rect(kAlertTextLeft, top - informativeHeight, kAlertTextWidth, informativeHeight)));
        top -= informativeHeight;
    }
    if (accessory_) {
        top -= kAlertGap;
        accessory_->removeFromSuperview();
        accessory_->setFrameOrigin({kAlertTextLeft, top - accessorySize.height});
        content->addSubview(accessory_);
        top -= accessorySize.height;
    }
    if (showsSuppression_) {
        top -= kAlertGap;
        suppressionButton_->removeFromSuperview();
        suppressionButton_->setFrameOrigin({kAlertTextLeft, top - suppressionHeight});
        content->addSubview(suppressionButton_);
    }

    // Buttons from the right edge leftwards, in the order they were added.
    double right = width - kAlertMargin;
    // At width 420 the first 82 wide button starts at 400 - 82 = 318, and the next one ends at 318
    // - 12 = 306.
    for (auto& button : buttons_) {
        button->removeFromSuperview();
        Size size = button->frame().size;
        button->setFrameOrigin({right - size.width, kAlertMargin});
        content->addSubview(button);
        right -= size.width + kAlertButtonGap;
    }
    if (showsHelp_) {
        if (!helpButton_) {
            Weak<Alert> weak = std::static_pointer_cast<Alert>(self());
            helpButton_ = Button::buttonWithTitle("", [weak](Object*) {
                if (auto alert = weak.lock())
                    alert->helpPressed();
            });
            helpButton_->setBezelStyle(BezelStyle::HelpButton);
        }
        helpButton_->removeFromSuperview();
        helpButton_->setFrame(
            Rect(kAlertMargin, kAlertMargin + (buttonHeight - kAlertHelpSize) / 2, kAlertHelpSize, kAlertHelpSize));
        content->addSubview(helpButton_);
    }
    panel_->setContentView(content);
}

// Running ---------------------------------------------------------------------------------------------

ModalRequest Alert::makeRequest(ModalKind kind)
{
    // Needs layout() first, for the panel and for the titles, which then include a default OK.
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
    if (running_) {
        Log::write(LogSeverity::Error, "Alert", "runModal of an alert that is already running");
        return ModalResponse::Abort;
    }
    // Keeps the alert alive while the run loop handles events, since a handler may drop the last
    // outside reference.
    auto protect = ns::protect(this);
    layout();
    panel_->center();
    auto& app = Application::shared();
    session_ = app.beginModalSessionForWindow(panel_.get());
    session_->setRequest(makeRequest(ModalKind::Alert));
    Weak<Alert> weak = protect;
    session_->setAnswerHandler([weak](int64_t answer) {
        if (auto alert = weak.lock())
            alert->pressButtonForAnswer(answer);
    });
    // Set just before the loop starts and cleared right after it: pressButtonForAnswer() ignores
    // answers outside that span.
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
    if (!window) {
        // Without a window the call returns only after the modal run is over and the handler has
        // its code.
        const int64_t code = runModal();
        if (completionHandler)
            completionHandler(code);
        return;
    }
    if (running_) {
        Log::write(LogSeverity::Error, "Alert", "beginSheetModalForWindow of an alert that is already running");
        return;
    }
    auto protect = ns::protect(this);
    layout();
    // Both are set before the sheet begins, so that a press or an answer finds running_ true and
    // finish() finds the parent.
    running_ = true;
    sheetParent_ = weakRef(window);
    // The parent keeps the alert alive until the sheet ends.
    window->beginSheet(panel_, [keep = protect, handler = std::move(completionHandler)](int64_t code) {
        // The state is cleared before the handler runs, so the handler can show this alert again.
        keep->running_ = false;
        keep->sheetParent_.reset();
        if (handler)
            handler(code);
    });
    ModalRequest request = makeRequest(ModalKind::Sheet);
    request.parentWindow = window;
    Weak<Alert> weak = protect;
    ModalResponder::askWhenSheetShows(panel_, std::move(request), [weak](int64_t answer) {
        if (auto alert = weak.lock())
            alert->pressButtonForAnswer(answer);
    });
}

} // namespace ns
