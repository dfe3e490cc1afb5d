// The device menus of the meeting toolbar and the floating toolbar, and
// what a device choice posts.

#include "toolbar/KXConfDeviceMenus.h"

#include "Audio/KLAudioMgr.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfToolbarView.h"
#include "toolbar/KXConfToolbarViewSupport.h"

#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Window.h"

namespace confdevicemenus {

namespace {

// Builds the audio and video option menus from the core's device lists and turns a chosen item
// into a dictionary for the notification centre. For a menu, readDevices filters the core's list,
// the item helpers make headers, devices and options in display order, and newDeviceMenu adds them
// in one go. A device item carries its name and id, and deviceChoice reads both back, so what is
// put on an item here decides what gets posted. Owner supplies the target, delegate, option action
// and settings tag, which keeps the building code independent of the toolbar that asks.
ns::Ref<ns::Color> deviceMenuGrey()
{
    return ns::Color::calibratedRGB(191.0 / 255, 191.0 / 255, 191.0 / 255, 1.0);
}

ns::Ref<KLMenuItem> greyItem(ns::Object* target, const std::string& title, int tag, const std::string& action,
                             bool checked = false)
{
    auto item = KLMenuItem::checkableItem(title, tag, target, action, checked);
    item->setTitleColor(deviceMenuGrey());
    if (checked)
        item->setState(1);
    return item;
}

ns::Ref<KLMenuItem> headerItem(const std::string& title, int tag)
{
    auto item = ns::make<KLMenuItem>();
    item->initWithTitle(title);
    item->setTag(tag);
    // A heading can't be chosen, so it needs neither target nor action.
    item->setEnable(false);
    item->setShouldIndent(true);
    item->setTitleColor(ns::Color::white());
    item->setTitleFont(ns::Font::menuFont(11));
    return item;
}

ns::Ref<KLMenuItem> deviceItem(ns::Object* target, const Device& device, int tag, const char* action, bool checked)
{
    auto item = greyItem(target, device.name, tag, action, checked);
    // deviceChoice reads this id back. The "Same as System" entry is made by greyItem directly and
    // carries none.
    item->setExtraInfo(ns::Value(device.deviceId));
    return item;
}

ns::Ref<KLMenu> newDeviceMenu(const Owner& owner, const std::vector<ns::Ref<KLMenuItem>>& items)
{
    auto menu = ns::make<KLMenu>();
    menu->init();
    if (owner.shareable) {
        menu->setShareable(true);
        // The window's existing behaviour bits are kept and one is added, which lets the menu
        // appear in the same space as a full-screen window.
        if (ns::Window* window = menu->window())
            window->setCollectionBehavior(window->collectionBehavior() |
                                          ns::WindowCollectionBehavior::FullScreenAuxiliary);
    }
    // Added at once: a long device list is laid out one time.
    menu->addItems(items);
    menu->setMenuDelegate(owner.delegate);
    return menu;
}

// One device section: header, "Same as System", the devices, a separator.
void addDeviceSection(std::vector<ns::Ref<KLMenuItem>>& items, const Owner& owner, const char* header,
                      int sameTag, bool sameAsSystem, const std::vector<Device>& devices, const char* action)
{
    items.push_back(headerItem(tbsupport::loc(header), 0));
    items.push_back(greyItem(owner.target, tbsupport::loc("Same as System"), sameTag, action, sameAsSystem));
    // With "Same as System" on, no device is ticked even if the core marks one as selected: true
    // && !true is false. Device items here share tag 0, so they are told apart by name and id, not
    // by tag.
    for (const Device& device : devices)
        items.push_back(deviceItem(owner.target, device, 0, action, device.selected && !sameAsSystem));
    items.push_back(KLMenuItem::separatorItem());
}

} // namespace

bool readDevices(const RnxAudioDeviceList* list, std::vector<Device>& out)
{
    // A missing or empty list is a valid answer: the result is true with nothing in out. False is
    // kept for a list that can't be used.
    out.clear();
    if (!list || !list->entries || list->count <= 0)
        return true;
    for (int32_t i = 0; i < list->count; ++i) {
        const RnxAudioDeviceInfo* entry = list->entries[i];
        // One null entry spoils the whole list: what was gathered so far is dropped, and the
        // callers build no menu.
        if (!entry) {
            out.clear();
            return false;
        }
        // An entry without an id or a name can't be shown or identified later, so it is passed
        // over and the rest still counts. Three entries with an empty name in the second give two
        // devices and true.
        if (!entry->deviceId || !entry->deviceName || !*entry->deviceId || !*entry->deviceName)
            continue;
        out.push_back({entry->deviceId, entry->deviceName, entry->isSelected != 0});
    }
    return true;
}

// The result points into the vector passed in, so that vector must outlive it and must not grow or
// shrink meanwhile. Channels lacking a key or a name are left out and the order is kept.
std::vector<const RnxLiveChannel*> liveChannelsToOffer(const std::vector<RnxLiveChannel>& channels)
{
    std::vector<const RnxLiveChannel*> out;
    for (const RnxLiveChannel& channel : channels) {
        if (!channel.key.empty() && !channel.name.empty())
            out.push_back(&channel);
    }
    return out;
}

// Null means there is no menu to open: no audio API, no user of my own or, with computer audio,
// device lists that are unreadable or both empty. With another audio type the device sections are
// skipped and the options are still offered.
ns::Ref<KLMenu> audioOptionMenu(const Owner& owner)
{
    IRnxAudioAPI* api = KLConfHelper::getAudioApi();
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!api || !me)
        return nullptr;
    std::vector<ns::Ref<KLMenuItem>> items;
    const bool computerAudio = api->GetAudioType() == 0;
    if (computerAudio) {
        std::vector<Device> mics, speakers;
        // The speaker list is read first, as the core expects.
        if (!readDevices(api->GetSpeakerList(), speakers) || !readDevices(api->GetMicList(), mics))
            return nullptr;
        // One empty list is no obstacle: with speakers but no microphones the menu is still built,
        // and the microphone section holds just its header and "Same as System".
        if (mics.empty() && speakers.empty())
            return nullptr;
        // A view-only user who may not talk has no use for a microphone choice; the speaker
        // section is added regardless.
        if (!(me->IsViewOnlyUser() && !me->IsAllowedToTalk()))
            addDeviceSection(items, owner, "Select a Microphone", kTagMicSameAsSystem, api->IsMicSameAsSystem() != 0,
                             mics, kMicAction);
        addDeviceSection(items, owner, "Select a Speaker", kTagSpeakerSameAsSystem,
                         api->IsSpeakerSameAsSystem() != 0, speakers, kSpeakerAction);
    }
    KLAudioMgr* audio = tbsupport::feature(&KXConfUIMgr::audioMgr);
    // Remembers whether the option group has an entry. The device sections end with a separator of
    // their own, so closing an empty group with another would put two in a row.
    bool addedOption = false;
    if (audio && audio->isSupportVoip()) {
        items.push_back(greyItem(owner.target, tbsupport::loc("LN_Troubleshoot_Speaker_Mic_38961"), kTagTroubleshoot,
                                 owner.optionAction));
        addedOption = true;
    }
    // Needs computer audio in use, since the entry switches away from it, and the owner must allow
    // telephony as well as the audio manager.
    if (!KXConfHelper::sharedConfHelper()->isViewOnly() && computerAudio && audio && audio->isSupportTelephony() &&
        owner.supportTelephonyOEX) {
        items.push_back(greyItem(owner.target, tbsupport::loc("LN_Swithch_To_Phone_Audio_38961"), kTagSwitchToPhone,
                                 owner.optionAction));
        addedOption = true;
    }
    // Leaving is the last entry of the group and brings the closing separator with it; otherwise
    // the group is closed when an entry was added above.
    if (audio && audio->isJoinAudioByVoip()) {
        items.push_back(
            greyItem(owner.target, tbsupport::loc("Leave Computer Audio"), kTagLeaveComputerAudio, owner.optionAction));
        items.push_back(KLMenuItem::separatorItem());
    } else if (addedOption) {
        items.push_back(KLMenuItem::separatorItem());
    }
    // Added without a condition, so the menu has an entry even when no section or option applied.
    items.push_back(greyItem(owner.target, tbsupport::fillOne("%@...", tbsupport::loc("LN_Audio_Settings_15291")),
                             kTagAudioSettings, owner.optionAction));
    return newDeviceMenu(owner, items);
}

