/*
 * Shows a red LIVE badge beside a button that names the channel on air and opens its menu.
 * updateLiveStreamInfo is the entry point: it builds the controls on first use, settles the
 * channel key and title, then has the button refitted and the view laid out. The stored key later
 * serves the menu and its commands. The live state itself is asked of the live-stream manager each
 * time, and cleanUp returns the view to its unbuilt state.
 */
#include "recording/KLLiveStreamView.h"

#include "controls/KLMenuItem.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLLiveStreamMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFrameworkImages.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <cmath>

namespace {

constexpr double kBadgeWidth = 42;
constexpr double kChannelButtonWidth = 108;
constexpr double kChannelButtonMargin = 8;
constexpr double kCornerRadius = 4;
constexpr double kArrowSize = 8;
constexpr double kMenuDrop = 5;
constexpr const char* kLiveText = "LIVE";
constexpr const char* kPreparingText = "Preparing...";
constexpr const char* kOnChannelFormat = "on %@";
constexpr const char* kStopText = "Stop Live Stream";
constexpr const char* kViewOnFormat = "View Stream on %@";
constexpr const char* kCopyLinkText = "Copy Streaming Link";
constexpr const char* kShowMenuAction = "showLiveSteamMenu:";
constexpr const char* kMenuAction = "onMenuAction:";

// Looked up at each use instead of being stored, so the view holds no pointer to a manager that
// the registry may have replaced; null without a registry.
KLLiveStreamMgr* liveStreamMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->liveStreamMgr() : nullptr;
}

bool isLiveOn()
{
    KLLiveStreamMgr* live = liveStreamMgr();
    return live && live->hasLiveOnStream();
}

std::string fillFormat(const char* key, const std::string& value)
{
    std::string text = KXBundleHelper::localizedString(key);
    // Only the first placeholder is filled: "on %@" with "News" gives "on News". A translation
    // without a placeholder is returned unchanged.
    if (auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

void removeLiveStreamTip()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto tips = ns::protect(toolbar ? toolbar->tipsMgr() : nullptr))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream);
}

} // namespace

KLLiveStreamView::~KLLiveStreamView()
{
    if (liveStreamMenu_)
        liveStreamMenu_->closeAllMenu();
}

void KLLiveStreamView::build()
{
    // The button and the menu items name their actions by string, so the handlers are registered
    // under the same constants before either is used.
    registerAction(kShowMenuAction, [this](const ns::Value& sender) { showLiveSteamMenu(sender.objectValue().get()); });
    registerAction(kMenuAction, [this](const ns::Value& sender) { onMenuAction(sender.objectValue().get()); });
    const double height = frame().size.height;

    badge_ = ns::make<KLButton>(ns::Rect(0, 0, kBadgeWidth, height));
    badge_->setTag(kBadgeTag);
    badge_->setTitle(KXBundleHelper::localizedString(kLiveText));
    ns::Ref<ns::Font> bold = ns::Font::named("Helvetica Neue Bold", 12);
    // A font looked up by name may be missing, so the bold system font stands in.
    badge_->setFont(bold ? bold : ns::Font::boldSystemFont(12));
    badge_->setTitleColor(ns::Color::white());
    badge_->setDisableTitleColor(ns::Color::white());
    const ns::Ref<ns::Color> red = ns::Color::srgb(250.0 / 255, 60.0 / 255, 60.0 / 255, 1);
    badge_->setBackgroundColor(red);
    badge_->setDisableBackgroundColor(red);
    badge_->setButtonStyle(4);
    badge_->setCornerRadius(kCornerRadius);
    // The badge is a label, not a control. Being disabled it is drawn in the disabled colours,
    // which is why title and background are set to the same colour for both states.
    badge_->setEnabled(false);
    badge_->setAutoresizingMask(ns::AutoresizingMask::HeightSizable);
    addSubview(badge_);

    channelButton_ = ns::make<KLButton>(ns::Rect(kBadgeWidth, 0, kChannelButtonWidth, height));
    channelButton_->setTag(kChannelButtonTag);
    channelButton_->setTitle(KXBundleHelper::localizedString(kPreparingText));
    channelButton_->setFont(ns::Font::systemFont(13));
    channelButton_->setTitleColor(ns::Color::white());
    channelButton_->setBackgroundColor(ns::Color::clear());
    channelButton_->setHoverBackgroundColor(ns::Color::white(0.4));
    channelButton_->setPressBackgoundColor(ns::Color::white(0.2667));
    channelButton_->setDisableBackgroundColor(ns::Color::clear());
    channelButton_->setTitleMargins(kChannelButtonMargin, kChannelButtonMargin);
    channelButton_->setCornerRadius(kCornerRadius);
    channelButton_->setImagePosition(ns::CellImagePosition::ImageRight);
    channelButton_->setButtonStyle(3);
    channelButton_->setTarget(this);
    channelButton_->setAction(kShowMenuAction);
    channelButton_->widthToFit();
    addSubview(channelButton_);
    updateUI();
}

