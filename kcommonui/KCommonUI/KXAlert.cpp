/*
 * Each showAlert builds a fresh panel from the stored title, text, image and buttons, so later
 * changes to these wait for the next showAlert. window_ is set while a panel is up, and
 * closeWindow empties it. Clicks and responder answers meet in buttonClicked, Escape goes to
 * cancel, and both close the panel before calling the delegate. The alert must be under shared
 * ownership, since these paths use shared_from_this.
 */
#include "KCommonUI/KXAlert.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/ModalResponder.h"
#include "ns/ModalSession.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kcommonui_alert_detail {

constexpr double kAlertWidth = 420;
constexpr double kMargin = 20;
constexpr double kButtonWidth = 96;
constexpr double kButtonHeight = 28;
constexpr double kImageSize = 48;

// The alert's panel: Escape (cancelOperation) goes to the alert.
class AlertPanel : public ns::Panel {
public:
    AlertPanel(ns::Rect content, std::function<void()> onCancel)
        : ns::Panel(content, ns::WindowStyleMask::Titled), onCancel_(std::move(onCancel))
    {
        registerAction("cancelOperation:", [this](const ns::Value&) {
            if (onCancel_)
                onCancel_();
        });
    }
    bool canBecomeKeyWindow() const override { return true; }

private:
    std::function<void()> onCancel_;
};

} // namespace kcommonui_alert_detail

// Calls closeWindow rather than cancel: shared_from_this would throw once destruction has begun,
// and the delegate is not told.
KXAlert::~KXAlert()
{
    closeWindow();
}

void KXAlert::setAlertContent(std::string content)
{
    content_ = std::move(content);
    // showAlert prefers attributed content, so a leftover one would hide the new plain text.
    attributedContent_.reset();
}

void KXAlert::setAttributedAlertContent(ns::Ref<ns::AttributedString> content, std::string title)
{
    attributedContent_ = std::move(content);
    // Read from the member, since the parameter has been moved from. Null content leaves the text
    // empty.
    content_ = attributedContent_ ? attributedContent_->string() : std::string();
    title_ = std::move(title);
}

void KXAlert::addButton(std::string title, int tag, bool isDefault)
{
    // At most one entry stays the default, because showAlert gives the default the Return key.
    if (isDefault) {
        for (auto& b : buttons_)
            b.isDefault = false;
    }
    buttons_.push_back({std::move(title), tag, isDefault});
}

void KXAlert::showAlert()
{
    namespace d = kcommonui_alert_detail;
    closeWindow();
    // Without an image the text column starts at 20 and is 380 wide; with one it starts at 20 + 48
    // + 20 = 88 and is 312 wide.
    double textX = d::kMargin + (image_ ? d::kImageSize + d::kMargin : 0);
    double textWidth = d::kAlertWidth - textX - d::kMargin;

    ns::Ref<ns::TextField> message = attributedContent_ ? ns::TextField::labelWithAttributedString(attributedContent_)
                                                        : ns::TextField::wrappingLabelWithString(content_);
    message->setIdentifier("content");
    // The text wraps at the column's width: its height is measured there,
    // not at the width the label fitted itself to.
    message->setPreferredMaxLayoutWidth(textWidth);
    message->setFrameSize({textWidth, std::max(20.0, message->intrinsicContentSize().height)});
    ns::Ref<ns::TextField> heading;
    if (!title_.empty()) {
        heading = ns::TextField::labelWithString(title_);
        heading->setIdentifier("title");
        heading->setFrameSize({textWidth, 20});
    }
    // One 20-high line without a title gives 20 + 28 + 20 + 20 + 20 = 108. The minimum below
    // raises that to 48 + 40 + 28 = 116, where the image's lower edge, at 116 - 20 - 48 = 48, just
    // meets the top of the buttons.
    double height = d::kMargin + d::kButtonHeight + d::kMargin + message->frame().size.height +
                    (heading ? heading->frame().size.height + 8 : 0) + d::kMargin;
    height = std::max(height, d::kImageSize + 2 * d::kMargin + d::kButtonHeight);

    // The alert owns the panel and the panel holds these callbacks, so a strong reference here
    // would keep both alive.
    ns::Weak<KXAlert> weak = std::static_pointer_cast<KXAlert>(shared_from_this());
    auto panel = ns::make<d::AlertPanel>(ns::Rect(0, 0, d::kAlertWidth, height), [weak] {
        if (auto self = weak.lock())
            self->cancel();
    });
    panel->setReleasedWhenClosed(false);
    panel->setTitle(title_);
    ns::View* content = panel->contentView();

    double y = height - d::kMargin;
    if (heading) {
        y -= heading->frame().size.height;
        heading->setFrameOrigin({textX, y});
        content->addSubview(heading);
        y -= 8;
    }
    y -= message->frame().size.height;
    message->setFrameOrigin({textX, y});
    content->addSubview(message);
    if (image_) {
        auto imageView = ns::make<ns::ImageView>(
            ns::Rect(d::kMargin, height - d::kMargin - d::kImageSize, d::kImageSize, d::kImageSize));
        imageView->setImage(image_);
        content->addSubview(imageView);
    }
    // Buttons from the right edge, first added rightmost.
    double x = d::kAlertWidth - d::kMargin;
    for (const auto& entry : buttons_) {
        int tag = entry.tag;
        auto button = ns::Button::buttonWithTitle(entry.title, [weak, tag](ns::Object*) {
            if (auto self = weak.lock())
                self->buttonClicked(tag);
        });
        // A title longer than the usual width widens its button rather
        // than being cut.
        const double width = std::max(d::kButtonWidth, std::ceil(button->frame().size.width));
        // Two buttons of the usual width land at 400 - 96 = 304 and 304 - 12 - 96 = 196.
        x -= width;
        button->setTag(tag);
        button->setFrame(ns::Rect(x, d::kMargin, width, d::kButtonHeight));
        if (entry.isDefault)
            button->setKeyEquivalent("\r");
        content->addSubview(button);
        x -= 12;
    }
    // Must be set before runModalWithResponder, which returns at once when window_ is null.
    window_ = panel;
    window_->setClassName("KXAlert");
    window_->center();
    window_->setLevel(ns::WindowLevel::ModalPanel);
    window_->makeKeyAndOrderFront();
    runModalWithResponder();
}

