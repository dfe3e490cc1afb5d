#pragma once
// tb::TouchBar: the bar of controls a responder offers on a computer with a
// Touch Bar. A responder (a window, a view) holds at most one, made when
// first asked for (Responder::makeTouchBar); the application shows the bar
// of the first responder along the key window's responder chain that
// offers one, or a popover's bar over it while the popover is shown.
//
// A bar lists item identifiers (its default items, a principal item, an
// escape-key replacement). Each listed identifier gets its item when first
// needed: a template item of that identifier, a standard item for the
// spaces and the other-items proxy, else whatever the delegate makes (none
// shows nothing). Items are kept while their identifier stays listed, so
// refreshing an item changes what is shown; changing the list lets go of
// the items no longer listed.
//
// No Linux desktop has a Touch Bar: nothing is drawn, but what would be
// shown can be asked for (presentedTouchBar, presentedItems) and its items
// touched, which is what tests and scenarios check.

#include "ns/Delegate.h"
#include "ns/Object.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tb {

class PopoverTouchBarItem;
class TouchBar;
class TouchBarItem;

class TouchBarDelegate {
public:
    virtual ~TouchBarDelegate() = default;
    // The item for an identifier the bar lists; null: the identifier shows
    // nothing.
    virtual ns::Ref<TouchBarItem> makeItemForIdentifier(TouchBar*, const std::string& /*identifier*/) { return {}; }
};

class TouchBar : public ns::Object {
public:
    TouchBar();
    ~TouchBar() override;

    // What the bar lists ------------------------------------------------------------------
    const std::string& customizationIdentifier() const { return identifier_; }
    void setCustomizationIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::vector<std::string>& defaultItemIdentifiers() const { return items_; }
    void setDefaultItemIdentifiers(std::vector<std::string> items);
    // The item centred on the bar; "" for none.
    const std::string& principalItemIdentifier() const { return principal_; }
    void setPrincipalItemIdentifier(std::string identifier);
    // The item shown where the Escape key is; "" for the Escape key.
    const std::string& escapeKeyReplacementItemIdentifier() const { return escape_; }
    void setEscapeKeyReplacementItemIdentifier(std::string identifier);
    TouchBarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TouchBarDelegate* delegate) { delegate_.set(delegate); }
    // Items given up front, found by their identifiers before the delegate
    // is asked.
    const std::vector<ns::Ref<TouchBarItem>>& templateItems() const { return templates_; }
    void setTemplateItems(std::vector<ns::Ref<TouchBarItem>> items);

    // Items -------------------------------------------------------------------------------
    // The item of a listed identifier, made when first asked for; null for
    // an identifier not listed or that gets no item.
    TouchBarItem* itemForIdentifier(const std::string& identifier);
    // The items of the default identifiers in order, without those that
    // got none.
    std::vector<TouchBarItem*> items();
    TouchBarItem* escapeKeyReplacementItem();

    // What the Touch Bar shows ---------------------------------------------------------------
    // The system-modal bar (ControlStrip), else the popover shown last,
    // else the first bar along the key window's
    // responder chain (first responder, next responders, the window, then
    // the window's delegate when it is a responder); null when none.
    static TouchBar* presentedTouchBar();
    // The presented bar's items, its other-items proxy replaced by the
    // items of the next bar along the chain (whose proxy does the same).
    static std::vector<TouchBarItem*> presentedItems();
    // The presented item of that identifier (in a group too), or null.
    static TouchBarItem* presentedItem(const std::string& identifier);
    bool isVisible() const { return presentedTouchBar() == this; }

    // Popovers tell the bar when they come up and go.
    static void popoverShown(PopoverTouchBarItem* popover, bool shown);
    static bool isPopoverShown(const PopoverTouchBarItem* popover);

private:
    bool lists(const std::string& identifier) const;
    void forgetUnlisted();

    std::string identifier_;
    std::vector<std::string> items_;
    std::string principal_;
    std::string escape_;
    ns::WeakDelegate<TouchBarDelegate> delegate_;
    std::vector<ns::Ref<TouchBarItem>> templates_;
    std::map<std::string, ns::Ref<TouchBarItem>, std::less<>> made_;
};

} // namespace tb
