#pragma once
// HostCodeEditorWindow: a window of the host's own holding the source-code
// editor component, opened as a verified plug-in (ns::PlugInLibrary) from
// the install root's private frameworks, else signed from the downloaded
// plug-ins folder, as the code-snippet editor opens it, so that a scenario can type into it and
// check it before any module window holds it. It is set up for a C-like
// language with coloured keywords, comments, numbers and strings; a label
// under it shows what the component told its delegate last. Opened by the
// scenario step "code-editor-window".

#include "ns/CodeEditorView.h"
#include "ns/Window.h"

#include <string>

namespace ns {
class PlugInLibrary;
class TextField;
}

namespace host {

class HostCodeEditorWindow : public ns::Window, public ns::CodeEditorDelegate {
public:
    HostCodeEditorWindow();
    ~HostCodeEditorWindow() override;
    // Loads the component and builds the window; call once right after make.
    void initEditor();

    std::string className() const override { return "HostCodeEditorWindow"; }
    void notification(ns::SCNotification* notification) override;

private:
    void showStatus(const std::string& event);

    ns::Ref<ns::PlugInLibrary> library_;
    ns::Ref<ns::CodeEditorView> editor_;
    ns::Ref<ns::TextField> status_;
};

} // namespace host
