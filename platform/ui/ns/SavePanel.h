#pragma once
// ns::SavePanel and ns::OpenPanel: the file panels, kept to what callers
// configure before showing one: title, prompt (the OK button's title),
// allowed file types, starting directory and the OK button itself, which
// callers may enable or disable. The panel owns its OK button. Showing the
// panel is not modelled yet.

#include "ns/Button.h"

#include <string>
#include <vector>

namespace ns {

class SavePanel : public Object {
public:
    SavePanel();
    static Ref<SavePanel> savePanel() { return make<SavePanel>(); }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& prompt() const { return prompt_; }
    // Also the OK button's title.
    void setPrompt(std::string prompt);
    const std::vector<std::string>& allowedFileTypes() const { return allowedFileTypes_; }
    void setAllowedFileTypes(std::vector<std::string> types) { allowedFileTypes_ = std::move(types); }
    const std::string& directory() const { return directory_; }
    void setDirectory(std::string path) { directory_ = std::move(path); }

    Button* okButton() const { return okButton_.get(); }
    void enableOKButton(bool enabled);

private:
    std::string title_;
    std::string prompt_;
    std::vector<std::string> allowedFileTypes_;
    std::string directory_;
    Ref<Button> okButton_;
};

class OpenPanel : public SavePanel {
public:
    OpenPanel();
    static Ref<OpenPanel> openPanel() { return make<OpenPanel>(); }

    bool canChooseFiles() const { return canChooseFiles_; }
    void setCanChooseFiles(bool on) { canChooseFiles_ = on; }
    bool canChooseDirectories() const { return canChooseDirectories_; }
    void setCanChooseDirectories(bool on) { canChooseDirectories_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }

private:
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    bool allowsMultipleSelection_ = false;
};

} // namespace ns