ns::Ref<KLMenu> videoOptionMenu(const Owner& owner)
{
    IRnxVideoAPI* api = KLConfHelper::getVideoApi();
    if (!api)
        return nullptr;
    std::vector<Device> cameras;
    // Without a camera there is no menu at all, even though the background and settings entries
    // don't depend on one.
    if (!readDevices(api->GetCameraList(), cameras) || cameras.empty())
        return nullptr;
    std::vector<ns::Ref<KLMenuItem>> items;
    const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(kKLHotkeySwitchCamera, false);
    // Switching needs at least two cameras, and the hotkey must be set and valid; with one camera
    // the plain heading is used.
    const bool showShortcut = !combo.isInvalid() && !combo.isNullCombo() && cameras.size() >= 2;
    items.push_back(headerItem(showShortcut ? tbsupport::fillOne(tbsupport::loc("LN_Select_Camera_(Switch)_41839"),
                                                                 combo.characterSymbol())
                                            : tbsupport::loc("Select a Camera"),
                               kTagCameraHeader));
    // Tags count up in list order, so the third camera gets kTagFirstCamera + 2. Entries dropped
    // by readDevices take no number: the offset is a position in the filtered list, not in the
    // core's.
    for (size_t i = 0; i < cameras.size(); ++i)
        items.push_back(deviceItem(owner.target, cameras[i], kTagFirstCamera + int(i), kCameraAction,
                                   cameras[i].selected));
    items.push_back(KLMenuItem::separatorItem());
    // The meeting lets participants choose a virtual background.
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (context && context->CanChooseVirtualBackground()) {
        items.push_back(greyItem(owner.target, tbsupport::loc("Choose a virtual background..."),
                                 kTagVirtualBackground, owner.optionAction));
        items.push_back(KLMenuItem::separatorItem());
    }
    // The tag comes from the owner here, where the other entries use shared constants.
    items.push_back(
        greyItem(owner.target, tbsupport::loc("Video Settings..."), owner.videoSettingsTag, owner.optionAction));
    return newDeviceMenu(owner, items);
}

