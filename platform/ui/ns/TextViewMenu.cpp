// The text view's context menu.
#include "ns/TextView.h"

#include "ns/Error.h"
#include "ns/Event.h"
#include "ns/Log.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/SharingService.h"
#include "ns/Sound.h"

namespace ns {

// Builds a new menu on each call. Cut, Copy and Paste target this view; the Share submenu is added
// when the selection is not empty, the view is not secure and at least one service is found for
// the items. The early returns hand back the menu with just the editing entries.
Ref<Menu> TextView::menuForEvent(Event&)
{
    auto menu = make<Menu>("");
    for (const auto& [title, action] : {std::pair{"Cut", "cut:"}, {"Copy", "copy:"}, {"Paste", "paste:"}}) {
        auto item = menu->addItemWithTitle(title, action);
        item->setTarget(this);
    }
    const Range selected = selectedRange();
    if (selected.length == 0 || secure_)
        return menu;
    auto text = attributedSubstringForProposedRange(selected);
    if (!text)
        return menu;
    std::vector<Value> items{Value(text->string())};
    if (auto* delegate = this->delegate()) {
        // The delegate's code could release this view, so it is held for the call. The list it
        // returns replaces the proposed one.
        auto protect = ns::protect(this);
        items = delegate->textViewWillShowSharingServicePicker(this, items);
    }
    const auto services = SharingService::sharingServicesForItems(items);
    if (services.empty())
        return menu;
    auto share = make<Menu>("Share");
    for (const auto& service : services) {
        auto item = share->addItemWithTitle(service->title());
        // The handler runs after this method has returned, so it captures the service and the
        // items by value and shares the text as it was when the menu was built.
        item->setActionHandler([service, items](Object*) {
            // The user hears that nothing was shared, and the log says why.
            Error error;
            if (service->performWithItems(items, &error))
                return;
            Log::write(LogSeverity::Error, "TextView", service->title() + " could not share: " + error.message);
            beep();
        });
    }
    menu->addItem(MenuItem::separatorItem());
    menu->addItemWithTitle("Share")->setSubmenu(share);
    return menu;
}

void TextView::rightMouseDown(Event& event)
{
    auto protect = ns::protect(this);
    const Point point = convertPointFromView(event.locationInWindow(), nullptr);
    const size_t index = characterIndexForInsertionAtPoint(point);
    const Range selected = selectedRange();
    // This comes before menuForEvent, which reads the selection. With a selection from 4 to 7, a
    // click at index 4 to 7 keeps it, while one at index 9 puts the caret there.
    if (selectable_ && (index < selected.location || index > selected.end()))
        setSelectedRange(Range{index, 0});
    Ref<Menu> menu = menuForEvent(event);
    if (!menu) {
        View::rightMouseDown(event);
        return;
    }
    Menu::popUpContextMenu(menu, event, this);
}

} // namespace ns
