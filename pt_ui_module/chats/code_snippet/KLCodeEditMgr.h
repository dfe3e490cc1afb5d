#pragma once
// KLCodeEditMgr: the one manager of the code-snippet editor. It decides
// whether the editor can exist here (the system version, the component and
// its property file), opens the editor component at run time, owns the
// editor's property store (read once, when the manager is made), the one
// editor window and the one adapter the exporters reach the editor through,
// and answers the list of languages. The shared manager exists from the
// first sharedInstance() that finds the feature supported until
// releaseSharedInstance(). Main thread only.
//
// The component and its property file are taken from the install root (the
// frameworks and the resources) or else from the user's plug-in folder. A
// plug-in folder counts only when it and the folder it is in are owned by
// this user and writable by no one else, and a file there only when its
// SHA-256 is the one this module ships (KLCodeEditorDigests.h); the
// component's digest is checked again on the file that is loaded, before
// every load.

#include "ns/CodeEditorView.h"
#include "ns/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ISourceEditController;
class KLCodeEditorView;
class KLCodeEditorWnd;
class KLSourceEditController;
class PropSetFile;

class KLCodeEditMgr : public ns::Object {
public:
    // The window's content size, also its minimum.
    static constexpr double kWindowWidth = 560;
    static constexpr double kWindowHeight = 455;
    // Versions of the system up to this one have no editor.
    static constexpr int64_t kLastUnsupportedSystemVersion = 8;
    static constexpr const char* kPropertyFileName = "Embedded.properties";
    static constexpr const char* kLanguageMenuKey = "menu.language";
    static constexpr const char* kLanguageSeparator = "||";

    // --- The shared manager --------------------------------------------------------------------
    // The manager, made (the component loaded, the property file read) on
    // the first call that finds the feature supported; null until then.
    static KLCodeEditMgr* sharedInstance();
    // The manager when one was made; never makes one.
    static KLCodeEditMgr* existingInstance();
    // Cleans the manager up, lets it go and unloads the component.
    static void releaseSharedInstance();

    // --- Whether the editor can be used ----------------------------------------------------------
    // A system after version 8 with both the component and its property
    // file where they may be taken from.
    static bool isSupportCodeEditorFeature();
    // The account's switch: a system after version 8 and the messenger
    // allowing snippets, showing contents and chat not disabled. It does not
    // look at the component.
    static bool isCodeEditorEnabled();

    // --- Where the component and its property file are -------------------------------------------
    // The install's component, else the plug-in folder's acceptable copy;
    // empty when neither is there.
    static std::string scintillaFrameworkFilePath();
    // The install's property file, else the plug-in folder's acceptable
    // copy; empty when neither is there.
    static std::string scintillaPropertyFilePath();
    // The user's plug-in folder of the component when it is a folder owned
    // by this user and writable by no one else (and so is the folder it is
    // in); empty otherwise.
    static std::string scintillaFrameworkPluginDir();

    // --- The component -----------------------------------------------------------------------------
    // Opens the component when none is open; whether one is open.
    static bool loadScintillaFramework();
    // Lets the component go; always false.
    static bool unloadScintillaFramework();
    static bool isScintillaFrameworkLoaded();

    // --- Lifecycle -----------------------------------------------------------------------------------
    // Makes the store with "PLAT_MAC" = "1", then reads the property file.
    KLCodeEditMgr();
    ~KLCodeEditMgr() override;
    // Cleans the window up and lets it go, frees the adapter and the store.
    // The component stays open.
    void cleanUp();

    // --- What the editor uses ----------------------------------------------------------------------
    // The component's view class while it is open; empty otherwise.
    ns::ViewFactory scintillaViewClass() const;
    // The store; null after cleanUp. Callers never free it.
    PropSetFile* props() const { return props_.get(); }
    bool isFirstReadProperty() const { return isFirstReadProperty_; }
    void setIsFirstReadProperty(bool value) { isFirstReadProperty_ = value; }
    // The adapter, made on the first call.
    ISourceEditController* codeEditController();
    // The window, made on the first call (560 x 455, also its minimum, its
    // language menu set up and wrap on).
    KLCodeEditorWnd* codeEditorWindow();
    KLCodeEditorWnd* existingCodeEditorWindow() const { return window_.get(); }
    // Closes the window when it is shown.
    void closeCodeEditorWindow();
    // Closes the window when it is shown for that session.
    void tryToCloseCodeWndWhenSessionClosed(const std::string& sessionId);
    // "menu.language" expanded and split at "||" (empty pieces kept);
    // nullopt when it expands to nothing.
    std::optional<std::vector<std::string>> supportLanguageArray() const;

    // --- The snippet package -------------------------------------------------------------------------
    // What a package's property file holds.
    struct CodeSnippetProperty {
        std::string description;
        std::string type;
        uint32_t totalLines = 0;
    };
    // Writes the property file: a compact JSON object, its members sorted
    // ("description", "total_lines", "type"), then a newline; the file is
    // created or truncated. True when every byte was written.
    static bool SaveCodeSnippetPropertyFile(const std::string& path, const CodeSnippetProperty& property);
    // Zips the files, in order and under their bare names, into archivePath
    // (replaced when there), in process: no tool runs and the current
    // folder never changes. False, with no archive left, on any failure.
    static bool zipFiles(const std::vector<std::string>& paths, const std::string& archivePath);
    // The package of the four files the view holds (code, RTF, HTML,
    // property file), zipped beside the code file as its name + ".zip"; sets
    // the view's zipFullPath. NO unless all four exist and the archive was
    // written.
    static bool zipCodeSnippetFiles(KLCodeEditorView& view);
    // Writes the package of the editor window's text for a new snippet of
    // the chat the window serves, in a new folder of that chat: the RTF
    // rendering of the first fileLength bytes, the HTML rendering, the code
    // file and the property file (each tried whatever became of the others),
    // then, when all four were written, sets the view's four paths and zips
    // them (zipFullPath). NO for an empty name, extension or language, no
    // length or lines, a name that is not a plain file name, no folder, or
    // any file or the archive not written (what was written stays).
    bool createCodeSnippetFile(const std::string& name, int64_t fileLength, const std::string& codeTypeExtension,
                               int64_t totalLine, const std::string& languageName);
    // The same for a new version of the sent snippet msgId, in a new edit
    // folder of its file.
    bool createEditCodeSnippetFile(const std::string& name, int64_t fileLength, const std::string& codeTypeExtension,
                                   int64_t totalLine, const std::string& languageName, const std::string& msgId);

private:
    // The four files and the archive into folder, for the window's view.
    bool writeCodeSnippetPackage(const std::optional<std::string>& folder, const std::string& name,
                                 int64_t fileLength, const std::string& codeTypeExtension, int64_t totalLine,
                                 const std::string& languageName);

    std::unique_ptr<PropSetFile> props_;
    ns::Ref<KLCodeEditorWnd> window_;
    std::unique_ptr<KLSourceEditController> codeEidtController_;
    bool isFirstReadProperty_ = false;
};