void KLLiveStreamView::updateUI()
{
    if (!channelButton_)
        return;
    const bool live = isLiveOn();
    channelButton_->setEnabled(live);
    // The arrow appears only when a click would open a menu. hasLiveStreamMenu reads
    // liveStreamKey_, so the key must be set before this runs.
    channelButton_->setImage(live && hasLiveStreamMenu()
                                 ? KLFrameworkImages::imageWithNumber(KLFrameworkImages::kDownArrowImage,
                                                                      ns::Color::white(), kArrowSize)
                                 : nullptr);
    channelButton_->setVerticalAdjust(live ? 1.0 : 0);
    // The fitting follows the title and image, which both affect the width, and comes before
    // relayout, which reads the fitted size.
    channelButton_->widthToFit();
    relayout();
}

void KLLiveStreamView::relayout()
{
    if (!badge_ || !channelButton_)
        return;
    const double height = frame().size.height;
    double x = 0;
    if (!badge_->isHidden()) {
        const ns::Size size = badge_->frame().size;
        badge_->setFrameOrigin(ns::Point(0, (height - size.height) / 2));
        x = size.width;
    }
    const ns::Size size = channelButton_->frame().size;
    channelButton_->setFrameOrigin(ns::Point(x, (height - size.height) / 2));
    // The view is as wide as its visible parts: a badge of 42 and a button fitted to 90 give 132,
    // and with the badge hidden the button moves to 0 and the view is 90 wide.
    setFrameSize(ns::Size(x + size.width, size.height));
}

void KLLiveStreamView::updateLiveStreamInfo(const std::optional<std::string>& key)
{
    if (!channelButton_)
        build();
    KLLiveStreamMgr* live = liveStreamMgr();
    // An empty key is treated like none, so both fall back to the first live or connecting
    // channel.
    std::optional<std::string> channel = key && !key->empty() ? key : std::nullopt;
    if (!channel && live)
        channel = live->getLiveOnOrConnectingChannelKey();
    // Stored before the title and updateUI, as the name lookup and the menu test both use it. It
    // is empty when no channel was found.
    liveStreamKey_ = channel.value_or("");
    std::string title;
    // On air goes before connecting: while one stream is live, a second one being connected does
    // not bring back the preparing text. With neither, the title is empty.
    if (live && live->hasLiveOnStream()) {
        const std::optional<std::string> name = live->getChannelNameForChannelKey(liveStreamKey_);
        title = fillFormat(kOnChannelFormat, name.value_or("")) + " ";
    } else if (live && live->isLiveConnecting()) {
        title = KXBundleHelper::localizedString(kPreparingText);
    }
    channelButton_->setTitle(title);
    updateUI();
}

ns::View* KLLiveStreamView::tipBaseView() const
{
    return channelButton_.get();
}

std::string KLLiveStreamView::text() const
{
    if (!badge_ || !channelButton_)
        return std::string();
    std::string text = badge_->title();
    std::string channel = channelButton_->title();
    // Drops the space that updateLiveStreamInfo puts after the title. A channel without a name
    // gives "on" and two spaces, hence a loop; the result is then "LIVE on", and with an empty
    // title just "LIVE".
    while (!channel.empty() && channel.back() == ' ')
        channel.pop_back();
    if (!channel.empty())
        text += " " + channel;
    return text;
}

// --- The channel menu ---------------------------------------------------------------------------

bool KLLiveStreamView::hasLiveStreamMenu() const
{
    KLLiveStreamMgr* live = liveStreamMgr();
    if (!live || !live->hasLiveOnStream())
        return false;
    // Must match the conditions under which getLiveStreamMenu adds items, or the arrow would
    // promise a menu that is not there.
    return KLUserHelper::amIHost() || live->hasViewerURLForChannelKey(liveStreamKey_);
}

