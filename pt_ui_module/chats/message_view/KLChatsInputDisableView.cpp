/*
 * Explains why a chat cannot be written to and, for a blocked contact, turns one word of the text
 * into a link. A new status picks a localized text, which is then styled, measured and centred;
 * the same pass records the link's rectangle, which mouseDown tests later. The name has to be set
 * before the status, because the text is built when the status changes and not when the name does.
 * A frame change repeats the styling and layout but keeps the text.
 */
#include "chats/message_view/KLChatsInputDisableView.h"

#include "chats/message_view/KLChatNoMouseActionTextView.h"
#include "frame/KLPTUIApi.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

std::string disableViewLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Chooses between the two possessive forms. Only a plain s or S counts, and an empty name gives
// false.
bool endsInS(const std::string& name)
{
    return !name.empty() && (name.back() == 's' || name.back() == 'S');
}

// The text of each status that names nobody; the others are formats.
struct DisableFixedText {
    uint64_t status;
    const char* text;
};
constexpr DisableFixedText kDisableFixedTexts[] = {
    {1, "Chat encryption has been enabled for your account so you cannot send messages in a group without "
        "encryption."},
    {2, "Current group chat has enabled E2E encryption and you can't send messages without E2E. Please contact your "
        "IT admin for details."},
    {5, "Chat encryption has been enabled for your account so you cannot send messages to a person who is not your "
        "contact."},
    {6, "You cannot chat with a Kelo Room."},
    {8, "LN_NotChat_OutsideAccount_NewIM"},
};

constexpr uint64_t kDisableStatusWaiting = 4;
constexpr const char* kDisableWaitingFormat = "Waiting for %@ to get online...";
// Takes the name twice, so textForStatus passes it as two arguments.
constexpr const char* kDisableBlockedFormat =
    "You have already blocked %@ and cannot send or receive messages from that person. You can unblock %@ from "
    "Settings";
constexpr const char* kDisableDeactivatedFormat = "LN_%@'s_Account_Deactivated_62073";
constexpr const char* kDisableDeactivatedFormatEndingInS = "LN_%@_Account_Deactivated_62073";

} // namespace

// The text view exists from the start, so text() and a frame change work before setupSubviews has
// put it in. Its 100 by 100 frame lasts only until the first layout.
KLChatsInputDisableView::KLChatsInputDisableView(ns::Rect frame)
    : ns::View(frame), textView_(ns::make<KLChatNoMouseActionTextView>(ns::Rect{0, 0, 100, 100}))
{
    setIdentifier("chatInputDisableView");
    textView_->setHidden(true);
}

KLChatsInputDisableView::~KLChatsInputDisableView()
{
    if (!textView_)
        return;
    textView_->setDelegate(nullptr);
    textView_->removeFromSuperview();
}

void KLChatsInputDisableView::setupSubviews()
{
    // Makes repeated calls harmless: setStatus comes here on each change, and the owner may have
    // called it earlier.
    if (textView_->superview() == this)
        return;
    textView_->setIdentifier("chatInputDisableText");
    // The default padding would narrow the lines and add to the side margins.
    textView_->textContainer()->setLineFragmentPadding(0);
    textView_->setDrawsBackground(false);
    textView_->setEditable(false);
    textView_->setSelectable(false);
    textView_->setHidden(true);
    addSubview(textView_);
}

std::string KLChatsInputDisableView::shortenedName(const std::string& name)
{
    const std::u16string units = ns::str::toUtf16(name);
    // Lengths are in UTF-16 units, not visible characters: 20 units stay as they are, while 21
    // plain letters become 17 and three dots, 20 again.
    if (units.size() <= kMaxNameLength)
        return name;
    // The last character boundary within the first 17 units; a first
    // character longer than that is kept whole rather than cut.
    size_t cut = 0;
    for (const size_t end : ns::text_boundary::characterEnds(units)) {
        if (end > kShortNameLength) {
            if (cut == 0)
                cut = end;
            break;
        }
        cut = end;
    }
    return ns::str::fromUtf16(std::u16string_view(units).substr(0, cut)) + "...";
}

const std::string& KLChatsInputDisableView::shortenName()
{
    // Overwrites the stored name, so name() returns the short form from then on. Shortening it a
    // second time gives the same result.
    name_ = shortenedName(name_);
    return name_;
}

std::string KLChatsInputDisableView::textForStatus(uint64_t status)
{
    for (const DisableFixedText& fixed : kDisableFixedTexts) {
        if (fixed.status == status)
            return disableViewLocalized(fixed.text);
    }
    switch (status) {
    case kDisableStatusWaiting:
        // An empty name gives an empty text rather than a sentence with a gap in it.
        return name_.empty() ? std::string() : ns::str::formatv(disableViewLocalized(kDisableWaitingFormat), shortenName());
    case kStatusBlocked: {
        if (name_.empty())
            return {};
        const std::string& name = shortenName();
        return ns::str::formatv(disableViewLocalized(kDisableBlockedFormat), name, name);
    }
    case kStatusDeactivated: {
        const std::string& name = shortenName();
        // The ending is tested after shortening, so a cut name ends in a dot and takes the 's
        // form, while a short name such as Boss takes the other.
        const char* format = endsInS(name) ? kDisableDeactivatedFormatEndingInS : kDisableDeactivatedFormat;
        return ns::str::formatv(disableViewLocalized(format), name);
    }
    // An unknown status ends here too; setStatus hides the text view only for 0 and 3, so an
    // unknown one shows an empty text.
    default:
        return {};
    }
}

