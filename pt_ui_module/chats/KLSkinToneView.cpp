/*
 * Makes one button per tone and turns a click into a module-wide change: the button's tag gives
 * the tone, the setter stores it, and a notification tells the observers. The tag is what ties a
 * button to its tone, so the buttons can change places freely. A click moves nothing in the row
 * itself; resetBtnHoverStatus rearranges it and has to be called when the chooser is shown.
 * Drawing supplies only the rounded white ground behind the buttons.
 */
#include "chats/KLSkinToneView.h"

#include "chats/KLEmojiUnicodeData.h"
#include "chats/KLSkinTone.h"

#include "KCommonUI/KLButtons.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/NotificationCenter.h"

#include <vector>

namespace {

constexpr double kEmojiFontSize = 22;
constexpr double kFallbackFontSize = 20;

// A tone button whose hover look the row can take away: a button that
// moved out from under the pointer while the chooser was hidden would
// otherwise stay highlighted.
class KLSkinToneItemButton : public KLButton {
public:
    explicit KLSkinToneItemButton(ns::Rect frame) : KLButton(frame) {}
    void clearHover() { setHovered(false); }
};

} // namespace

void KLSkinToneView::applyToneButtonLook(KLButton& button)
{
    button.setBordered(false);
    ns::Ref<ns::Font> font = ns::Font::emojiFont(kEmojiFontSize);
    button.setFont(font ? font : ns::Font::systemFont(kFallbackFontSize));
    button.setBackgroundColor(ns::Color::white(1));
    ns::Ref<ns::Color> active = ns::Color::deviceRGB(232.0 / 255, 232.0 / 255, 239.0 / 255, 1);
    button.setPressBackgoundColor(active);
    button.setHoverBackgroundColor(active);
    button.setButtonStyle(1);
    button.setCornerRadius(2);
}

KLSkinToneView::KLSkinToneView(ns::Rect frame) : ns::View(frame) {}

// Running cleanUp again after an explicit call is harmless, as the buttons are no longer among the
// subviews.
KLSkinToneView::~KLSkinToneView() { cleanUp(); }

ns::Ref<KLSkinToneView> KLSkinToneView::create(ns::Rect frame)
{
    auto view = ns::make<KLSkinToneView>(frame);
    view->initWithFrame();
    return view;
}

void KLSkinToneView::initWithFrame()
{
    const std::vector<std::string>& samples = KLEmojiUnicodeData::skinToneEmojiArray();
    const ns::Weak<KLSkinToneView> weak = ns::weakRef(this);
    for (int tone = 0; tone <= KLSkinTone::kMaxSkinTone; ++tone) {
        auto button = ns::make<KLSkinToneItemButton>(
            ns::Rect(kFirstButtonX + kButtonWidth * tone, kButtonY, kButtonWidth, kButtonHeight));
        button->setTag(kButtonTagBase + tone);
        // A tone without a sample still gets its button, only without a title from here.
        if (size_t(tone) < samples.size())
            button->setTitle(samples[size_t(tone)]);
        applyToneButtonLook(*button);
        button->setTarget(this);
        button->setAction("skinToneBtnClicked:");
        button->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->skinToneBtnClicked(sender);
        });
        addSubview(button);
    }
}

KLButton* KLSkinToneView::buttonForTone(int tone)
{
    if (tone < 0 || tone > KLSkinTone::kMaxSkinTone)
        return nullptr;
    return dynamic_cast<KLButton*>(viewWithTag(kButtonTagBase + tone));
}

void KLSkinToneView::resetBtnHoverStatus()
{
    const int current = KLSkinTone::currentSkinTone();
    // x advances only for buttons other than the current one, so they close up without a gap. With
    // tone 2 current, tones 0, 1, 3, 4 and 5 stand at 3, 39, 75, 111 and 147, and tone 2 at 183.
    double x = kFirstButtonX;
    for (int tone = 0; tone <= KLSkinTone::kMaxSkinTone; ++tone) {
        auto* button = dynamic_cast<KLSkinToneItemButton*>(buttonForTone(tone));
        if (!button)
            continue;
        if (tone == current) {
            button->setFrame(ns::Rect(kCurrentButtonX, kButtonY, kButtonWidth, kButtonHeight));
        } else {
            button->setFrame(ns::Rect(x, kButtonY, kButtonWidth, kButtonHeight));
            x += kButtonWidth;
        }
        button->clearHover();
    }
    setNeedsDisplay(true);
}

void KLSkinToneView::skinToneBtnClicked(ns::Object* sender)
{
    auto* button = dynamic_cast<KLButton*>(sender);
    if (!button)
        return;
    // Tag 153 gives tone 3. The tone is stored before the notification goes out because observers
    // read it back through currentSkinTone.
    KLSkinTone::setCurrentSkinTone(int(button->tag() - kButtonTagBase));
    // The observers close this row's window: it stays alive for the call.
    auto protect = ns::protect(this);
    // Posted even when the chosen tone is already the current one; that is what closes the chooser
    // in that case too.
    ns::NotificationCenter::defaultCenter().postNotificationName(KLSkinTone::kSkinToneChangedNotification);
}

void KLSkinToneView::drawRect(ns::Rect /*dirtyRect*/)
{
    const ns::Rect b = bounds();
    // The window is not opaque, so clearing first leaves the area outside the rounded corners
    // transparent.
    ns::rectFillUsingOperation(b, ns::CompositingOperation::Clear);
    ns::Color::white(1)->setFill();
    ns::BezierPath::withRoundedRect(b, kCornerRadius, kCornerRadius)->fill();
}

void KLSkinToneView::cleanUp()
{
    // A copy: removing a button changes the list being walked.
    const std::vector<ns::Ref<ns::View>> children = subviews();
    for (const auto& child : children) {
        auto* button = dynamic_cast<KLButton*>(child.get());
        if (!button)
            continue;
        auto keep = ns::protect(button);
        button->removeFromSuperview();
        // The handler is dropped as well, so a button still held elsewhere can no longer call into
        // this row.
        button->setActionHandler(nullptr);
        button->cleanup();
    }
}
