// KXConfButtonContainer: the two talking banners over the gallery (the
// participants without video, with their menu, and the speaker off the
// page) and the count of participants without video they show.
#include "toolbar/KXConfButtonContainer.h"

#include "controls/KLMenuItem.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KLActiveTalkingButton.h"
#include "toolbar/KLConfTopbarView.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfWallViewController.h"

#include "KCommonUI/KLFrameworkImages.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxUser.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Perform.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kBannerCountKey = "Total non-video participants:";
constexpr const char* kBannerShowNoVideoKey = "Show Non-Video Participants";
constexpr const char* kBannerManageKey = "Manage Participants";
constexpr const char* kBannerClickAction = "onClickNoVideoUserCount:";
constexpr const char* kBannerMenuAction = "onMenuAction:";
// The same name schedules the refresh and cancels it in removeTalkingBanners; if the two differed,
// a pending refresh would survive the clean-up.
constexpr const char* kBannerCountRefresh = "refreshNoVideoUserCount";
constexpr uint32_t kBannerTalkingBlue = 0x2D90FF;
constexpr uint32_t kBannerTalkingPressBlue = 0x1A81FE;
// Only the starting width: both banners are fitted to their title and image before they are first
// laid out as visible.
constexpr double kBannerWidth = 225;
constexpr double kBannerHeight = 32;
constexpr double kBannerMaxWidth = 300;
constexpr double kBannerMargin = 10;
constexpr double kBannerFontSize = 12;
constexpr double kBannerArrowSize = 8;
// The menu is 215 points wide, centred under the banner.
constexpr double kBannerMenuWidth = 215;
// The audioType value that bannerTalkerStillQualifies treats as having no audio.
constexpr int kBannerNoAudioType = 2;
constexpr int kBannerButtonStyle = 6;

// Looking a subview up changes nothing (the view's lookup is not const).
ns::View* bannerItem(const KXConfButtonContainer& container, int tag)
{
    return const_cast<KXConfButtonContainer&>(container).viewWithTag(tag);
}

// Null when no view has the tag, and also when the view found is of another class, so callers test
// the result before using it.
KLActiveTalkingButton* bannerWithTag(const KXConfButtonContainer& container, int tag)
{
    return dynamic_cast<KLActiveTalkingButton*>(bannerItem(container, tag));
}

ns::Ref<ns::Color> bannerGrey(double grey)
{
    return ns::Color::deviceRGB(grey, grey, grey, 1);
}

// The look both banners share: style 6, white left-aligned text, margins.
ns::Ref<KLActiveTalkingButton> makeTalkingBanner(int tag)
{
    auto banner = ns::make<KLActiveTalkingButton>(ns::Rect(0, 0, kBannerWidth, kBannerHeight));
    banner->setTag(tag);
    banner->setIdentifier(tag == KXConfButtonContainer::kNoVideoBannerTag ? "noVideoUserBanner"
                                                                           : "attendeeTalkingBanner");
    banner->setButtonStyle(kBannerButtonStyle);
    banner->setTitleColor(ns::Color::white());
    banner->setAlignment(ns::TextAlignment::Left);
    banner->setTitleMargins(kBannerMargin, kBannerMargin);
    return banner;
}

// Called after the no-video banner is shown or hidden, so that the top bar updates too. Without a
// controller, as after cleanUp, or without a top bar, it does nothing.
void bannerUpdateTopbar(KXConfToolbarController* controller)
{
    if (auto topbar = ns::protect(controller ? controller->topbar() : nullptr))
        topbar->updateUI();
}

// Talking, not muted and with audio; no audio record counts as no audio.
bool bannerTalkerStillQualifies(IRnxUser& user)
{
    const RnxUserAudioStatus* audio = user.GetAudioStatus();
    const RnxUserVideoStatus* video = user.GetVideoStatus();
    const bool noAudio = !audio || audio->audioType == kBannerNoAudioType;
    // Only the low byte of isMuted counts: 0x01 is muted, while 0x100 masks to 0 and is not.
    const bool muted = audio && (audio->isMuted & 0xFF) != 0;
    // A missing video record counts as video off, whereas a missing audio record disqualifies the
    // talker.
    const bool videoOn = video && video->isSending != 0;
    return !noAudio && !muted && !videoOn;
}

} // namespace

