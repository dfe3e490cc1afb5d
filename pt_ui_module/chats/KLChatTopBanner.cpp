/*
 * Puts a warning banner up as a banner item of the main tabs manager, fills in its text and takes
 * it down again. The showing calls that carry a type or a text store type_ before they register
 * the item, because the item's filter reads type_ to decide on which tab the banner appears. Text
 * goes in through textField(), which loads the view first, and layoutText then centres it anew.
 * closeBanner undoes the registration, resets type_ and hands the old type and text to the
 * handler. A set bannerItem_ is what counts as being up.
 */
#include "chats/KLChatTopBanner.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatTopBannerTextField.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLPTCenterImageAttachmentCell.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {

constexpr double kTopBannerWidth = 800;
constexpr double kTopBannerTextInset = 7;
constexpr double kTopBannerCloseSize = 8;
constexpr double kTopBannerCloseTrailing = 12;
constexpr double kTopBannerIconSize = 12;
constexpr double kTopBannerIconGap = 8;
constexpr double kTopBannerIconLeading = 16;
constexpr double kTopBannerFontSize = 13;
// Compared with the tab number that the item's filter is given in showUpIfNeeded.
constexpr unsigned kTopBannerTabChats = 2;

// Null when there is no main window manager, so callers test the result before they use it.
KLMainTabsMgr* topBannerTabsMgr()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main ? main->mainTabsMgr() : nullptr;
}

std::string localized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLChatTopBanner::~KLChatTopBanner()
{
    // The handler is dropped without being called: a close is reported only from closeBanner.
    onClosedBanner_ = nullptr;
}

ns::Ref<ns::View> KLChatTopBanner::loadView()
{
    auto view = ns::make<KLBaseView>(ns::Rect(0, 0, kTopBannerWidth, kBannerHeight));
    view->setBackgroundColor(ns::Color::rgb(255 / 255.0, 116 / 255.0, 46 / 255.0, 0.2));
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    view->setIdentifier("KLChatTopBanner");

    // The button belongs to this controller, so a strong capture would form a cycle that keeps
    // both alive.
    ns::Weak<KLChatTopBanner> weak = ns::weakRef(this);
    closeButton_ = ns::Button::buttonWithImage(KXBundleHelper::getImageByName("NewUI_close16"), [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->closeBanner(true);
    });
    imageView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, kTopBannerIconSize, kTopBannerIconSize));
    imageView_->setImage(KXBundleHelper::getImageByName("NewUI_warning"));
    textField_ = ns::make<KLChatTopBannerTextField>();
    textField_->setStringValue(localized(kStorageWarningKey));
    textField_->setUsesSingleLineMode(false);
    // Replaces the Clipping mode set by the field's constructor, so a text wider than its room
    // ends in an ellipsis.
    textField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    view->addSubview(imageView_);
    view->addSubview(textField_);
    view->addSubview(closeButton_);
    // Takes the local view, since view() has nothing to return until loadView is done.
    layoutText(view.get());
    return view;
}

ns::TextField* KLChatTopBanner::textField()
{
    // Loads the view when needed; textField_ is null until loadView has run.
    view();
    return textField_.get();
}

ns::Button* KLChatTopBanner::closeButton()
{
    view();
    return closeButton_.get();
}

// The text centred with the icon before it and the close button at the
// trailing edge, all centred vertically.
void KLChatTopBanner::layoutText(ns::View* root)
{
    // In an 800 by 32 view the close button lands at x 780, y 12, and the text is 32 - 14 = 18
    // high.
    const double width = root->bounds().size.width;
    const double height = root->bounds().size.height;
    closeButton_->setFrame(ns::Rect(width - kTopBannerCloseTrailing - kTopBannerCloseSize,
                                    (height - kTopBannerCloseSize) / 2, kTopBannerCloseSize, kTopBannerCloseSize));
    // Gives the text's natural width, which the room below then limits; the frame left by an
    // earlier text must not decide it.
    textField_->sizeToFit();
    const double textHeight = height - 2 * kTopBannerTextInset;
    // The icon's space is reserved on both sides so that the text stays centred: 800 - 2 * (16 +
    // 12 + 8) = 728. A text 300 wide starts at 250, with the icon at 230. One 900 wide is cut to
    // 728 and starts at 36, with the icon at 16. In a view narrower than 72 the room is negative
    // and counts as 0.
    const double room = width - 2 * (kTopBannerIconLeading + kTopBannerIconSize + kTopBannerIconGap);
    const double textWidth = std::min(textField_->frame().size.width, std::max(room, 0.0));
    const double textX = (width - textWidth) / 2;
    textField_->setFrame(ns::Rect(textX, kTopBannerTextInset, textWidth, textHeight));
    const double iconX = std::max(kTopBannerIconLeading, textX - kTopBannerIconGap - kTopBannerIconSize);
    imageView_->setFrame(ns::Rect(iconX, (height - kTopBannerIconSize) / 2, kTopBannerIconSize, kTopBannerIconSize));
}

