/*
 * Keeps the switch that says whether a Touch Bar exists, hands out numbered identifiers, and makes
 * Touch Bar items that stand in for ordinary buttons. An item's button is a snapshot of the
 * original's look, but a touch is passed to the original.
 */
#include "KCommonUI/KLTouchBarSupport.h"

#include "ns/Button.h"
#include "ns/Image.h"
#include "tb/CustomTouchBarItem.h"

#include <cstdint>
#include <string>

namespace {

bool g_touchBarAvailable = false;

} // namespace

bool NSTouchBarAvaliable()
{
    return g_touchBarAvailable;
}

std::string KLAutoIdentifier()
{
    // Counts up for the life of the process; the first identifier ends in 1.
    static uint64_t next = 0;
    return "com.kelo.touchbar.auto." + std::to_string(++next);
}

void SetTouchBarAvailableForTesting(bool available)
{
    g_touchBarAvailable = available;
}

namespace kl_touchbar {

ns::Ref<tb::CustomTouchBarItem> buttonItemWithAssociatedNonTemplateButton(const std::string& identifier,
                                                                          ns::Button* button)
{
    if (!button)
        return nullptr;
    auto copy = ns::make<ns::Button>(ns::Rect(ns::Point(), button->frame().size));
    copy->setTitle(button->title());
    copy->setBordered(button->isBordered());
    copy->setImagePosition(button->imagePosition());
    if (ns::Ref<ns::Image> image = button->image()) {
        // The image is copied so that clearing its template flag leaves the original button's
        // image as it was.
        ns::Ref<ns::Image> plain = image->copy();
        plain->setTemplate(false);
        copy->setImage(plain);
    }
    copy->setEnabled(button->isEnabled());
    copy->setTag(button->tag());
    // Held weakly, so the item does not keep the button alive; once the button is gone a touch
    // does nothing.
    ns::Weak<ns::Button> original = ns::protect(button);
    copy->setActionHandler([original](ns::Object*) {
        // The original's state is asked again at the touch, since the copy's enabled state may be
        // out of date.
        if (auto source = original.lock(); source && source->isEnabled())
            source->sendAction();
    });
    auto item = ns::make<tb::CustomTouchBarItem>(identifier);
    item->setView(copy);
    return item;
}

} // namespace kl_touchbar