ns::Ref<KLMenu> KLLiveStreamView::getLiveStreamMenu()
{
    KLLiveStreamMgr* live = liveStreamMgr();
    if (!live || !live->hasLiveOnStream())
        return nullptr;
    std::vector<ns::Ref<KLMenuItem>> items;
    // Captures the list by reference, which holds because the lambda is used only inside this
    // method. The items share one action and are told apart by tag.
    auto addItem = [this, &items](const std::string& title, int64_t tag) {
        auto item = ns::make<KLMenuItem>();
        item->initWithTitle(title);
        item->setTag(tag);
        item->setTarget(this);
        item->setAction(kMenuAction);
        items.push_back(std::move(item));
    };
    if (KLUserHelper::amIHost())
        addItem(KXBundleHelper::localizedString(kStopText), kStopItemTag);
    // Viewing and copying both need the link, so they come as a pair: a host with a link gets
    // three items, a host without one only Stop, and others with a link the last two.
    if (live->hasViewerURLForChannelKey(liveStreamKey_)) {
        addItem(fillFormat(kViewOnFormat, live->getChannelNameForChannelKey(liveStreamKey_).value_or("")),
                kViewItemTag);
        addItem(KXBundleHelper::localizedString(kCopyLinkText), kCopyItemTag);
    }
    if (items.empty())
        return nullptr;
    auto menu = ns::make<KLMenu>();
    menu->init();
    menu->addItems(items);
    return menu;
}

void KLLiveStreamView::showLiveSteamMenu(ns::Object*)
{
    auto protect = ns::protect(this);
    removeLiveStreamTip();
    // The button works as a toggle: a click while the menu is held closes it and opens nothing.
    if (liveStreamMenu_) {
        closeLiveSteamMenu();
        return;
    }
    if (!hasLiveStreamMenu())
        return;
    liveStreamMenu_ = getLiveStreamMenu();
    if (!liveStreamMenu_)
        return;
    liveStreamMenu_->setMenuDelegate(this);
    // A close request during the pop-up empties liveStreamMenu_, so this second reference keeps
    // the menu alive until the call returns.
    auto menu = liveStreamMenu_;
    menu->popUpMenuWithFrame(getLiveStreamMenuRect(), window() ? window()->screen() : nullptr);
}

ns::Rect KLLiveStreamView::getLiveStreamMenuRect() const
{
    if (!channelButton_ || !channelButton_->window())
        return ns::Rect();
    ns::Rect rect = channelButton_->convertRectToScreen(channelButton_->bounds());
    // Moves the origin to the button's middle and 5 down, leaving the size alone: a button at x
    // 400, y 700 and 108 wide gives x 454, y 695. A button outside a window gives an empty
    // rectangle.
    rect.origin.x += rect.size.width / 2;
    rect.origin.y -= kMenuDrop;
    return rect;
}

void KLLiveStreamView::onMenuAction(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto* item = dynamic_cast<ns::View*>(sender);
    const int64_t tag = item ? item->tag() : 0;
    if (KLLiveStreamMgr* live = liveStreamMgr()) {
        auto keep = ns::protect(live);
        // Copied so that a command leading back to updateLiveStreamInfo or cleanUp cannot change
        // the key while it is in use.
        const std::string key = liveStreamKey_;
        if (tag == kStopItemTag)
            live->stopLiveStreamForKey(key);
        else if (tag == kViewItemTag)
            live->openViewerURLForChannelkey(key);
        else if (tag == kCopyItemTag)
            live->copyViewerURLForChannelkey(key);
    }
    // The menu closes after any choice, also when there is no manager to carry it out.
    closeLiveSteamMenu();
}

void KLLiveStreamView::closeLiveSteamMenu()
{
    if (!liveStreamMenu_)
        return;
    // The member is emptied before closing, so if closeAllMenu calls back into requestCloseMenu,
    // the check above ends that second call at once. The delegate is cleared last, as others may
    // still hold the menu.
    auto menu = std::move(liveStreamMenu_);
    menu->closeAllMenu();
    menu->setMenuDelegate(nullptr);
}

void KLLiveStreamView::requestCloseMenu(KLMenu*)
{
    closeLiveSteamMenu();
}

void KLLiveStreamView::onLiveStreamTipClicked(ns::Object*)
{
    removeLiveStreamTip();
}

void KLLiveStreamView::cleanUp()
{
    closeLiveSteamMenu();
    // The target and action are cleared before letting go, so a button still held elsewhere no
    // longer calls this view. With channelButton_ null, the next updateLiveStreamInfo builds both
    // anew.
    for (ns::Ref<KLButton>* button : {&badge_, &channelButton_}) {
        if (*button) {
            (*button)->setTarget(nullptr);
            (*button)->setAction(std::string());
            (*button)->removeFromSuperview();
            button->reset();
        }
    }
    liveStreamKey_.clear();
}