// --- Showing and closing ---------------------------------------------------------------------

void KLChatTopBanner::showUpIfNeeded(uint64_t type)
{
    type_ = type;
    showUpIfNeeded();
    if (type == kTypeStorageIssue)
        updateUIToStorageIssue();
    else if (type == kTypeTimedChat || type == kTypeTimedChatAdmin)
        updateUIToTimedChat();
}

void KLChatTopBanner::showUpWithContent(const std::string& content)
{
    type_ = kTypeContent;
    showUpIfNeeded();
    textField()->setStringValue(content);
    layoutText(view());
}

void KLChatTopBanner::showUpWithContent(ns::Ref<ns::AttributedString> content)
{
    type_ = kTypeContent;
    showUpIfNeeded();
    // A null text still brings the banner up, with the text it had before.
    if (!content)
        return;
    textField()->setAttributedStringValue(std::move(content));
    layoutText(view());
}

void KLChatTopBanner::showUpIfNeeded()
{
    // An item already up is kept: its filter reads type_ afresh at each call, so a new type needs
    // no new item.
    KLMainTabsMgr* tabs = topBannerTabsMgr();
    if (!tabs || bannerItem_)
        return;
    ns::Weak<KLChatTopBanner> weak = ns::weakRef(this);
    // The storage warning shows on every tab; the others on the Chat tab of
    // the full form only.
    bannerItem_ = KLBannerItem::itemWithContentView(viewRef(), kBannerPriority, [weak](unsigned tab, bool compressed) {
        auto self = weak.lock();
        if (!self)
            return false;
        return self->type_ == kTypeStorageIssue || (!compressed && tab == kTopBannerTabChats);
    });
    tabs->addBannerItem(bannerItem_);
}

void KLChatTopBanner::closeBanner(bool byUser)
{
    if (!bannerItem_)
        return;
    // The tabs manager or the handler may let go of the last reference to this banner while the
    // close is running.
    auto protect = ns::protect(this);
    // Moved out before the outside calls, so a closeBanner made from within one finds no item and
    // returns, and the close is reported once.
    ns::Ref<KLBannerItem> item = std::move(bannerItem_);
    if (KLMainTabsMgr* tabs = topBannerTabsMgr())
        tabs->removeBannerItem(item.get());
    const uint64_t closedType = type_;
    const std::string text = textField()->stringValue();
    type_ = kTypeNone;
    // A copy is called, so the handler may replace or clear onClosedBanner_ while it runs.
    if (ClosedHandler handler = onClosedBanner_)
        handler(closedType, text, byUser);
}

// --- Texts -------------------------------------------------------------------------------------

void KLChatTopBanner::updateUIToStorageIssue()
{
    textField()->setStringValue(localized(kStorageWarningKey));
    layoutText(view());
}

void KLChatTopBanner::updateUIToTimedChat()
{
    // Built afresh each time, so a second notice never adds to the first:
    // the clock, when there is its picture, then the notice.
    content_ = ns::AttributedString::create("");
    if (ns::Ref<ns::Image> clock = KXBundleHelper::getImageByName("timed"))
        content_ = KLPTCenterImageAttachmentCell::attachmentStringWithImage(std::move(clock), kTopBannerFontSize);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string period = messenger ? messenger->localStorageTimeString() : std::string();
    // Without a messenger or a retention period there is no sentence to build, and the field keeps
    // the text it had.
    if (period.empty())
        return;
    const std::string sentence = ns::str::formatv(localized(kMessagesRemovedKey), period);
    // The admin's notice leaves room for two more parts, as the notice's
    // layout expects.
    std::string text = type_ == kTypeTimedChatAdmin ? ns::str::formatv("%@ %@ %@ %@", sentence, "", "", "")
                                                    : ns::str::formatv("%@ %@", sentence, "");
    text += " ";
    content_->append(ns::AttributedString(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kTopBannerFontSize))},
                       {ns::ForegroundColorAttributeName, ns::Value(ns::Color::srgb(70 / 255.0, 70 / 255.0, 89 / 255.0))}}));
    // The search runs on the whole string, clock included, so a found range fits content_ without
    // shifting.
    const std::string whole = content_->string();
    for (const char* key : {kLearnMoreKey, kChangedSettingsKey}) {
        const ns::Range found = ns::str::rangeOf(whole, localized(key));
        if (found.location == ns::NotFound)
            continue;
        content_->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::rgb(222 / 255.0, 170 / 255.0, 0)),
                               found);
        // The same key as KLChatTopBannerTextField::kLinkAttribute, which linkAtPoint reads for
        // the character under a click.
        content_->addAttribute("url", ns::Value(std::string()), found);
    }
    textField()->setAttributedStringValue(content_->copy());
    layoutText(view());
}
