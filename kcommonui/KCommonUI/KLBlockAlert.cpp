/*
 * Keeps a shown alert in a table under its identifier from just before its sheet begins until its
 * answer arrives. Showing enters it through keep, the end of the sheet removes it through letGo,
 * and alertWithIdentifier finds it in between.
 */
#include "KCommonUI/KLBlockAlert.h"

#include "ns/Button.h"
#include "ns/Window.h"

#include <map>

namespace {

// Shown alerts by identifier; the framework is their owner while shown.
std::map<std::string, ns::Ref<KLBlockAlert>>& keptAlerts()
{
    // Never deleted, so the table is not torn down with other statics at exit.
    static auto* alerts = new std::map<std::string, ns::Ref<KLBlockAlert>>();
    return *alerts;
}

} // namespace

ns::Ref<KLBlockAlert> KLBlockAlert::alertWithFirstButton(const std::string& first, const std::string& second,
                                                        const std::string& third)
{
    auto alert = ns::make<KLBlockAlert>();
    for (const std::string* title : {&first, &second, &third}) {
        if (!title->empty())
            alert->addButtonWithTitle(*title);
    }
    return alert;
}

KLBlockAlert* KLBlockAlert::alertWithIdentifier(const std::string& identifier)
{
    if (identifier.empty())
        return nullptr;
    auto found = keptAlerts().find(identifier);
    return found == keptAlerts().end() ? nullptr : found->second.get();
}

void KLBlockAlert::setPrimaryButtonIndex(int index)
{
    if (index < 1 || size_t(index) > buttons().size())
        return;
    primaryIndex_ = index;
    for (size_t i = 0; i < buttons().size(); ++i) {
        ns::Button* button = buttons()[i].get();
        // Return moves to the chosen button; a different key equivalent on another button stays.
        if (i + 1 == size_t(index))
            button->setKeyEquivalent("\r");
        else if (button->keyEquivalent() == "\r")
            button->setKeyEquivalent("");
    }
}

void KLBlockAlert::showSheetModalForWindow(ns::Window* window, std::function<void(int64_t)> completion)
{
    if (isRunning()) {
        this->window()->orderFront();
        return;
    }
    keep();
    // Held weakly, so the completion does not keep its own alert alive.
    ns::Weak<KLBlockAlert> weak = std::static_pointer_cast<KLBlockAlert>(shared_from_this());
    beginSheetModalForWindow(window, [weak, completion = std::move(completion)](int64_t code) {
        // The entry goes before the completion runs, so code in there no longer finds this alert
        // by its identifier.
        if (auto self = weak.lock())
            self->letGo();
        if (completion)
            completion(code);
    });
}

void KLBlockAlert::keep()
{
    if (identifier_.empty())
        return;
    keptAlerts()[identifier_] = std::static_pointer_cast<KLBlockAlert>(shared_from_this());
}

void KLBlockAlert::letGo()
{
    auto found = keptAlerts().find(identifier_);
    // Another alert may have taken over the identifier since; its entry must stay.
    if (found != keptAlerts().end() && found->second.get() == this)
        keptAlerts().erase(found);
}

void KLBlockAlert::resetForTesting()
{
    // Moved out first: an alert let go here may still run code that looks
    // the table up.
    auto alerts = std::move(keptAlerts());
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    keptAlerts().clear();
}
