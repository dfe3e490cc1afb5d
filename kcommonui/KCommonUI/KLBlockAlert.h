#pragma once
// KLBlockAlert: the framework's alert with up to three buttons that answers
// through a completion block. The first button answers 1000, the second
// 1001, the third 1002; an empty title leaves that button out. Any one
// button can be the primary one (Return). An alert with an identifier is
// kept by the framework while it is shown, so callers that hold no
// reference can find it again (alertWithIdentifier) instead of showing a
// second one; it is let go when its sheet ends. Main thread only.

#include "ns/Alert.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {
class Window;
}

class KLBlockAlert : public ns::Alert {
public:
    static ns::Ref<KLBlockAlert> alertWithFirstButton(const std::string& first, const std::string& second,
                                                      const std::string& third);
    // The shown alert with that identifier; null when none (or empty).
    static KLBlockAlert* alertWithIdentifier(const std::string& identifier);

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    // 1 for the first button; an index without a button is ignored.
    void setPrimaryButtonIndex(int index);
    int primaryButtonIndex() const { return primaryIndex_; }

    // Shows the alert as a sheet on window, or application-modal without one;
    // completion (may be empty) gets the answer. An alert already shown is
    // brought forward and keeps its first completion.
    void showSheetModalForWindow(ns::Window* window, std::function<void(int64_t)> completion);

    // Forgets the alerts kept by identifier.
    static void resetForTesting();

private:
    void keep();
    void letGo();

    std::string identifier_;
    int primaryIndex_ = 1;
};
