#include "KCommonUI/KLViewExtensions.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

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

bool isFirstResponder(const ns::View* view)
{
    const ns::Window* window = view ? view->window() : nullptr;
    return window && window->firstResponder() == view;
}

namespace {

// The localised text of a key; empty when the text is no key.
std::string localizedKey(const std::string& text)
{
    if (text.empty())
        return {};
    const std::string localized = KXBundleHelper::localizedString(text);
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

} // namespace kl_view
