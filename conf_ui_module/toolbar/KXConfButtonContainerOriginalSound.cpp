// KXConfButtonContainer: the original-sound control (items 1016 to 1018):
// switching original sound, and the menu of microphones that always use it.
#include "toolbar/KXConfButtonContainerSupport.h"

#include "Audio/KLAudioMgr.h"
#include "controls/KLSegmentItem.h"
#include "controls/KLSegmentView.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"

#include <string>

namespace {

namespace bc = buttoncontainer;
using Container = KXConfButtonContainer;

// Keeps the original-sound segment in step with the audio API and builds the microphone menu that
// opens from it. A click on the segment flips the API's switch, and a menu choice stores a device
// id there; both then go through updateOriginalSoundButton, which reads the on/off state back and
// redraws title and selection. Neither the on/off state nor the chosen microphone is copied here,
// so the API's answer is what the user sees. The menu is built anew for each opening.
constexpr const char* kOriginalSoundOffKey = "LN_TurnOff_OriginalSound_30742";
constexpr const char* kOriginalSoundOnKey = "LN_TurnOn_OriginalSound_30742";
constexpr const char* kOriginalSoundMenuHeaderKey = "Select a microphone to always use original sound";
constexpr const char* kOriginalSoundLogCategory = "KeloUI";
constexpr double kOriginalSoundMenuGap = 8;

// Null when there is no registry; the callers then hide the control or leave the menu items
// unticked.
KLAudioMgr* originalSoundAudioMgr()
{
    KXConfUIMgr* registry = bc::registry();
    return registry ? registry->audioMgr() : nullptr;
}

} // namespace

void KXConfButtonContainer::updateOriginalSoundButton(bool relayout)
{
    // Holds the container through the relayout calls below, which could otherwise outlive the last
    // reference to it.
    auto protect = ns::protect(this);
    KLAudioMgr* audio = originalSoundAudioMgr();
    if (audio && audio->shouldShowOriginalSoundControl())
        showOriginalSoundButton();
    else
        hideOriginalSoundButton();
    // Looked up after the show or hide step, because showing may have just created the item. A
    // hidden item is updated too, so its title is right when it comes back.
    if (auto* segment = dynamic_cast<KLSegmentView*>(itemOrNull(kOriginalSoundTag))) {
        IRnxAudioAPI* api = KLConfHelper::getAudioApi();
        // The title names what a click would do, so the "on" state gets the "turn off" text.
        const bool on = api && api->IsOriginalSoundOn() != 0;
        segment->changeTitle(KXBundleHelper::localizedString(on ? kOriginalSoundOffKey : kOriginalSoundOnKey),
                             kOriginalSoundItemTag);
        segment->changeSelectStatus(on, kOriginalSoundItemTag);
    }
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showOriginalSoundButton()
{
    ns::View* item = bc::addItem(*this, kOriginalSoundTag);
    // An item that is already visible skips the relayout here and leaves it to the caller's
    // relayout flag.
    if (item && item->isHidden()) {
        item->setHidden(false);
        relayoutUI();
    }
}

void KXConfButtonContainer::hideOriginalSoundButton()
{
    ns::View* item = itemOrNull(kOriginalSoundTag);
    if (bc::isItemVisible(item)) {
        item->setHidden(true);
        relayoutUI();
    }
}

void KXConfButtonContainer::onOriginalSoundButtonClicked(ns::Object*)
{
    IRnxAudioAPI* api = KLConfHelper::getAudioApi();
    if (!api)
        return;
    auto protect = ns::protect(this);
    // The current state is read and inverted: on (nonzero) sends 0, off sends 1.
    api->EnableOriginalSound(api->IsOriginalSoundOn() != 0 ? 0 : 1);
    updateOriginalSoundButton(true);
    // Spoken after the update so that the new title is read out, not the one the user just
    // clicked.
    auto* segment = dynamic_cast<KLSegmentView*>(itemOrNull(kOriginalSoundTag));
    if (KLSegmentItem* item = segment ? segment->itemWithTag(kOriginalSoundItemTag) : nullptr)
        KLSpeecher::speakString(item->title());
}

void KXConfButtonContainer::onOriginalSoundMenuClicked(ns::Object* sender)
{
    auto protect = ns::protect(this);
    ns::Ref<ns::Menu> menu = getOriginalSoundMenu();
    if (!menu)
        return;
    // With a segment as sender the menu opens 8 past the far edge of its bounds, in the item's own
    // coordinates: bounds at y 0 with height 20 give y 28. Another sender offers no view to hang
    // the menu from, so the mouse position is used.
    if (auto* item = dynamic_cast<KLSegmentItem*>(sender)) {
        const ns::Rect b = item->bounds();
        menu->popUpMenuPositioningItem(nullptr, ns::Point(b.origin.x, b.origin.y + b.size.height + kOriginalSoundMenuGap),
                                       item);
        return;
    }
    menu->popUpMenuPositioningItem(nullptr, ns::Event::mouseLocation(), nullptr);
}

ns::Ref<ns::Menu> KXConfButtonContainer::getOriginalSoundMenu()
{
    IRnxAudioAPI* api = KLConfHelper::getAudioApi();
    const RnxAudioDeviceList* mics = api ? api->GetMicList() : nullptr;
    // No microphones means no menu at all, not a menu holding just the header.
    if (!mics || mics->count <= 0 || !mics->entries)
        return nullptr;
    KLAudioMgr* audio = originalSoundAudioMgr();
    auto menu = ns::make<ns::Menu>();
    auto header = ns::make<ns::MenuItem>(KXBundleHelper::localizedString(kOriginalSoundMenuHeaderKey));
    header->setEnabled(false);
    menu->addItem(header);
    for (int32_t i = 0; i < mics->count; ++i) {
        const RnxAudioDeviceInfo* mic = mics->entries[i];
        if (!mic)
            continue;
        // A missing id becomes an empty string: the microphone is still listed, but
        // onOriginalSoundMenuAction ignores the choice.
        const std::string id = mic->deviceId ? mic->deviceId : "";
        auto item = ns::make<ns::MenuItem>(mic->deviceName ? mic->deviceName : "");
        item->setRepresentedObject(ns::Value(id));
        item->setIndentationLevel(1);
        item->setTarget(this);
        // The handler holds the container weakly, so an item that outlives it does nothing when
        // chosen.
        item->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onOriginalSoundMenuAction(dynamic_cast<ns::MenuItem*>(sender));
        });
        const bool always = audio && audio->doesMicAlwaysUseOriginalSoundWithDeviceId(id);
        item->setState(always ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
        menu->addItem(item);
    }
    return menu;
}

void KXConfButtonContainer::onOriginalSoundMenuAction(ns::MenuItem* item)
{
    if (!item || !item->representedObject().isString())
        return;
    const std::string chosen = item->representedObject().toString();
    IRnxAudioAPI* api = KLConfHelper::getAudioApi();
    if (chosen.empty() || !api)
        return;
    auto protect = ns::protect(this);
    const std::string current = api->GetOriginalSoundMicrophoneId(0).GetString();
    // Picking the microphone that is already stored switches it off again. With "mic-a" stored,
    // picking "mic-a" sends an empty id, while picking "mic-b" sends "mic-b".
    const std::string next = chosen == current ? std::string() : chosen;
    KXConfHelper::sharedConfHelper()->writeMonitorLog(
        kOriginalSoundLogCategory, "[KXConfButtonContainer onOriginalSoundMenuAction], deviceId:" + next);
    api->SetOriginalSoundMicrophoneId(Rnx::CStringT<char>(next.c_str()));
    updateOriginalSoundButton(true);
}
