#pragma once
// HostToolbarWindow: a window of the host's own that wears a toolbar in its
// title bar, since no module window's description asks for one: Share, Chat
// and Record items (drawn icons), a flexible space and a search field, made
// by the window as the toolbar's delegate. Record is enabled only once
// something was shared (the window validates it), and a label reports the
// last item clicked and the last search. Option-Command-T, a hot key of
// this window only, shows and hides the toolbar. Opened by the scenario
// step "toolbar-window".

#include "ns/SearchField.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarItem.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ns {
class TextField;
}

namespace host {

class HostToolbarWindow : public ns::Window, public ns::ToolbarDelegate, public ns::ToolbarItemValidation {
public:
    HostToolbarWindow();
    // Builds the toolbar and the label; call once right after make.
    void initToolbar();

    std::string className() const override { return "HostToolbarWindow"; }

    std::vector<std::string> toolbarDefaultItemIdentifiers(ns::Toolbar&) override;
    ns::Ref<ns::ToolbarItem> toolbarItemForItemIdentifier(ns::Toolbar&, const std::string& identifier,
                                                          bool willBeInserted) override;
    bool validateToolbarItem(ns::ToolbarItem& item) override;

private:
    void report(const std::string& text);

    ns::Ref<ns::Toolbar> bar_;
    ns::Ref<ns::TextField> status_;
    ns::Ref<ns::SearchField> search_;
    bool shared_ = false;
    int64_t toggleHotKey_ = 0;
};

} // namespace host
