#pragma once
// KXStartViewSharingIndicator: the waiting page inside a received share's
// render view, shown from subscribing to a user's share until its first
// picture arrives: the sharer's name followed by "has started screen
// sharing", with the double-click hint while full screen is neither on nor
// about to come by itself. Owned by the render view; main thread only.

#include "ns/View.h"

#include <string>

namespace ns {
class AttributedString;
}

class KXStartViewSharingIndicator : public ns::View {
public:
    // The texts; the English text is the key.
    static constexpr const char* kStartedSharingKey = " has started screen sharing";
    static constexpr const char* kStartedSharingDoubleClickKey =
        " has started screen sharing.\n\nDouble-click to enter full screen mode.";

    using ns::View::View;
    std::string className() const override { return "KXStartViewSharingIndicator"; }

    // Called right after make: chooses the first text.
    void initInfo();
    // The text after the sharer's name, chosen from the settings now.
    std::string getInfoString() const;
    // The string white in Lucida Grande 13 (the system font when missing);
    // null for an empty string.
    static ns::Ref<ns::AttributedString> getAttributedStringFromString(const std::string& text);

    const std::string& screenName() const { return screenName_; }
    void setScreenName(std::string name);
    const std::string& infoString() const { return infoString_; }
    // The whole text shown: the name and the info string; empty without a
    // name.
    std::string shownText() const;

    void startIndicator();
    void stopIndicator();
    void setFrame(ns::Rect frame) override;
    void cleanUp();

    void drawRect(ns::Rect dirty) override;
    // The dump names the text shown while visible.
    std::string dumpSummary() const override;

private:
    std::string screenName_;
    std::string infoString_;
};