ns::Dict deviceChoice(KLMenuItem* item, int sameAsSystemTag)
{
    // An empty dictionary stands for "Same as System"; a missing item or an empty title gives the
    // same result.
    if (!item || item->tag() == sameAsSystemTag || item->title().empty())
        return {};
    // An item titled "USB Mic" with id "usb-1" gives both name and id; without extra information
    // the name goes alone.
    ns::Dict choice{{kParamDeviceName, ns::Value(item->title())}};
    if (const ns::Value& id = item->extraInfo(); !id.isNil())
        choice[kParamDeviceId] = id;
    return choice;
}

void postDeviceChoice(const char* name, const ns::Dict& choice)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // An empty choice is posted too, since it carries the "Same as System" answer. Without a
    // notification centre nothing is sent.
    if (auto hub = ns::protect(registry ? registry->notificationCenter() : nullptr))
        hub->postMessage(name, ns::Value(choice));
}

ns::Ref<KLMenuItem> shortcutItem(ns::Object* target, const std::string& title, int tag, const std::string& action,
                                 const char* hotkey)
{
    auto item = KLMenuItem::checkableItem(title, tag, target, action, false);
    item->setAttributeTitle(ns::AttributedString::create(
        title, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::menuFont(12))},
                        {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white())}}));
    const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(hotkey, false);
    // An unset or invalid hotkey leaves the item without shortcut text. What is attached here is
    // the text to display; the item's action stays the one passed in.
    if (!combo.isInvalid() && !combo.isNullCombo()) {
        item->setAttribuleShortcut(ns::AttributedString::create(
            combo.characterSymbol(), ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::menuFont(12))},
                                              {ns::ForegroundColorAttributeName, ns::Value(deviceMenuGrey())}}));
    }
    return item;
}

} // namespace confdevicemenus