// --- The no-video banner (1006) ----------------------------------------------------------------

void KXConfButtonContainer::registerBannerActions()
{
    // Registered when the banner is made and again when its menu is built, so both action names
    // are known before a button or menu item uses them. The handlers capture the container as a
    // bare pointer and hold no reference to it.
    registerAction(kBannerClickAction,
                   [this](const ns::Value& sender) { onClickNoVideoUserCount(sender.objectValue().get()); });
    registerAction(kBannerMenuAction, [this](const ns::Value& sender) { onMenuAction(sender.objectValue().get()); });
}

// Adds a new banner at each call without looking for an old one; the caller checks tag 1006 first,
// since a second view with that tag could not be told apart by lookup.
void KXConfButtonContainer::addNoVideoUserButton()
{
    registerBannerActions();
    auto banner = makeTalkingBanner(kNoVideoBannerTag);
    const double grey34 = 34.0 / 255;
    const double grey77 = 77.0 / 255;
    // These colours last only until the count is set: showNoVideoUserCountButton calls
    // updateNoVideoTalkingUserName right after this, which sets its own greys for the counting
    // state.
    banner->setBackgroundColor(ns::Color::srgb(grey34, grey34, grey34, 1));
    banner->setHoverBackgroundColor(ns::Color::srgb(grey77, grey77, grey77, 1));
    banner->setPressBackgoundColor(ns::Color::srgb(grey77, grey77, grey77, 1));
    banner->setFont(ns::Font::systemFont(kBannerFontSize));
    banner->setCenterMargin(kBannerMargin);
    banner->setImage(KLFrameworkImages::imageWithNumber(KLFrameworkImages::kDownArrowImage, ns::Color::white(),
                                                        kBannerArrowSize));
    banner->setImagePosition(ns::CellImagePosition::ImageRight);
    banner->setTarget(this);
    banner->setAction(kBannerClickAction);
    // Above every other item: it overlays the first row.
    addSubview(banner, ns::WindowOrderingMode::Above, nullptr);
}

void KXConfButtonContainer::showNoVideoUserCountButton()
{
    // Keeps the container alive to the end of the method, because controller_ is still read after
    // relayoutUI has run.
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLQuickStartMgr* quickStart = main ? main->quickStartMgr() : nullptr;
    if (quickStart && quickStart->isShowingQuickStart()) {
        // Hides instead of just returning, so a banner that was already up when the quick-start
        // panel opened goes away as well.
        hideNoVideoUserCountButton();
        return;
    }
    if (!viewWithTag(kNoVideoBannerTag)) {
        addNoVideoUserButton();
        // Only a new banner is given the count here. One that already exists keeps its title, so
        // showing it again does not wipe a talker's name.
        updateNoVideoTalkingUserName(std::string(), 0);
    }
    auto banner = ns::protect(bannerWithTag(*this, kNoVideoBannerTag));
    if (!banner)
        return;
    const bool informsOnly =
        KXConfHelper::sharedConfHelper()->isMandatoryShowNoVideoUser() && !KLUserHelper::amIHostCoHost();
    const auto position = informsOnly ? ns::CellImagePosition::NoImage : ns::CellImagePosition::ImageRight;
    // Compared before the new position is set; afterwards the two would always be equal and the
    // width would never be refitted.
    const bool positionChanged = banner->imagePosition() != position;
    banner->setImagePosition(position);
    banner->setTarget(informsOnly ? nullptr : this);
    banner->setAction(informsOnly ? std::string() : std::string(kBannerClickAction));
    // The arrow came or went: the width follows it.
    if (positionChanged) {
        // A participant's name can be long, so it is capped at 300 points; the count title is
        // fitted without a cap.
        if (banner->isTalking())
            banner->widthToFitWithMinWidth(0, kBannerMaxWidth);
        else
            banner->widthToFit();
    }
    banner->setHidden(false);
    // Runs after the banner is unhidden, since the layout places only visible items.
    relayoutUI();
    bannerUpdateTopbar(controller_);
}

