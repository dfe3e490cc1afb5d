#pragma once
// wk::UIDelegate: what a web view asks about windows and menus. By default
// a page may not open windows (no view is created), close requests are
// ignored and the context menu keeps its default items.

#include "wk/Navigation.h"

#include "ns/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class MenuItem;
}

namespace wk {

class WebView;
class WebViewConfiguration;

class UIDelegate {
public:
    virtual ~UIDelegate() = default;

    // A page asks for a new window: first whether it may open at all.
    virtual void decidePolicyForNewWindowAction(WebView*, const NavigationAction&, const std::string& /*frameName*/,
                                                std::function<void(NavigationActionPolicy)> decisionHandler)
    {
        decisionHandler(NavigationActionPolicy::Allow);
    }
    // Then the view to load it in: a new one made with configuration, or an
    // existing one (the asking view itself to replace its page); null opens
    // nothing.
    virtual ns::Ref<WebView> createWebView(WebView*, const ns::Ref<WebViewConfiguration>&, const NavigationAction&,
                                           const WindowFeatures&)
    {
        return nullptr;
    }
    // The page asked to close its window.
    virtual void webViewDidClose(WebView*) {}
    // The items of the context menu for an element.
    virtual std::vector<ns::Ref<ns::MenuItem>> contextMenuItemsForElement(WebView*, const ns::Dict&,
                                                                          std::vector<ns::Ref<ns::MenuItem>> defaultItems)
    {
        return defaultItems;
    }
};

} // namespace wk
