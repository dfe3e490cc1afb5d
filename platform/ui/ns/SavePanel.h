#pragma once
// ns::SavePanel and ns::OpenPanel: the file panels. Callers configure one
// (title, prompt, the OK button's title, allowed file types, the starting
// folder, the OK button itself) and run it modally (runModal) or as a sheet
// on a window (beginSheetModalForWindow, with a completion), or modelessly
// (begin). The answer is ModalResponse::OK or ModalResponse::Cancel.
//
// Nothing blocks: the panel asks ns::ModalResponder, whose handler picks
// files as a user would (a name typed in the save panel, files selected in
// the open panel) and answers. The host's default answer is OK when the
// panel has a choice to confirm (a folder and a valid name, or a selection),
// Cancel otherwise. Any other answer cancels.
//
// The panel shows a message line (when set) above its browser of the
// folder's entries, the save panel's name field, an accessory view (when
// set) above the buttons, and the buttons. Its delegate hears when the
// panel shows another folder (the first one too, as the panel shows) and
// when what is selected changes; a selection in another folder moves the
// panel there first, and moving to another folder drops a selection that
// is not in it.
//
// What the user picks stays where the panel shows: a save name is one file
// name in the panel's folder (no "/", no NUL, not "." or ".."; OK is
// disabled otherwise), and an open panel selects only existing absolute
// paths of the kinds and types it allows. The panel owns its window and
// buttons; while shown as a sheet it is kept alive until the sheet ends.

#include "ns/Button.h"
#include "ns/Delegate.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {

class ModalSession;
class Panel;
class SavePanel;
class TextField;
class Window;
struct ModalRequest;

// What an open or save panel tells its delegate while the user browses.
class OpenSavePanelDelegate {
public:
    virtual ~OpenSavePanelDelegate() = default;
    // The panel shows the folder at url (an absolute path).
    virtual void panelDidChangeToDirectoryURL(SavePanel* /*panel*/, const std::string& /*url*/) {}
    // The panel's selection changed.
    virtual void panelSelectionDidChange(SavePanel* /*panel*/) {}
};

class SavePanel : public Object {
public:
    SavePanel();
    ~SavePanel() override;
    static Ref<SavePanel> savePanel() { return make<SavePanel>(); }

    // Configuration ---------------------------------------------------------------
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& prompt() const { return prompt_; }
    // Also the OK button's title.
    void setPrompt(std::string prompt);
    const std::vector<std::string>& allowedFileTypes() const { return allowedFileTypes_; }
    void setAllowedFileTypes(std::vector<std::string> types) { allowedFileTypes_ = std::move(types); }
    const std::string& directory() const { return directory_; }
    // Where the panel browses; while it is shown, moving tells the delegate.
    void setDirectory(std::string path);
    bool canCreateDirectories() const { return canCreateDirectories_; }
    void setCanCreateDirectories(bool on) { canCreateDirectories_ = on; }
    // Whether the name field leaves the extension out.
    bool isExtensionHidden() const { return extensionHidden_; }
    void setExtensionHidden(bool hidden) { extensionHidden_ = hidden; }

    Button* okButton() const { return okButton_.get(); }
    void enableOKButton(bool enabled);

    // Extras ---------------------------------------------------------------------------
    OpenSavePanelDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(OpenSavePanelDelegate* delegate) { delegate_.set(delegate); }
    // The line above the browser; empty hides it.
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    // A view of the caller's above the buttons, kept at its size (the
    // panel widens for a wider one); null removes it.
    View* accessoryView() const { return accessory_.get(); }
    void setAccessoryView(Ref<View> view);
    // The names the browser lists, folders first, hidden files left out.
    std::vector<std::string> browserEntries() const;
    // The running panel whose window this is; null for any other window.
    static SavePanel* panelOfWindow(const Window* window);

    // The choice -----------------------------------------------------------------------
    // The name typed in the save panel's field.
    const std::string& nameFieldStringValue() const { return name_; }
    void setNameFieldStringValue(std::string name);
    // The chosen file: the folder joined with the name; empty while the
    // choice is not valid.
    virtual std::string URL() const;
    static bool isValidFileName(const std::string& name);

    // Running ------------------------------------------------------------------------------
    int64_t runModal();
    void beginSheetModalForWindow(Window* window, std::function<void(int64_t)> completionHandler);
    // Shown without blocking anything; the handler gets the answer.
    void begin(std::function<void(int64_t)> completionHandler);
    bool isRunning() const { return running_; }
    Window* window();

protected:
    // Whether OK may be pressed now.
    virtual bool hasChoice() const;
    void updateOKButton();
    // Whether the browser marks the entry at path as selected.
    virtual bool isSelected(const std::string& path) const;
    // The selection changed: the browser is redrawn and the delegate told.
    void selectionDidChange();
    // Called when the folder changes, before the delegate hears of it.
    virtual void directoryDidChange() {}
    virtual const char* panelClassName() const { return "SavePanel"; }

private:
    class PanelWindow;
    class Browser;
    ModalRequest makeRequest(bool sheet);
    // Builds the window once; lays it out for the message and accessory.
    void layOut();
    // The panel is about to show: its folder is announced.
    void willShow();
    void answer(int64_t code);
    void finish(int64_t code);

    std::string title_;
    std::string prompt_;
    std::vector<std::string> allowedFileTypes_;
    std::string directory_;
    std::string name_;
    bool canCreateDirectories_ = false;
    bool extensionHidden_ = false;
    bool okDisabledByCaller_ = false;
    Ref<Button> okButton_;
    Ref<Button> cancelButton_;
    Ref<Panel> panel_;
    WeakDelegate<OpenSavePanelDelegate> delegate_;
    std::string message_;
    Ref<View> accessory_;
    Ref<TextField> messageField_;
    Ref<TextField> nameLabel_;
    Ref<TextField> nameField_;
    Ref<Browser> browser_;
    bool running_ = false;
    Ref<ModalSession> session_;
    Weak<Window> sheetParent_;
    std::function<void(int64_t)> modelessHandler_;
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
    // A selected alias (a symbolic link) stands for the file it leads to:
    // its kind and type are the target's, and URLs() names the target. On
    // unless turned off.
    bool resolvesAliases() const { return resolvesAliases_; }
    void setResolvesAliases(bool on) { resolvesAliases_ = on; }

    // What the user selects: false, selecting nothing, when a path is not
    // an existing absolute path of an allowed kind and type, or when more
    // than one is given without multiple selection.
    bool selectPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& URLs() const { return resolvesAliases_ ? resolved_ : selection_; }
    // The first selected path.
    std::string URL() const override { return URLs().empty() ? std::string() : URLs().front(); }

protected:
    bool hasChoice() const override { return !selection_.empty(); }
    bool isSelected(const std::string& path) const override;
    void directoryDidChange() override;
    const char* panelClassName() const override { return "OpenPanel"; }

private:
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    bool allowsMultipleSelection_ = false;
    bool resolvesAliases_ = true;
    std::vector<std::string> selection_;
    // The selection with aliases resolved, path for path.
    std::vector<std::string> resolved_;
};

} // namespace ns
