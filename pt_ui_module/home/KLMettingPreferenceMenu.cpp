#include "home/KLMettingPreferenceMenu.h"

namespace {

ns::Ref<KLMettingPreferenceMenu>& meetingOptionsMenuInstance()
{
    static ns::Ref<KLMettingPreferenceMenu> shared;
    return shared;
}

} // namespace

KLMettingPreferenceMenu* KLMettingPreferenceMenu::sharedMenu()
{
    auto& shared = meetingOptionsMenuInstance();
    if (!shared)
        shared = ns::make<KLMettingPreferenceMenu>();
    return shared.get();
}

KLMettingPreferenceMenu* KLMettingPreferenceMenu::existingMenu()
{
    return meetingOptionsMenuInstance().get();
}

void KLMettingPreferenceMenu::releaseSharedMenu()
{
    ns::Ref<KLMettingPreferenceMenu> menu = std::move(meetingOptionsMenuInstance());
    if (!menu)
        return;
    menu->close();
    menu->setDelegate(nullptr);
    menu->cleanUp();
}

KLMettingPreferenceMenu::KLMettingPreferenceMenu() = default;

KLMettingPreferenceMenu::~KLMettingPreferenceMenu() = default;

bool KLMettingPreferenceMenu::popupAtPosition(ns::Point position, ns::View* view, int anchorCorner)
{
    auto protect = ns::protect(this);
    setupItems();
    return KLHMenu::popupAtPosition(position, view, anchorCorner);
}

void KLMettingPreferenceMenu::setupItems()
{
    setItems({});
}

void KLMettingPreferenceMenu::setDelegate(KLMettingPreferenceMenuDelegate* delegate)
{
    delegate_.set(delegate);
    setMenuDelegate(delegate);
}
