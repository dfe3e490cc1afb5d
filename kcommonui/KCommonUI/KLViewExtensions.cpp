#include "KCommonUI/KLViewExtensions.h"

#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KLTabInCellProtocal.h"
#include "KCommonUI/KLkeyViewProtocal.h"

#include "ns/Button.h"
#include "ns/PreferredKeyViews.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <algorithm>
#include <map>

namespace kl_view {

void setCenter(ns::View* view, ns::Point center)
{
    if (!view)
        return;
    const ns::Size size = view->frame().size;
    view->setFrameOrigin({center.x - size.width / 2, center.y - size.height / 2});
}

ns::Point mouseLocationInView(const ns::View* view)
{
    if (!view || !view->window())
        return {};
    const ns::Point inWindow = view->window()->mouseLocationOutsideOfEventStream();
    return view->convertPointFromView(inWindow, nullptr);
}

ns::Point getLeftBottomPointToScreen(const ns::View* view)
{
    if (!view || !view->window())
        return {};
    const ns::Rect bounds = view->bounds();
    const ns::Point corner(bounds.origin.x, view->isFlipped() ? bounds.origin.y + bounds.size.height : bounds.origin.y);
    return view->convertPointToScreen(corner);
}

bool isFirstResponder(const ns::View* view)
{
    const ns::Window* window = view ? view->window() : nullptr;
    return window && window->firstResponder() == view;
}

bool makeFirstResponderIfPossible(ns::View* view)
{
    ns::Window* window = view ? view->window() : nullptr;
    if (!window || !view->acceptsFirstResponder())
        return false;
    return window->makeFirstResponder(view);
}

namespace {

// The localised text of a key; empty when the text is no key. A tree holds data too (topics, numbers, times):
// the text itself is the fallback, so asking is no missing text.
std::string localizedKey(const std::string& text)
{
    if (text.empty())
        return {};
    const std::string localized = KXBundleHelper::localizedString(text, text);
    return localized == text ? std::string() : localized;
}

} // namespace

void localizingUI(ns::View* view)
{
    if (!view)
        return;
    if (auto* field = dynamic_cast<ns::TextField*>(view)) {
        if (std::string text = localizedKey(field->stringValue()); !text.empty())
            field->setStringValue(text);
        if (std::string text = localizedKey(field->placeholderString()); !text.empty())
            field->setPlaceholderString(text);
    } else if (auto* button = dynamic_cast<ns::Button*>(view)) {
        if (std::string text = localizedKey(button->title()); !text.empty())
            button->setTitle(text);
    }
    if (std::string tip = localizedKey(view->toolTip()); !tip.empty())
        view->setToolTip(tip);
    // A copy: a field may change its tree as its text changes.
    const auto subviews = view->subviews();
    for (const auto& subview : subviews)
        localizingUI(subview.get());
}

ns::Ref<ns::TextField> createTextField()
{
    auto field = ns::TextField::labelWithString("");
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    field->setEditable(false);
    field->setSelectable(false);
    return field;
}

bool isTableViewFirstResponse(const ns::View* view)
{
    for (const ns::View* v = view; v; v = v->superview()) {
        if (auto table = dynamic_cast<const ns::TableView*>(v)) {
            ns::Window* window = table->window();
            return window && window->firstResponder() == table;
        }
    }
    return false;
}

namespace {

// One stop of the walk: a view, or the subviews a container names, placed
// where the view (the container) is.
struct KeyStop {
    ns::View* anchor = nullptr;
    std::vector<ns::Ref<ns::View>> views;
};

void collectKeyStops(ns::View* view, std::vector<KeyStop>& stops)
{
    if (view->isHidden())
        return;
    if (auto* container = dynamic_cast<KLkeyViewProtocal*>(view)) {
        std::vector<ns::Ref<ns::View>> named;
        for (auto& sub : container->canBecomeKeySubViews())
            if (sub && sub->window() == view->window() && !sub->isHiddenOrHasHiddenAncestor())
                named.push_back(sub);
        if (!named.empty()) {
            stops.push_back({view, std::move(named)});
            return;
        }
    }
    // A view naming where Tab goes from it stands in the walk even when it
    // takes no focus itself (a radio group's title).
    if (view->canBecomeKeyView() || ns::hasPreferredKeyViews(view))
        stops.push_back({view, {ns::protect(view)}});
    for (const auto& sub : view->subviews())
        collectKeyStops(sub.get(), stops);
}

std::vector<ns::Ref<ns::View>> keyViewsInOrder(ns::View* root)
{
    std::vector<KeyStop> stops;
    collectKeyStops(root, stops);
    // The window's own order: top to bottom, then left to right.
    std::stable_sort(stops.begin(), stops.end(), [](const KeyStop& a, const KeyStop& b) {
        const ns::Rect ra = a.anchor->convertRectToView(a.anchor->bounds(), nullptr);
        const ns::Rect rb = b.anchor->convertRectToView(b.anchor->bounds(), nullptr);
        const double topA = ra.origin.y + ra.size.height, topB = rb.origin.y + rb.size.height;
        if (topA != topB)
            return topA > topB;
        return ra.origin.x < rb.origin.x;
    });
    std::vector<ns::Ref<ns::View>> views;
    for (auto& stop : stops)
        for (auto& view : stop.views)
            views.push_back(std::move(view));
    return views;
}

// The named subview that last took the focus through an ancestor, per
// window, so that the walk goes on from it.
std::map<const ns::Window*, std::pair<ns::Weak<ns::Window>, ns::Weak<ns::View>>>& focusedKeySubviews()
{
    static std::map<const ns::Window*, std::pair<ns::Weak<ns::Window>, ns::Weak<ns::View>>> subviews;
    return subviews;
}

ns::View* rememberedKeySubview(ns::Window* window)
{
    auto& map = focusedKeySubviews();
    auto it = map.find(window);
    if (it == map.end())
        return nullptr;
    if (it->second.first.lock().get() != window) {
        map.erase(it);
        return nullptr;
    }
    return it->second.second.lock().get();
}

void rememberKeySubview(ns::Window* window, ns::View* view)
{
    auto& map = focusedKeySubviews();
    std::erase_if(map, [](const auto& entry) { return entry.second.first.expired(); });
    if (view)
        map[window] = {ns::weakRef(window), ns::weakRef(view)};
    else
        map.erase(window);
}

// What takes the focus for a key view: itself, or its nearest ancestor that
// may.
ns::View* focusTaker(ns::View* view)
{
    for (ns::View* v = view; v; v = v->superview())
        if (v->canBecomeKeyView())
            return v;
    return nullptr;
}

// The place of the focused view (or of `from`) in the walk; -1 when it is
// not on it.
long currentKeyIndex(const std::vector<ns::Ref<ns::View>>& views, ns::Window* window, ns::View* from, bool forward)
{
    ns::View* focused = from;
    if (!focused) {
        ns::Responder* first = window->firstResponder();
        focused = dynamic_cast<ns::View*>(first);
        // A text field being edited hands the keys to the field editor.
        if (auto* editor = dynamic_cast<ns::TextView*>(first); editor && editor->isFieldEditor())
            if (auto* field = dynamic_cast<ns::View*>(editor->delegate()))
                focused = field;
        if (ns::View* remembered = rememberedKeySubview(window); remembered && focused == focusTaker(remembered))
            focused = remembered;
    }
    if (!focused)
        return -1;
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i].get() == focused)
            return long(i);
    // Focus inside a key view (a control in a row) stands at that view.
    for (size_t i = 0; i < views.size(); ++i)
        if (focused->isDescendantOf(views[i].get()))
            return long(i);
    // A container focused as a whole (a list clicked) is left as a whole:
    // Tab goes on after its last named subview, Shift-Tab before its first.
    long first = -1, last = -1;
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i]->isDescendantOf(focused)) {
            if (first < 0)
                first = long(i);
            last = long(i);
        }
    return forward ? last : first;
}

