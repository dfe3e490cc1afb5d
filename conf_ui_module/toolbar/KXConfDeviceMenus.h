#pragma once
// The audio and video device menus that the meeting toolbar and the
// floating toolbar both open from their arrow buttons, built from the core's
// device lists each time they open, and what choosing a device posts. The
// two strips differ only in the tags, actions and window traits passed in.

#include "ns/Object.h"
#include "ns/Value.h"

#include <string>
#include <vector>

class KLMenu;
class KLMenuDelegate;
class KLMenuItem;
struct RnxAudioDeviceList;
struct RnxLiveChannel;

namespace confdevicemenus {

// Tags both strips share.
inline constexpr int kTagAudioSettings = 500;
inline constexpr int kTagSwitchToPhone = 504;
inline constexpr int kTagTroubleshoot = 505;
inline constexpr int kTagLeaveComputerAudio = 535;
inline constexpr int kTagSpeakerSameAsSystem = 536;
inline constexpr int kTagMicSameAsSystem = 537;
inline constexpr int kTagCameraHeader = 100;
inline constexpr int kTagFirstCamera = 101;
inline constexpr int kTagVirtualBackground = 542;

inline constexpr const char kMicAction[] = "onMicListMenuAction:";
inline constexpr const char kSpeakerAction[] = "onSpeakerListMenuAction:";
inline constexpr const char kCameraAction[] = "onCamListMenuAction:";

struct Owner {
    // Receives the items' actions and the menu's Escape.
    ns::Object* target = nullptr;
    KLMenuDelegate* delegate = nullptr;
    // The action of the items that are no device (troubleshoot, phone,
    // leave, settings, virtual background).
    std::string optionAction;
    // The video settings item's tag.
    int videoSettingsTag = 0;
    // The strip offers switching to phone audio in this build.
    bool supportTelephonyOEX = false;
    // The menu may be seen in a share and joins full-screen spaces.
    bool shareable = false;
};

struct Device {
    std::string deviceId;
    std::string name;
    bool selected = false;
};

// The usable entries of a core device list, in order: an entry with an
// empty name or identifier is left out (it never borrows a neighbour's
// values). False when the list holds a null entry: the menu is not built.
bool readDevices(const RnxAudioDeviceList* list, std::vector<Device>& out);

// The host's channels a stream can go live on, in order: a record with an
// empty key or name is left out.
std::vector<const RnxLiveChannel*> liveChannelsToOffer(const std::vector<RnxLiveChannel>& channels);

// nil without the audio interface or my user, with two empty lists, or a
// list with a null entry.
ns::Ref<KLMenu> audioOptionMenu(const Owner& owner);
// nil without the video interface, with no camera, or a null entry.
ns::Ref<KLMenu> videoOptionMenu(const Owner& owner);

// What a device choice posts: nothing for "Same as System" (the given tag)
// or an untitled item; the name alone when there is no identifier.
ns::Dict deviceChoice(KLMenuItem* item, int sameAsSystemTag);
// Posts the choice through the meeting's notification hub.
void postDeviceChoice(const char* name, const ns::Dict& choice);

// An item with a shortcut hint: white title in the 12-point menu font, and
// the hotkey's symbols in #BFBFBF when the hotkey is set and valid.
ns::Ref<KLMenuItem> shortcutItem(ns::Object* target, const std::string& title, int tag, const std::string& action,
                                 const char* hotkey);

} // namespace confdevicemenus
