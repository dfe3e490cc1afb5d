#pragma once
// Whether the computer has a Touch Bar the application can fill. Desktops
// without one (every Linux desktop) answer NO, and every Touch Bar hook of
// the modules then does nothing; tests can pretend to have one. Also the
// framework's maker of Touch Bar items that stand for existing buttons.

#include "ns/Object.h"

#include <string>

namespace ns {
class Button;
}
namespace tb {
class CustomTouchBarItem;
}

bool NSTouchBarAvaliable();
// A fresh identifier for a Touch Bar or an item that no one names
// (unique within the process).
std::string KLAutoIdentifier();
// Pretends the computer has (or lacks) a Touch Bar; tests restore NO.
void SetTouchBarAvailableForTesting(bool available);

namespace kl_touchbar {
// A custom Touch Bar item showing a copy of button: its title, image
// (never drawn as a template), bezel and enabled state as they are now,
// and a touch sends the button's own action with the button as sender
// (nothing while the button is disabled).
// The copy follows nothing by itself: bind what must stay in step.
// Null for a null button.
ns::Ref<tb::CustomTouchBarItem> buttonItemWithAssociatedNonTemplateButton(const std::string& identifier,
                                                                          ns::Button* button);
} // namespace kl_touchbar
