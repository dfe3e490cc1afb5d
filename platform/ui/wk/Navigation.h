#pragma once
// Value types of web navigation: what a page asks to load (an action),
// what came back (a response), which frame is concerned, the features of a
// window a page asks to open, and the page a simulated engine shows.

#include "ns/Geometry.h"
#include "ns/URLRequest.h"
#include "ns/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace wk {

// The element key of an action's information: present when a clicked
// element (a link) started the action.
inline constexpr const char* kWebActionElementKey = "WebActionElementKey";

enum class NavigationType : int {
    LinkActivated = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = -1,
};

enum class NavigationActionPolicy { Cancel, Allow };
enum class NavigationResponsePolicy { Cancel, Allow };

struct FrameInfo {
    bool isMainFrame = true;
    std::string name;  // empty for the main frame
    ns::URLRequest request;
};

struct NavigationAction {
    ns::URLRequest request;
    NavigationType navigationType = NavigationType::Other;
    FrameInfo targetFrame;
    // The action's information: kWebActionElementKey holds the clicked
    // element's description when a click started it.
    ns::Dict actionInformation;

    bool fromClickedElement() const { return actionInformation.count(kWebActionElementKey) > 0; }
};

struct NavigationResponse {
    ns::URLResponse response;
    bool isForMainFrame = true;
};

struct WindowFeatures {
    std::optional<double> x, y, width, height;
};

// What a simulated engine shows for a navigation.
struct PageContent {
    std::string title;
    ns::Size documentSize;
    int statusCode = 200;
    // Set-Cookie headers of the response, stored in the view's cookie
    // storage when the page commits.
    std::vector<std::string> setCookieHeaders;
};

} // namespace wk
