// The toolbar's More menu: the host's live-stream channels (or the stop
// item), then the wanted buttons the toolbar had no room for, in fixed
// groups. A separator only ever stands between two items.

#include "toolbar/KXConfToolbarView.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "core/IRnxConfStatus.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLLiveStreamMgr.h"
#include "toolbar/KXConfDeviceMenus.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfToolbarViewSupport.h"

#include "KCommonUI/KLButtons.h"

#include "ns/Color.h"
#include "ns/Image.h"

#include <string>
#include <vector>

namespace {

using tbsupport::feature;
using tbsupport::fillOne;
using tbsupport::loc;

// Adds the item under the separator rule: a separator first when the group
// follows items and has none yet. Once an item is in, the group has begun,
// so its later items never get a separator of their own (a group that
// opens the menu would otherwise be split after its first item).
void addWithSeparatorRule(KLMenu* menu, const ns::Ref<KLMenuItem>& item, bool& pending, bool& separated)
{
    // With items A and B already in the menu and a new group of C and D: pending is true and
    // separated false when C arrives, so a separator goes in before it. Adding C sets separated,
    // so D follows directly. In an empty menu pending is false and C goes in alone.
    if (pending && !separated) {
        menu->addItem(KLMenuItem::separatorItem());
        pending = false;
    }
    menu->addItem(item);
    pending = true;
    separated = true;
}

// The live-stream items say they open the browser.
void describeLiveItem(KLMenuItem* item)
{
    // The label is built from the item's title, so the title has to be set before this runs, as
    // liveMenuItem does.
    item->setAccessibilityLabel(item->title() + ", " + loc("LN_Accessibility_OpenDefaultBrowser_39412") + ", " +
                                loc("LN_Accessibility_Link_39412"));
    item->setAccessibilityRoleDescription(loc("menu item"));
}

// Builds one item for both the start and the stop entries. The tag tells onLiveStreamMenuAction
// which of the two was picked, and the channel key travels in the item's extra info, so the
// handler needs no lookup by title.
ns::Ref<KLMenuItem> liveMenuItem(KXConfToolbarView* owner, const std::string& title, int tag, const std::string& key)
{
    auto item = ns::make<KLMenuItem>();
    item->initWithTitle(title);
    item->setTag(tag);
    item->setExtraInfo(ns::Value(key));
    item->setTarget(owner);
    item->setAction("onLiveStreamMenuAction:");
    describeLiveItem(item.get());
    return item;
}

} // namespace

// A refresh also hides buttons the meeting doesn't want, so being hidden isn't enough: overflow
// means hidden and still wanted. A tag without a button counts as not overflowed, which lets
// callers use buttonWithTag(tag) after a true result without a null check.
bool KXConfToolbarView::isOverflowed(int tag) const
{
    KLButton* button = buttonWithTag(tag);
    return button && button->isHidden() && isWanted(tag);
}

// Adds the button's entry unconditionally, with neither the overflow test nor the separator rule
// of the four-argument form. Only a null menu or a missing button stops it.
void KXConfToolbarView::addMenuItem(KLMenu* menu, int tag)
{
    KLButton* button = buttonWithTag(tag);
    if (!menu || !button)
        return;
    auto item = ns::make<KLMenuItem>();
    item->initWithTitle(button->title());
    item->setTag(tag);
    item->setTarget(this);
    item->setAction("onMenuAction:");
    menu->addItem(item);
}

// The result says whether the tag was overflowed. For kTagCCMenu it is true even when the
// transcript menu was null or gave no items, so it isn't proof that the menu grew.
bool KXConfToolbarView::addMenuItem(KLMenu* menu, int tag, bool& pending, bool& separated)
{
    if (!menu || !isOverflowed(tag))
        return false;
    // This arrow gets no entry of its own. The items of the transcript menu are moved into this
    // menu instead, keeping their own targets and actions.
    if (tag == kTagCCMenu) {
        if (auto transcript = getLiveTranscriptMenu()) {
            for (const auto& view : transcript->itemArray()) {
                if (auto item = std::dynamic_pointer_cast<KLMenuItem>(view)) {
                    // The item still belongs to the transcript menu's view, so it is detached
                    // there before it joins the new menu.
                    item->removeFromSuperview();
                    addWithSeparatorRule(menu, item, pending, separated);
                }
            }
            // The delegate is cleared before the close, so the throwaway transcript menu has no
            // delegate to report its closing to.
            transcript->setMenuDelegate(nullptr);
            transcript->closeAllMenu();
        }
        return true;
    }
    KLButton* button = buttonWithTag(tag);
    auto item = ns::make<KLMenuItem>();
    item->initWithTitle(button->title());
    item->setTag(tag);
    item->setTarget(this);
    item->setAction("onMenuAction:");
    addWithSeparatorRule(menu, item, pending, separated);
    return true;
}

