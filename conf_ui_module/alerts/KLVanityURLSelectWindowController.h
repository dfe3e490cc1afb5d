#pragma once
// KLVanityURLSelectWindowController: the window that asks which meeting a
// personal link (vanity URL) means when it matches several. Owned by the
// loader, which creates it on the core's request, refills it with
// resetVanityURLs on every request and retires it with cleanUp. The links
// are radio buttons in the core's order, the user's own marked; Join (Return)
// tells the core the chosen meeting's number, Cancel (Escape) asks to leave.
// Main thread only.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Button;
class TextField;
class View;
class Window;
}

// One candidate link.
struct KLVanityURLInfoItem {
    std::string vanityURL;
    std::string meetingNO;
    bool sameAccount = false;
};

class KLVanityURLSelectWindowController : public ns::Object {
public:
    static constexpr double kWindowWidth = 400;
    static constexpr double kWindowHeight = 365;
    static constexpr double kMinTitleWidth = 336;

    ~KLVanityURLSelectWindowController() override;
    // Called right after make: builds the (hidden) window and its views.
    void init();

    // The core's candidates with both a link and a meeting number, in its
    // order; none without a meeting context or when the core has none.
    static std::vector<KLVanityURLInfoItem> getVanityURLs();
    // Fills the list and the title from the core; an empty answer keeps what
    // the window showed.
    void resetVanityURLs();
    void onJoinButtonClicked();
    void onCancelButtonClicked();
    // Closes the window and drops the list.
    void cleanUp();

    ns::Window* window() const { return window_.get(); }
    const std::vector<KLVanityURLInfoItem>& vanityURLs() const { return vanityURLs_; }
    // The list's radio buttons, row i showing item i.
    const std::vector<ns::Ref<ns::Button>>& vanityURLButtons() const { return buttons_; }
    std::string title() const;
    // The selected row; -1 for none.
    int selectedRow() const;

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> titleField_;
    ns::Ref<ns::View> listView_;
    std::vector<ns::Ref<ns::Button>> buttons_;
    std::vector<KLVanityURLInfoItem> vanityURLs_;
    std::string lastTitleName_;
};
