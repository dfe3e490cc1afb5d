#include "ns/PreferredKeyViews.h"

#include "ns/View.h"

#include <unordered_map>

namespace ns {

namespace {

struct PreferredLinks {
    // The view the entry belongs to: an address reused by a later view
    // must not inherit the links.
    Weak<View> owner;
    Weak<View> next;
    Weak<View> previous;
};

std::unordered_map<const View*, PreferredLinks>& preferredLinks()
{
    static std::unordered_map<const View*, PreferredLinks> links;
    return links;
}

PreferredLinks* linksOf(const View* view)
{
    auto& links = preferredLinks();
    const auto found = links.find(view);
    if (found == links.end())
        return nullptr;
    if (found->second.owner.lock().get() != view) {
        links.erase(found);
        return nullptr;
    }
    return &found->second;
}

PreferredLinks& makeLinks(View* view)
{
    if (PreferredLinks* links = linksOf(view))
        return *links;
    PreferredLinks& links = preferredLinks()[view];
    links.owner = weakRef(view);
    return links;
}

} // namespace

View* preferredNextKeyView(const View* view)
{
    const PreferredLinks* links = view ? linksOf(view) : nullptr;
    return links ? links->next.lock().get() : nullptr;
}

void setPreferredNextKeyView(View* view, View* next)
{
    if (view) {
        view->namedPreferredKeyViews_ = true;
        makeLinks(view).next = next ? weakRef(next) : Weak<View>();
    }
}

View* preferredPreviousKeyView(const View* view)
{
    const PreferredLinks* links = view ? linksOf(view) : nullptr;
    return links ? links->previous.lock().get() : nullptr;
}

void setPreferredPreviousKeyView(View* view, View* previous)
{
    if (view) {
        view->namedPreferredKeyViews_ = true;
        makeLinks(view).previous = previous ? weakRef(previous) : Weak<View>();
    }
}

void removePreferKeyViews(View* view)
{
    if (view && linksOf(view))
        preferredLinks().erase(view);
}

bool hasPreferredKeyViews(const View* view)
{
    // Asked of every view of a window when its key-view loop is made: one
    // look-up for a view that was given a neighbour, none for the others.
    if (!view || !view->namedPreferredKeyViews_ || preferredLinks().empty())
        return false;
    const PreferredLinks* links = linksOf(view);
    return links && (!links->next.expired() || !links->previous.expired());
}

} // namespace ns