// Without a responder this returns at once and the panel's own callbacks answer later; with one it
// blocks until the session stops.
void KXAlert::runModalWithResponder()
{
    if (!ns::ModalResponder::isSet() || !window_)
        return;
    // The delegate may drop the last outside reference to the alert while the session runs.
    auto protect = ns::protect(this);
    ns::ModalRequest request;
    request.kind = ns::ModalKind::Alert;
    request.window = window_.get();
    std::vector<int> tags;
    // The first button stands in when no entry is marked as default.
    int defaultTag = buttons_.empty() ? 0 : buttons_.front().tag;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        request.buttons.push_back(buttons_[i].title);
        tags.push_back(buttons_[i].tag);
        if (buttons_[i].isDefault) {
            defaultTag = buttons_[i].tag;
            request.defaultResponse = ns::ModalResponse::FirstButton + static_cast<int64_t>(i);
        }
    }
    auto& app = ns::Application::shared();
    ns::Ref<ns::ModalSession> session = app.beginModalSessionForWindow(window_.get());
    session->setRequest(request);
    // A raw pointer, because a Ref captured in the session's own handler would form a cycle; the
    // local session outlives the run.
    ns::ModalSession* running = session.get();
    ns::Weak<KXAlert> weak = std::static_pointer_cast<KXAlert>(shared_from_this());
    session->setAnswerHandler([weak, running, tags, defaultTag, hasButtons = !buttons_.empty()](int64_t answer) {
        // Compared before subtracting: the default-button code lies near
        // INT64_MIN, where the difference overflows.
        std::optional<int> tag;
        // With tags 100 and 101, FirstButton + 1 gives 101, while FirstButton + 2 gives no tag:
        // the session stops but buttonClicked is not called.
        if (answer >= ns::ModalResponse::FirstButton &&
            answer - ns::ModalResponse::FirstButton < static_cast<int64_t>(tags.size()))
            tag = tags[static_cast<size_t>(answer - ns::ModalResponse::FirstButton)];
        else if (answer == ns::ModalResponder::kDefaultButton && hasButtons)
            tag = defaultTag;
        running->stopWithCode(answer);
        if (auto self = weak.lock(); self && tag)
            self->buttonClicked(*tag);
    });
    session->runUntilStopped();
    app.endModalSession(session.get());
}

bool KXAlert::isVisible() const
{
    return window_ && window_->isVisible();
}

ns::Button* KXAlert::buttonWithTag(int tag) const
{
    if (!window_)
        return nullptr;
    return dynamic_cast<ns::Button*>(window_->contentView()->viewWithTag(tag));
}

void KXAlert::buttonClicked(int tag)
{
    // Keeps the alert alive if its owner releases it in the delegate call. window_ is already
    // empty by then, so the delegate may call showAlert again.
    auto keep = shared_from_this();
    closeWindow();
    if (auto* d = delegate_.get())
        d->buttonDidClickedWithAlertType(type_, tag);
}

void KXAlert::cancel()
{
    // A cancel after the panel has closed does nothing, so the delegate is not told again.
    if (!window_)
        return;
    auto keep = shared_from_this();
    closeWindow();
    if (auto* d = delegate_.get())
        d->alertCancelWithAlertType(type_);
}

void KXAlert::cleanUp()
{
    closeWindow();
}

void KXAlert::closeWindow()
{
    if (!window_)
        return;
    // window_ is emptied before orderOut, so a nested call returns at the check above.
    auto window = std::move(window_);
    window_.reset();
    window->orderOut();
    // A click or Escape inside the panel is still on the stack: release the
    // panel on a later turn of the run loop.
    ns::Window* raw = window.get();
    ns::perform(raw, "KXAlertReleasePanel", 0, [window] { (void)window; });
}