void KXConfButtonContainer::hideNoVideoUserCountButton()
{
    ns::View* banner = viewWithTag(kNoVideoBannerTag);
    if (!banner)
        return;
    auto protect = ns::protect(this);
    banner->setHidden(true);
    relayoutUI();
    bannerUpdateTopbar(controller_);
}

bool KXConfButtonContainer::isNoVideoUserCountButtonShown() const
{
    ns::View* banner = bannerItem(*this, kNoVideoBannerTag);
    return banner && !banner->isHidden();
}

void KXConfButtonContainer::updateNoVideoTalkingUserName(const std::string& name, uint32_t userId)
{
    auto banner = ns::protect(bannerWithTag(*this, kNoVideoBannerTag));
    if (!banner)
        return;
    auto protect = ns::protect(this);
    // Both are required: a name without an id could not be matched later by
    // updateNoVideoTalkingUserWhenAudioChanged, so it falls through to the count.
    if (!name.empty() && userId != 0) {
        banner->setTitle(name);
        // While this is set, count refreshes leave the banner alone, so a roster change cannot
        // overwrite the name.
        banner->setIsTalking(true);
        banner->setTalkingUserId(int32_t(userId));
        banner->setBackgroundColor(NSColorFromHex(kBannerTalkingBlue));
        banner->setHoverBackgroundColor(NSColorFromHex(kBannerTalkingPressBlue));
        banner->setPressBackgoundColor(NSColorFromHex(kBannerTalkingPressBlue));
        banner->widthToFitWithMinWidth(0, kBannerMaxWidth);
        relayoutUI();
        return;
    }
    // The count is read at this moment, so changes that arrived while a name was showing are
    // included. With three participants the English title reads "Total non-video participants: 3".
    banner->setTitle(KXBundleHelper::localizedString(kBannerCountKey) + " " +
                     std::to_string(noVideoCounter_.count()));
    banner->setIsTalking(false);
    banner->setTalkingUserId(0);
    banner->setBackgroundColor(bannerGrey(34.0 / 255));
    banner->setHoverBackgroundColor(bannerGrey(0.3));
    banner->setPressBackgoundColor(bannerGrey(0.3));
    banner->widthToFit();
    relayoutUI();
}

void KXConfButtonContainer::updateNoVideoTalkingUserWhenAudioChanged(uint32_t userId)
{
    KLActiveTalkingButton* banner = bannerWithTag(*this, kNoVideoBannerTag);
    if (!banner || !KXConfHelper::sharedConfHelper()->isSameUser(int(userId), banner->talkingUserId()))
        return;
    // If the participant can no longer be found, the name stays; this method only reacts to a
    // talker whose status can be read.
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user || bannerTalkerStillQualifies(*user))
        return;
    updateNoVideoTalkingUserName(std::string(), 0);
}

void KXConfButtonContainer::removeNoVideoUserCountButton()
{
    auto banner = ns::protect(bannerWithTag(*this, kNoVideoBannerTag));
    if (!banner)
        return;
    // The local reference keeps the banner valid through its clean-up and removal. Afterwards the
    // tag is no longer found, so the next show makes a new banner.
    banner->cleanUp();
    banner->removeFromSuperview();
}

ns::Rect KXConfButtonContainer::getNoVideUserButtonFrame() const
{
    ns::View* banner = bannerItem(*this, kNoVideoBannerTag);
    return banner && !banner->isHidden() ? banner->frame() : ns::Rect();
}

// --- The kept count ------------------------------------------------------------------------------

