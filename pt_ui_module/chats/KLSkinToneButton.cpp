/*
 * Builds a label, a button and a chooser window up front, then keeps them in step through the
 * skin-tone notification. A click attaches the chooser to this view's window as a child and places
 * it by the button's corner. The change posted by a choice comes back to skinToneChanged, which
 * refreshes the sample and takes the chooser off again. Opening and closing both read the
 * chooser's parentWindow to tell whether it is attached, so no separate flag is kept.
 */
#include "chats/KLSkinToneButton.h"

#include "chats/KLEmojiUnicodeData.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSkinToneView.h"
#include "chats/KLSkinToneWindow.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace {

constexpr double kLabelFontSize = 12;
constexpr double kLabelButtonGap = 2;
// The emoji face is asked for at this size to decide whether toned emoji draw.
constexpr double kSupportFontSize = 16;

} // namespace

bool KLSkinToneButton::isSupportSkinTone()
{
    // Without an emoji face the answer is no, whatever the system version.
    if (!ns::Font::emojiFont(kSupportFontSize))
        return false;
    // Toned emoji draw from 10.10.3 on; every later major version counts.
    const ns::OperatingSystemVersion v = ns::ProcessInfo::processInfo().operatingSystemVersion();
    // Outside major version 10 the major number alone decides: 11.0 passes and 9.9 fails. Within
    // 10, 10.10.2 fails while 10.10.3 and 10.11.0 pass.
    if (v.majorVersion != 10)
        return v.majorVersion > 10;
    return v.minorVersion > 10 || (v.minorVersion == 10 && v.patchVersion > 2);
}

KLSkinToneButton::KLSkinToneButton(ns::Rect frame) : ns::View(frame) {}

KLSkinToneButton::~KLSkinToneButton()
{
    // cleanUp moves the chooser out of the member, so this acts only when cleanUp has not run.
    if (skinToneWnd_)
        skinToneWnd_->cleanUp();
}

ns::Ref<KLSkinToneButton> KLSkinToneButton::create(ns::Rect frame)
{
    auto view = ns::make<KLSkinToneButton>(frame);
    view->initWithFrame();
    return view;
}

void KLSkinToneButton::initWithFrame()
{
    const ns::Rect b = bounds();
    skinToneField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kLabelKey));
    skinToneField_->setFrame(ns::Rect(b.origin.x, (b.size.height - kLabelHeight) / 2, kLabelWidth, kLabelHeight));
    skinToneField_->setEditable(false);
    skinToneField_->setAlignment(ns::TextAlignment::Right);
    skinToneField_->setFont(ns::Font::systemFont(kLabelFontSize));
    skinToneField_->setTextColor(kl_color::klGrey());
    skinToneField_->setBordered(false);
    skinToneField_->setDrawsBackground(false);
    skinToneField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    addSubview(skinToneField_);

    const ns::Rect label = skinToneField_->frame();
    // With bounds starting at x 0 the button begins at 0 + 120 + 2 = 122. It sits at y 0, while
    // the label is centred in the view's height.
    skinToneBtn_ = ns::make<KLButton>(
        ns::Rect(label.origin.x + label.size.width + kLabelButtonGap, 0, kButtonSide, kButtonSide));
    skinToneBtn_->setIdentifier("skinToneButton");
    skinToneBtn_->setTarget(this);
    skinToneBtn_->setAction("onSkinToneBtnClicked:");
    // The view owns the button and the button owns its handler, so a strong reference in the
    // handler would be a cycle that keeps both alive. The observer below uses the same weak
    // reference.
    const ns::Weak<KLSkinToneButton> weak = ns::weakRef(this);
    skinToneBtn_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onSkinToneBtnClicked(sender);
    });
    KLSkinToneView::applyToneButtonLook(*skinToneBtn_);
    addSubview(skinToneBtn_);
    updateSkinToneBtn();

    skinToneWnd_ = KLSkinToneWindow::create(ns::Rect(0, 0, kChooserWidth, kChooserHeight));
    ns::NotificationCenter::defaultCenter().addObserver(
        this, KLSkinTone::kSkinToneChangedNotification, nullptr,
        [weak](const ns::Notification& notification) {
            if (auto self = weak.lock())
                self->skinToneChanged(notification);
        });
}

void KLSkinToneButton::onSkinToneBtnClicked(ns::Object* /*sender*/)
{
    ns::Window* parent = window();
    if (!parent || !skinToneWnd_ || !skinToneBtn_ || skinToneWnd_->parentWindow() == parent)
        return;
    // Keeps this view alive until the method returns, whatever the window calls set off.
    auto protect = ns::protect(this);
    parent->addChildWindow(skinToneWnd_, ns::WindowOrderingMode::Above);
    // The button's top right corner, on the screen.
    const ns::Rect button = skinToneBtn_->frame();
    // This view is flipped, so the button's origin.y is its top edge. The point goes from view to
    // window coordinates, then to the screen.
    const ns::Point corner = parent->convertPointToScreen(
        convertPointToView(ns::Point(button.origin.x + button.size.width, button.origin.y), nullptr));
    const ns::Rect chooser = skinToneWnd_->frame();
    // The chooser's bottom edge rests on the button's top. With the corner at x 500 and a width of
    // 222, the origin is 500 - 222 + 6 = 284 and the right edge 506; on a screen ending at 503 the
    // excess of 3 moves the origin to 281.
    ns::Point origin(corner.x - chooser.size.width + kChooserOverhang, corner.y);
    if (ns::Ref<ns::Screen> screen = parent->screen()) {
        const double excess = origin.x + chooser.size.width - ns::maxX(screen->frame());
        if (excess > 0)
            origin.x -= excess;
    }
    skinToneWnd_->setFrameOrigin(origin);
    skinToneWnd_->orderWindow(ns::WindowOrderingMode::Above, parent->windowNumber());
    // The tone may have changed since the row was last shown, so it is rearranged at each opening.
    if (KLSkinToneView* row = skinToneWnd_->toneView())
        row->resetBtnHoverStatus();
}

void KLSkinToneButton::updateSkinToneBtn()
{
    const int tone = KLSkinTone::currentSkinTone();
    const std::vector<std::string>& samples = KLEmojiUnicodeData::skinToneEmojiArray();
    // Guards the index into the samples; when there is none for the tone, the button keeps its
    // title.
    if (!skinToneBtn_ || tone < 0 || size_t(tone) >= samples.size())
        return;
    skinToneBtn_->setTitle(samples[size_t(tone)]);
}

void KLSkinToneButton::closeSkinToneWnd()
{
    ns::Window* parent = window();
    if (!parent || !skinToneWnd_ || skinToneWnd_->parentWindow() != parent)
        return;
    auto keep = skinToneWnd_;
    parent->removeChildWindow(keep.get());
    keep->close();
}

void KLSkinToneButton::skinToneChanged(const ns::Notification& /*notification*/)
{
    auto protect = ns::protect(this);
    updateSkinToneBtn();
    closeSkinToneWnd();
}

void KLSkinToneButton::cleanUp()
{
    // Unsubscribing comes first so that no tone change arrives during the teardown. The chooser is
    // closed next, while skinToneWnd_ is still set, because closeSkinToneWnd needs it and this
    // view's window to detach it.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    closeSkinToneWnd();
    if (auto label = std::move(skinToneField_))
        label->removeFromSuperview();
    if (auto button = std::move(skinToneBtn_)) {
        button->removeFromSuperview();
        button->setActionHandler(nullptr);
        button->cleanup();
    }
    if (auto chooser = std::move(skinToneWnd_))
        chooser->cleanUp();
}