void KLChatsInputDisableView::setStatus(uint64_t status)
{
    if (status == status_)
        return;
    setupSubviews();
    // Stored before the layout below, which reads status_ to decide whether to look for a link.
    status_ = status;
    setNeedsDisplay(true);
    if (status == 0 || status == 3) {
        textView_->setHidden(true);
        return;
    }
    textView_->setHidden(false);
    // The link's colour and rectangle belong to the previous string, so the layout must follow
    // each change of text.
    textView_->setString(textForStatus(status));
    updateTextViewFrame();
}

std::string KLChatsInputDisableView::text() const
{
    return textView_->isHidden() ? std::string() : textView_->string();
}

void KLChatsInputDisableView::setFrame(ns::Rect frame)
{
    // The base goes first because the layout reads the new bounds.
    ns::View::setFrame(frame);
    updateTextViewFrame();
}

// Centred, 12 pt, with 30 points on each side; for a blocked contact the
// last "Settings" of the text is the link.
void KLChatsInputDisableView::updateTextViewFrame()
{
    if (!textView_)
        return;
    ns::TextStorage& storage = textView_->textStorage();
    const ns::Range whole{0, storage.length()};
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    storage.addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), whole);
    storage.addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize)), whole);
    storage.addAttribute(ns::ForegroundColorAttributeName, ns::Value(kl_color::klDark()), whole);

    ns::Range link{ns::NotFound, 0};
    if (status_ == kStatusBlocked) {
        const std::string text = storage.string();
        // Searched from the end, since the contact's name comes earlier and may itself contain the
        // word. The localized word is tried first, then the English one in case the text was not
        // translated.
        link = ns::str::rangeOf(text, disableViewLocalized(kSettingsWord), ns::str::Backwards);
        if (link.location == ns::NotFound)
            link = ns::str::rangeOf(text, kSettingsWord, ns::str::Backwards);
        if (link.location != ns::NotFound)
            storage.addAttribute(ns::ForegroundColorAttributeName, ns::Value(kl_color::klBlue()), link);
    }

    const ns::Rect b = bounds();
    const double width = std::max(0.0, b.size.width - 2 * kSideMargin);
    // The width is set before measuring because it decides where the lines wrap. A view 400 wide
    // leaves 340; one narrower than 60 leaves 0.
    textView_->setFrame(ns::Rect{kSideMargin, 0, width, textView_->frame().size.height});
    ns::LayoutManager* layout = textView_->layoutManager();
    ns::TextContainer* container = textView_->textContainer();
    // A practically unlimited height, so that no line is left out of the measurement.
    container->setContainerSize(ns::Size{width, 1.0e7});
    layout->ensureLayout();
    const double height = double(float(layout->usedRectForTextContainer(container).size.height));
    // In a view 60 high, 16 points of text start at y 22. Text taller than the view gets a
    // negative y and sticks out equally at both ends.
    textView_->setFrame(ns::Rect{kSideMargin, (b.size.height - height) / 2, width, height});

    actionRect_ = ns::Rect{};
    if (link.location == ns::NotFound)
        return;
    // The layout answers in container coordinates. Adding the container's origin gives the text
    // view's, and the conversion gives this view's, in which mouseDown compares.
    ns::Rect inContainer = layout->boundingRectForGlyphRange(layout->glyphRangeForCharacterRange(link), container);
    const ns::Point origin = textView_->textContainerOrigin();
    inContainer.origin.x += origin.x;
    inContainer.origin.y += origin.y;
    actionRect_ = textView_->convertRectToView(inContainer, this);
}

void KLChatsInputDisableView::drawRect(ns::Rect dirtyRect)
{
    // Without a status the place stays white; with one only a pale strip
    // along the top separates it from the messages.
    if (status_ == 0) {
        ns::Color::white()->setFill();
        ns::BezierPath::fillRect(dirtyRect);
        return;
    }
    ns::Color::calibratedWhite(248.0 / 255.0, 1)->setFill();
    const double top = isFlipped() ? dirtyRect.origin.y : dirtyRect.origin.y + dirtyRect.size.height - 2;
    ns::BezierPath::fillRect(ns::Rect{dirtyRect.origin.x, top, dirtyRect.size.width, 2});
}

void KLChatsInputDisableView::mouseDown(ns::Event& event)
{
    if (actionRect_.size.width > 0 && actionRect_.size.height > 0) {
        ns::Window* window = event.window();
        ns::View* content = window ? window->contentView() : nullptr;
        const ns::Point at = convertPointFromView(event.locationInWindow(), content);
        if (ns::pointInRect(at, actionRect_))
            KLPTUIApi::showSettingWithIdentifier(kSettingsPage);
    }
    // The click is passed on whether or not it hit the link.
    ns::View::mouseDown(event);
}