void KXConfButtonContainer::noVideoUserStatusChanged(uint32_t userId, bool left)
{
    if (noVideoCounter_.userChanged(userId, left))
        scheduleNoVideoUserCountRefresh();
}

void KXConfButtonContainer::forgetNoVideoUserCount()
{
    // With no kept count there is nothing to discard, and no refresh is scheduled.
    if (!noVideoCounter_.isKept())
        return;
    noVideoCounter_.invalidate();
    scheduleNoVideoUserCountRefresh();
}

void KXConfButtonContainer::scheduleNoVideoUserCountRefresh()
{
    if (noVideoCountRefreshPending_)
        return;
    // Checked before the pending flag is set. Setting it first and then returning here would leave
    // it true with no refresh under way, and block later ones.
    KLActiveTalkingButton* banner = bannerWithTag(*this, kNoVideoBannerTag);
    // Nothing is lost by skipping a talking banner: when the name goes,
    // updateNoVideoTalkingUserName reads the count itself.
    if (!banner || banner->isTalking())
        return;
    // A burst of changes in one turn shows its last count once.
    noVideoCountRefreshPending_ = true;
    // Delay 0 puts the refresh after the current work. The lambda holds a bare pointer to the
    // container, which is why removeTalkingBanners cancels it by name.
    ns::perform(this, kBannerCountRefresh, 0, [this] { refreshNoVideoUserCount(); });
}

void KXConfButtonContainer::refreshNoVideoUserCount()
{
    // Cleared first, so a change arriving during the update below can schedule another refresh.
    noVideoCountRefreshPending_ = false;
    KLActiveTalkingButton* banner = bannerWithTag(*this, kNoVideoBannerTag);
    // Tested again because a talker may have been named, or the banner removed, between scheduling
    // and now.
    if (banner && !banner->isTalking())
        updateNoVideoTalkingUserName(std::string(), 0);
}

// --- The menu ------------------------------------------------------------------------------------

ns::Ref<KLMenu> KXConfButtonContainer::getNoVideoUserMenu()
{
    registerBannerActions();
    std::vector<ns::Ref<KLMenuItem>> items;
    // All items share one action, so the tag is what onMenuAction uses to tell them apart.
    auto addItem = [this, &items](const char* key, int tag) {
        auto item = ns::make<KLMenuItem>();
        item->initWithTitle(KXBundleHelper::localizedString(key));
        item->setTag(tag);
        item->setTarget(this);
        item->setAction(kBannerMenuAction);
        items.push_back(std::move(item));
    };
    if (!KXConfHelper::sharedConfHelper()->isMandatoryShowNoVideoUser())
        addItem(kBannerShowNoVideoKey, kNoVideoMenuShowTag);
    // Independent of the test above: a host sees both items normally and only this one when
    // showing is mandatory; an attendee sees only the first, or gets no menu at all.
    if (KLUserHelper::amIHostCoHost())
        addItem(kBannerManageKey, kNoVideoMenuManageTag);
    // An empty menu is never shown.
    if (items.empty())
        return nullptr;
    auto menu = ns::make<KLMenu>();
    menu->init();
    menu->addItems(items);
    menu->setMenuDelegate(this);
    return menu;
}

void KXConfButtonContainer::onClickNoVideoUserCount(ns::Object*)
{
    auto protect = ns::protect(this);
    // Closes the old menu while the member still refers to it; after the next assignment closeMenu
    // could no longer reach it.
    closeMenu();
    noVideoUserMenu_ = getNoVideoUserMenu();
    ns::View* banner = viewWithTag(kNoVideoBannerTag);
    if (!noVideoUserMenu_ || !banner || banner->isHidden())
        return;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    ns::Rect rect = layout ? layout->getRectInScreenForView(banner) : ns::Rect();
    // Centres the menu on the banner: at 225 points wide the left edge moves right by (225 - 215)
    // / 2 = 5, and under a 195-point banner it moves left by 10.
    rect.origin.x += (rect.size.width - kBannerMenuWidth) / 2;
    rect.origin.y -= 1;
    // A second reference keeps the menu alive during the pop-up even if the member is replaced or
    // cleared meanwhile, as a chosen item ends in closeMenu.
    auto menu = noVideoUserMenu_;
    menu->popUpMenuWithFrame(rect, window() ? window()->screen() : nullptr);
}

