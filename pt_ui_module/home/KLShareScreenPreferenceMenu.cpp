/*
 * Keeps one menu in a function-local static and refills it with a single check-box item before
 * each pop-up. The check box outlives those items: init makes it once, and setupItems moves it
 * into a fresh holder view after reading the sound setting through KXPTUtilHelper. A click travels
 * the other way, from the box's state to the helper and, if the helper accepts the change, on to
 * the delegate.
 */
#include "home/KLShareScreenPreferenceMenu.h"

#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Font.h"
#include "ns/MenuItem.h"
#include "ns/View.h"

namespace {

constexpr double kSoundItemTop = 10;
constexpr double kSoundItemLeft = 16;
constexpr double kSoundItemBottom = 10;
constexpr double kSoundItemRight = 16;

ns::Ref<KLShareScreenPreferenceMenu>& preferenceMenuInstance()
{
    static ns::Ref<KLShareScreenPreferenceMenu> shared;
    return shared;
}

} // namespace

KLShareScreenPreferenceMenu* KLShareScreenPreferenceMenu::sharedMenu()
{
    auto& shared = preferenceMenuInstance();
    if (!shared) {
        // init is a separate step because weak_from_this yields a usable pointer only once a
        // shared owner exists, which is not yet so inside the constructor.
        shared = ns::make<KLShareScreenPreferenceMenu>();
        shared->init();
    }
    return shared.get();
}

KLShareScreenPreferenceMenu* KLShareScreenPreferenceMenu::existingMenu()
{
    return preferenceMenuInstance().get();
}

void KLShareScreenPreferenceMenu::releaseSharedMenu()
{
    // Emptying the static first means existingMenu answers null while tracking is being cancelled.
    // The local reference keeps the menu alive until this function ends.
    ns::Ref<KLShareScreenPreferenceMenu> menu = std::move(preferenceMenuInstance());
    if (!menu)
        return;
    menu->cancelTracking();
    menu->cleanUp();
}

KLShareScreenPreferenceMenu::KLShareScreenPreferenceMenu() = default;

KLShareScreenPreferenceMenu::~KLShareScreenPreferenceMenu()
{
    if (checkWithComputerSound_)
        checkWithComputerSound_->setActionHandler(nullptr);
}

void KLShareScreenPreferenceMenu::init()
{
    checkWithComputerSound_ = ns::make<KLCheckButton>(ns::Rect(0, 0, 40, 30));
    checkWithComputerSound_->setTitle(KXBundleHelper::localizedString("Share computer sound"));
    checkWithComputerSound_->setFont(ns::Font::systemFont(13));
    checkWithComputerSound_->setIdentifier("checkWithComputerSound");
    // The menu owns the box and the box owns its handler, so a strong capture here would form a
    // cycle and neither would be freed.
    ns::Weak<ns::Object> weak = weak_from_this();
    checkWithComputerSound_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLShareScreenPreferenceMenu>(weak.lock()))
            self->onShareComputerSound(sender);
    });
}

bool KLShareScreenPreferenceMenu::popupAtPosition(ns::Point position, ns::View* view, int)
{
    // Held through tracking, since releaseSharedMenu may drop the static reference while the menu
    // is still open.
    auto protect = ns::protect(this);
    setupItems();
    return popUpMenuPositioningItem(nullptr, position, view);
}

void KLShareScreenPreferenceMenu::setupItems()
{
    removeAllItems();
    if (!checkWithComputerSound_)
        return;
    // The helper answers whether the core could tell; a setting the core
    // cannot report is one the user cannot change here either.
    bool soundOn = false;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const bool known = util && util->isPresentToRoomAudioOn(soundOn);
    checkWithComputerSound_->setState(known && soundOn ? 1 : 0);
    checkWithComputerSound_->sizeToFit();
    checkWithComputerSound_->setEnabled(known);
    // The margins are added around the fitted box: one of 150 by 18 gets a holder of 182 by 38.
    const ns::Rect box = checkWithComputerSound_->frame();
    auto holder = ns::make<ns::View>(
        ns::Rect(0, 0, box.size.width + kSoundItemLeft + kSoundItemRight, box.size.height + kSoundItemTop + kSoundItemBottom));
    // The box still sits in the holder of the previous pop-up, so it leaves that one before
    // joining the new one.
    checkWithComputerSound_->removeFromSuperview();
    checkWithComputerSound_->setFrameOrigin(ns::Point(kSoundItemLeft, kSoundItemBottom));
    holder->addSubview(checkWithComputerSound_);
    auto item = ns::make<ns::MenuItem>();
    item->setView(holder);
    addItem(item);
}

void KLShareScreenPreferenceMenu::onShareComputerSound(ns::Object*)
{
    auto protect = ns::protect(this);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const bool on = checkWithComputerSound_ && checkWithComputerSound_->state() == 1;
    // On a refusal the delegate hears nothing, and the box keeps its clicked state until the next
    // setupItems reads the setting again.
    if (!util || !util->SetPresentToRoomAudioOn(on))
        return;
    if (KLShareScreenPreferenceMenuDelegate* delegate = shareScreendelegate_.get())
        delegate->shareComputerSoundDidChanged();
}