// The view itself, or a cell directly inside it (a row view's), when it
// walks controls of its own.
KLTabInCellProtocal* tabbingCellOf(ns::View* view)
{
    if (auto* cell = dynamic_cast<KLTabInCellProtocal*>(view))
        return cell;
    for (const auto& sub : view->subviews())
        if (auto* cell = dynamic_cast<KLTabInCellProtocal*>(sub.get()))
            return cell;
    return nullptr;
}

bool selectKeyView(ns::View* root, ns::View* from, bool forward)
{
    ns::Window* window = root ? root->window() : nullptr;
    if (!window)
        return false;
    auto protect = ns::protect(window);
    const auto views = keyViewsInOrder(root);
    const long count = long(views.size());
    if (count == 0)
        return false;
    const long current = currentKeyIndex(views, window, from, forward);
    // A focused row whose cell has controls of its own walks them first.
    if (current >= 0 && !from) {
        ns::View* at = views[size_t(current)].get();
        const bool focusedThere = rememberedKeySubview(window) == at || window->firstResponder() == at;
        if (KLTabInCellProtocal* cell = focusedThere ? tabbingCellOf(at) : nullptr;
            cell && cell->tabViewInCellWithSelectionDirection(forward))
            return true;
    }
    // The named neighbours come first: a radio group is entered at its
    // chosen button and left past the others.
    const auto preferredOf = [&](ns::View* view) -> ns::View* {
        ns::View* preferred = forward ? ns::preferredNextKeyView(view) : ns::preferredPreviousKeyView(view);
        return preferred && preferred->window() == window && !preferred->isHiddenOrHasHiddenAncestor() ? preferred
                                                                                                      : nullptr;
    };
    const auto indexOf = [&](ns::View* view) {
        const auto it = std::find_if(views.begin(), views.end(), [view](const auto& v) { return v.get() == view; });
        return it == views.end() ? -1L : long(it - views.begin());
    };
    // Follows the named neighbours from view; true once one took the focus,
    // else `at` is where the walk goes on from.
    const auto followPreferred = [&](ns::View* view, long& at) {
        for (long hop = 0; hop <= count; ++hop) {
            ns::View* preferred = preferredOf(view);
            if (!preferred)
                return false;
            if (preferred->canBecomeKeyView() && window->makeFirstResponder(preferred)) {
                rememberKeySubview(window, nullptr);
                return true;
            }
            view = preferred;
            if (const long index = indexOf(preferred); index >= 0)
                at = index;
        }
        return false;
    };
    long resume = current;
    if (current >= 0 && followPreferred(views[size_t(current)].get(), resume))
        return true;
    const long start = resume >= 0 ? resume : (forward ? -1 : count);
    for (long step = 1; step <= count; ++step) {
        const long index = ((start + (forward ? step : -step)) % count + count) % count;
        if (index == current)
            break;
        ns::View* candidate = views[size_t(index)].get();
        if (long ignored = index; !candidate->canBecomeKeyView() && followPreferred(candidate, ignored))
            return true;
        ns::View* taker = focusTaker(candidate);
        if (!taker || !window->makeFirstResponder(taker))
            continue;
        rememberKeySubview(window, taker == candidate ? nullptr : candidate);
        return true;
    }
    return false;
}

} // namespace

bool klSelectNextKeyView(ns::View* view)
{
    return selectKeyView(view, nullptr, true);
}

bool klSelectPreviousKeyView(ns::View* view)
{
    return selectKeyView(view, nullptr, false);
}

bool klSelectKeyViewFollowingView(ns::View* view, ns::View* from)
{
    return selectKeyView(view, from, true);
}

bool klSelectKeyViewPrecedingView(ns::View* view, ns::View* from)
{
    return selectKeyView(view, from, false);
}

ns::View* klFocusedKeyView(ns::Window* window)
{
    if (!window)
        return nullptr;
    auto* focused = dynamic_cast<ns::View*>(window->firstResponder());
    if (ns::View* remembered = rememberedKeySubview(window); remembered && focused && focused == focusTaker(remembered))
        return remembered;
    return focused;
}

} // namespace kl_view