void KXConfButtonContainer::onMenuAction(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto* item = dynamic_cast<ns::View*>(sender);
    // A sender that is not a view gives 0, which matches neither item, so the menu is merely
    // closed.
    const int tag = item ? item->tag() : 0;
    if (tag == kNoVideoMenuManageTag) {
        if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
            main->openParticipantPanel();
    } else if (tag == kNoVideoMenuShowTag) {
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
            registry->toggleNoVideoUsers();
    }
    closeMenu();
}

// --- The attendee banner (1007) ------------------------------------------------------------------

void KXConfButtonContainer::addActiveTalkingView()
{
    auto banner = makeTalkingBanner(kAttendeeTalkingBannerTag);
    banner->setBackgroundColor(NSColorFromHex(kBannerTalkingBlue));
    // This banner only informs: it has no target or action, unlike the no-video banner.
    banner->setEnabled(false);
    // Disabled, it keeps its white title.
    banner->setDisableTitleColor(ns::Color::white());
    banner->setImagePosition(ns::CellImagePosition::NoImage);
    addSubview(banner);
}

void KXConfButtonContainer::try2ShowActiveTalkingViewForAttendee(uint32_t userId)
{
    auto protect = ns::protect(this);
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user) {
        hideActiveTalkingViewForAttendee();
        return;
    }
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLConfWallViewController* gallery = registry ? registry->getWallViewController() : nullptr;
    // Without a gallery the list is empty, so the speaker counts as off the page and the banner is
    // shown.
    const std::vector<uint32_t> received = gallery ? gallery->getUserIDsForReceiving() : std::vector<uint32_t>();
    for (uint32_t shown : received) {
        // Compared through the helper, as elsewhere for participants, and not by plain equality of
        // ids.
        if (helper->isSameUser(int(shown), int(userId))) {
            hideActiveTalkingViewForAttendee();
            return;
        }
    }
    const std::string name = KLUserHelper::getUserNameByRnxUser(user);
    if (!viewWithTag(kAttendeeTalkingBannerTag))
        addActiveTalkingView();
    auto banner = ns::protect(bannerWithTag(*this, kAttendeeTalkingBannerTag));
    if (!banner)
        return;
    banner->setTitle(name);
    banner->setIsTalking(true);
    banner->setHidden(false);
    // Fitted after the title is set and before the relayout, which needs the final width to place
    // the banner.
    banner->widthToFitWithMinWidth(0, kBannerMaxWidth);
    relayoutUI();
}

void KXConfButtonContainer::hideActiveTalkingViewForAttendee()
{
    ns::View* banner = viewWithTag(kAttendeeTalkingBannerTag);
    // An already hidden banner returns early, which spares a relayout each time the speaker is on
    // the page.
    if (!banner || banner->isHidden())
        return;
    auto protect = ns::protect(this);
    banner->setHidden(true);
    relayoutUI();
}

void KXConfButtonContainer::removeActiveTalkingView()
{
    auto banner = ns::protect(bannerWithTag(*this, kAttendeeTalkingBannerTag));
    if (!banner)
        return;
    banner->cleanUp();
    banner->removeFromSuperview();
}

void KXConfButtonContainer::removeTalkingBanners()
{
    ns::cancelPerforms(this, kBannerCountRefresh);
    // A cancelled refresh never runs and so cannot clear the flag itself; left true, it would stop
    // every later refresh if a banner were shown again.
    noVideoCountRefreshPending_ = false;
    removeNoVideoUserCountButton();
    removeActiveTalkingView();
}
