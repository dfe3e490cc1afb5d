// The title bar's standard buttons of ns::Window.
#include "ns/Button.h"
#include "ns/Window.h"

namespace ns {

namespace {

struct StandardButton {
    WindowButton kind;
    const char* action;
    // The style bit that enables it; 0 for always.
    uint64_t styleBit;
};

constexpr StandardButton kStandardButtons[] = {
    {WindowButton::Close, "performClose:", WindowStyleMask::Closable},
    {WindowButton::Miniaturize, "performMiniaturize:", WindowStyleMask::Miniaturizable},
    {WindowButton::Zoom, "performZoom:", WindowStyleMask::Resizable},
    {WindowButton::FullScreen, "toggleFullScreen:", WindowStyleMask::Resizable},
};

} // namespace

Button* Window::standardWindowButton(WindowButton kind)
{
    if (!(styleMask_ & WindowStyleMask::Titled))
        return nullptr;
    const StandardButton* standard = nullptr;
    for (const StandardButton& candidate : kStandardButtons) {
        if (candidate.kind == kind)
            standard = &candidate;
    }
    if (!standard)
        return nullptr;
    Ref<Button> button;
    for (const auto& [existing, made] : standardButtons_) {
        if (existing == kind)
            button = made;
    }
    if (!button) {
        button = Button::buttonWithTitle("", this, standard->action);
        standardButtons_.emplace_back(kind, button);
    }
    // The style may have changed since the button was made.
    button->setEnabled((styleMask_ & standard->styleBit) != 0);
    return button.get();
}

} // namespace ns