ns::Ref<KLMenu> KXConfToolbarView::getMoreMenu()
{
    auto menu = ns::make<KLMenu>();
    menu->init();
    // The two flags run through the whole build. pending says that something stands above which a
    // separator could follow; separated says that the current group has begun. Each later section
    // resets only separated, so a section that adds nothing leaves no trace and the next one still
    // gets its separator.
    bool pending = false;
    bool separated = false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();

    // 1. The host's live streams.
    KLBreakoutSessionMgr* bo = feature(&KXConfUIMgr::BOMgr);
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    std::vector<RnxLiveChannel> channels;
    // The order of the tests matters: status is checked before it is called, and the call both
    // fills channels and reports success with 1. Anyone but the host, and a host inside a breakout
    // session, gets no live-stream items.
    if (KLUserHelper::amIHost() && !(bo && bo->isBOSession()) && status &&
        status->GetLiveStreamChannels(channels) == 1 && !channels.empty()) {
        // While a stream is on or connecting, the start items are withheld and only the stop item
        // can appear, and that only if the manager can name the channel's key.
        if (status->HasLiveOnStream() || status->IsLiveConnecting()) {
            KLLiveStreamMgr* live = feature(&KXConfUIMgr::liveStreamMgr);
            if (auto key = live ? live->getLiveOnOrConnectingChannelKey() : std::nullopt)
                menu->addItem(liveMenuItem(this, loc("Stop Live Stream"), kMenuTagStopLiveStream, *key));
        } else {
            for (const RnxLiveChannel* channel : confdevicemenus::liveChannelsToOffer(channels)) {
                const std::string key(channel->key);
                const std::string name(channel->name);
                // The channel's name is display text: it goes in after the
                // format is read, never as part of it.
                const std::string lead = loc("Live on");
                // With the lead "Live on" and a channel named "Town Hall" the title is "Live on
                // Town Hall". If the lead text is empty, the item shows the "UnKnown" text and the
                // name is left out, but its key still starts the right channel.
                const std::string title = lead.empty() ? loc("UnKnown") : fillOne(lead + " %@", name);
                menu->addItem(liveMenuItem(this, title, kMenuTagLiveChannel, key));
            }
        }
        pending = true;
    }

    // 2. Collaboration.
    separated = false;
    // Chat is a lambda because its place depends on the role: view-only attendees get it before
    // the hand item, everyone else at the end of the group. Exactly one of the two calls below
    // runs.
    auto addChat = [&] {
        if (!isOverflowed(kTagChat))
            return;
        KLButton* chatButton = buttonWithTag(kTagChat);
        KXConfChatMgr* chat = feature(&KXConfUIMgr::chatMgr);
        const int unread = chat ? chat->unread() : 0;
        std::string title = chatButton->title();
        ns::Ref<ns::Image> image;
        // With 3 unread and the panel closed, "Chat" becomes "Chat (3)" with the unread image.
        // With the panel showing, the count and image are dropped, but the colour below depends on
        // unread alone and stays.
        if (unread >= 1 && !(chat && chat->isChatShowing())) {
            image = KXConfImageHelper::getConfImage("fit_menu_chat_unread");
            title += " (" + std::to_string(unread) + ")";
        }
        auto item = ns::make<KLMenuItem>();
        item->initWithTitle(title, image, image);
        item->setTag(kTagChat);
        item->setTarget(this);
        item->setAction("onMenuAction:");
        if (unread > 0)
            item->setTitleColor(ns::Color::calibratedRGB(0.992, 0.384, 0.035, 1.0));
        addWithSeparatorRule(menu.get(), item, pending, separated);
    };
    const bool viewOnly = helper->isViewOnly();
    addMenuItem(menu.get(), kTagInvite, pending, separated);
    addMenuItem(menu.get(), kTagParticipants, pending, separated);
    if (viewOnly) {
        addChat();
        // Raising a hand from More is for view-only attendees only.
        addMenuItem(menu.get(), kTagHand, pending, separated);
    }
    addMenuItem(menu.get(), kTagQA, pending, separated);
    addMenuItem(menu.get(), kTagPolling, pending, separated);
    addMenuItem(menu.get(), kTagShare, pending, separated);
    // The share arrow's entry takes a fixed text instead of the button's title, which is why it
    // doesn't go through addMenuItem.
    if (isOverflowed(kTagShareMenu)) {
        auto item = ns::make<KLMenuItem>();
        item->initWithTitle(loc("Share Screen Options"));
        item->setTag(kTagShareMenu);
        item->setTarget(this);
        item->setAction("onMenuAction:");
        addWithSeparatorRule(menu.get(), item, pending, separated);
    }
    if (!viewOnly)
        addChat();

    // 3. Recording.
    separated = false;
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (isOverflowed(kTagRecord) && record) {
        // The makers of record items may return null. Such a result is ignored and leaves both
        // flags as they were.
        auto addRecordItem = [&](const ns::Ref<KLMenuItem>& item) {
            if (item) {
                menu->addItem(item);
                pending = true;
                separated = true;
            }
        };
        // Up to three record items can follow one another, and any of them may be the first. Each
        // calls this before it is added; the first call that places a separator marks the group as
        // separated, which turns later calls into no-ops.
        auto separateFirst = [&] {
            if (pending && !separated) {
                menu->addItem(KLMenuItem::separatorItem());
                pending = false;
                separated = true;
            }
        };
        if (record->canPauseRecording() || record->canResumeRecording()) {
            separateFirst();
            addRecordItem(getPauseResumeRecordMenuItem());
        }
        // This entry serves local recording: to control one that runs without a cloud recording,
        // or to start one. The cloud entry below has its own test, so when nothing is recording
        // and both kinds can start, both entries appear.
        if ((record->amILocalRecording() && !record->isCMRInProgress()) ||
            (!record->isLocalRecordDisabled() && record->canStartRecording())) {
            // The item is fetched before the separator is placed, so a null item leaves no
            // separator behind.
            if (auto item = getRecordMenuItem()) {
                separateFirst();
                addRecordItem(item);
            }
        }
        if ((record->isCMRInProgress() && record->canStopRecording()) ||
            (record->canStartCMR() && record->canStartRecording())) {
            separateFirst();
            addRecordItem(getCMRMenuItem());
        }
    }

    // 4. Captions.
    separated = false;
    KLClosedCaptionMgr* cc = feature(&KXConfUIMgr::closedCaptionMgr);
    const bool hasCaptions = cc && cc->hasClosedCaption();
    const bool hasTranscription = cc && cc->hasLiveTranscription();
    const bool editor = cc && cc->isCCEditor();
    // Moves the transcript menu's items here as the kTagCCMenu case does, but for an overflowed
    // kTagCC button. The two tags can overflow separately, so each tests its own.
    auto addTranscriptItems = [&] {
        if (!isOverflowed(kTagCC))
            return;
        if (auto transcript = getLiveTranscriptMenu()) {
            for (const auto& view : transcript->itemArray()) {
                if (auto item = std::dynamic_pointer_cast<KLMenuItem>(view)) {
                    item->removeFromSuperview();
                    addWithSeparatorRule(menu.get(), item, pending, separated);
                }
            }
            transcript->setMenuDelegate(nullptr);
            transcript->closeAllMenu();
        }
    };
    // A host gets the transcript items in place of the caption entry only when there is live
    // transcription, no closed caption and no editor role. An editor who isn't host gets the plain
    // caption entry, and everybody else gets the transcript items.
    if (KLUserHelper::amIHost()) {
        if (hasCaptions || editor || !hasTranscription)
            addMenuItem(menu.get(), kTagCC, pending, separated);
        else
            addTranscriptItems();
    } else if (editor) {
        addMenuItem(menu.get(), kTagCC, pending, separated);
    } else {
        addTranscriptItems();
    }
    if (addMenuItem(menu.get(), kTagCCMenu, pending, separated)) {
        pending = true;
        separated = false;
    }

    // 5. Breakout rooms and support.
    separated = false;
    addMenuItem(menu.get(), kTagBO, pending, separated);
    addMenuItem(menu.get(), kTagSupport, pending, separated);

    menu->setMenuDelegate(this);
    return menu;
}

// Handles both kinds of live-stream item. The stop item is recognised by its tag and stops with no
// key given; any other item needs a string in its extra info to start that channel. The button and
// menu are tidied up even when the manager is missing.
void KXConfToolbarView::onLiveStreamMenuAction(ns::Object* sender)
{
    auto* item = dynamic_cast<KLMenuItem*>(sender);
    if (!item)
        return;
    // The toolbar, the item and the manager are held for the whole call, because the stream calls
    // and the closing of the menu could otherwise release them while they are still in use.
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    auto live = ns::protect(feature(&KXConfUIMgr::liveStreamMgr));
    if (item->tag() == kMenuTagStopLiveStream) {
        if (live)
            live->stopLiveStreamForKey(std::nullopt);
    } else if (item->extraInfo().isString() && live) {
        live->startLiveStreamForChannelKey(item->extraInfo().toString());
    }
    if (KLButton* more = buttonWithTag(kTagMore)) {
        // Takes away the background the More button may carry from its open menu.
        more->setBackgroundColor(nullptr);
        more->setNeedsDisplay(true);
    }
    closeMoreMenu();
}
