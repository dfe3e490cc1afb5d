/*
 * Finds and loads the code editor component, holds the editor window and its property store, and
 * packs a snippet into a zip. sharedInstance requires both the component and the property file,
 * loads the component and then makes the manager, whose constructor reads the properties. A
 * package goes from a create method to writeCodeSnippetPackage, which writes four files, then
 * through zipCodeSnippetFiles to zipFiles; their paths travel in the view's fields. The manager
 * and the component are process-wide statics, and releaseSharedInstance lets go of the manager
 * before the component.
 */
#include "chats/code_snippet/KLCodeEditMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "chats/code_snippet/CodeSnippetExporters.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/code_snippet/KLCodeEditorDigests.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/code_snippet/KLSourceEditController.h"
#include "chats/code_snippet/PropSetFile.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include "KCommonUI/KLUtil.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/PlugInLibrary.h"
#include "ns/SHA256.h"

#include <archive.h>
#include <archive_entry.h>
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// File-local helpers in a namespace of their own: a unity batch may hold
// neighbours with helpers of the same names.
namespace editmgr {

// The macro must expand to a string literal, as it is joined with its neighbours at compile time;
// folder, binary and view class share that one stem.
constexpr const char* kFrameworkFolder = CORVANE_CODE_EDITOR_NAME ".framework";
constexpr const char* kComponentName = CORVANE_CODE_EDITOR_NAME;
constexpr const char* kViewClassName = CORVANE_CODE_EDITOR_NAME "View";
constexpr const char* kLogCategory = "CodeEditor";
// A property file larger than this is not read.
constexpr size_t kMaxPropertyFileSize = size_t(8) << 20;

ns::Ref<KLCodeEditMgr>& sharedManager()
{
    static ns::Ref<KLCodeEditMgr> shared;
    return shared;
}

// This reference is the only record of whether the component is loaded: loading fills it,
// unloading resets it, and isScintillaFrameworkLoaded just tests it.
ns::Ref<ns::PlugInLibrary>& loadedComponent()
{
    static ns::Ref<ns::PlugInLibrary> component;
    return component;
}

bool isFile(const std::string& path)
{
    bool folder = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &folder) && !folder;
}

// A real folder (not a link) of this user that no one else may write to.
bool isUsersOwnFolder(const std::string& path)
{
    struct stat info {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test. Mode 0755
    // passes, while 0775 fails on the group write bit.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The bytes of a regular file, read through one open file; nullopt when it
// cannot be read or is too large.
std::optional<std::string> readFile(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; the S_ISREG test below then turns both away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    // Type and size are taken from the open descriptor, not the path, so they describe the very
    // file that is read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= kMaxPropertyFileSize) {
        std::string data(size_t(info.st_size), '\0');
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
            // An error, or an end of file reached early because the file shrank, stops the loop
            // short; the length test below then leaves the result at nullopt, so a partial text is
            // never returned. An empty file gives an empty string, not nullopt.
            if (got <= 0)
                break;
            done += size_t(got);
        }
        if (done == data.size())
            bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

// Whether the file's SHA-256 is the shipped one (an empty shipped digest
// matches nothing). Read in pieces: a component may be large.
bool hasShippedDigest(const std::string& path, const char* shipped)
{
    if (!shipped || !*shipped)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ns::SHA256 hash;
    char buffer[64 * 1024];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        hash.update(buffer, size_t(got));
    ::close(fd);
    // read ends with 0 at the end of the file and with -1 on an error. Only the first lets the
    // digest count, so a file read in part never matches.
    return got == 0 && hash.finishHex() == shipped;
}

bool systemTooOld()
{
    return KLUtil::getSystemMinorVersion() <= KLCodeEditMgr::kLastUnsupportedSystemVersion;
}

// The plug-in folder's copy of a file when it is the shipped one; empty
// otherwise.
std::string acceptedPluginFile(const std::string& relative, const char* shippedDigest)
{
    const std::string folder = KLCodeEditMgr::scintillaFrameworkPluginDir();
    // An empty folder means the plug-in folder was turned down; going on would build a path
    // directly under the file system root.
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + relative;
    return isFile(path) && hasShippedDigest(path, shippedDigest) ? path : std::string();
}

std::string installedComponentPath()
{
    return ns::Bundle::mainBundle()->privateFrameworksPath() + "/" + kFrameworkFolder + "/" + kComponentName;
}

std::string installedPropertyFilePath()
{
    return ns::Bundle::mainBundle()->resourcePath() + "/" + KLCodeEditMgr::kPropertyFileName;
}

// What every package needs before a folder is made for it.
bool packageArgumentsGiven(const std::string& name, int64_t fileLength, const std::string& codeTypeExtension,
                           int64_t totalLine, const std::string& languageName)
{
    // Only zero is refused for the two numbers. A negative fileLength passes and makes the RTF
    // cover the whole text, and a negative totalLine is later clamped to 0.
    return !name.empty() && !codeTypeExtension.empty() && fileLength != 0 && totalLine != 0 && !languageName.empty();
}

} // namespace editmgr

// --- The shared manager ----------------------------------------------------------------------------

KLCodeEditMgr* KLCodeEditMgr::sharedInstance()
{
    ns::Ref<KLCodeEditMgr>& shared = editmgr::sharedManager();
    if (shared)
        return shared.get();
    // A refusal is not remembered: the files are looked for again on each call until a manager
    // exists, so a later call can succeed.
    if (!isSupportCodeEditorFeature())
        return nullptr;
    // A component that does not load still leaves a manager: the view then
    // has no editor.
    loadScintillaFramework();
    shared = ns::make<KLCodeEditMgr>();
    return shared.get();
}

// Never creates a manager: null until sharedInstance has succeeded, and null again after
// releaseSharedInstance. For callers that must not load the component as a side effect.
KLCodeEditMgr* KLCodeEditMgr::existingInstance()
{
    return editmgr::sharedManager().get();
}

void KLCodeEditMgr::releaseSharedInstance()
{
    ns::Ref<KLCodeEditMgr>& shared = editmgr::sharedManager();
    if (!shared)
        return;
    // Taking the reference out first means existingInstance finds no manager while cleanUp runs.
    // The component is unloaded last, because the window's editor view may come from its code.
    ns::Ref<KLCodeEditMgr> manager = std::move(shared);
    manager->cleanUp();
    manager.reset();
    unloadScintillaFramework();
}

// --- Whether the editor can be used ------------------------------------------------------------------

bool KLCodeEditMgr::isSupportCodeEditorFeature()
{
    if (editmgr::systemTooOld())
        return false;
    // Each of the two files is looked up by itself, so one may come from the install and the other
    // from the plug-in folder.
    return !scintillaPropertyFilePath().empty() && !scintillaFrameworkFilePath().empty();
}

// Answers from the system version and the messenger's options only; it does not tell whether the
// component or its property file can be found. Without a messenger adapter the answer is false.
bool KLCodeEditMgr::isCodeEditorEnabled()
{
    if (editmgr::systemTooOld())
        return false;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isCodeSnippetOptionEnabled() && messenger->isShowContentsOption() &&
           !messenger->isIMChatDisabled();
}

// --- Where the component and its property file are ---------------------------------------------------

std::string KLCodeEditMgr::scintillaFrameworkFilePath()
{
    const std::string installed = editmgr::installedComponentPath();
    // An installed copy wins and is not hashed; the plug-in folder is considered only when there
    // is none. A plug-in copy is hashed in full on each call, as no result is kept.
    if (editmgr::isFile(installed))
        return installed;
    return editmgr::acceptedPluginFile(editmgr::kComponentName, code_editor_digests::kComponentSHA256);
}

std::string KLCodeEditMgr::scintillaPropertyFilePath()
{
    const std::string installed = editmgr::installedPropertyFilePath();
    if (editmgr::isFile(installed))
        return installed;
    return editmgr::acceptedPluginFile(std::string("Resources/") + kPropertyFileName,
                                       code_editor_digests::kPropertyFileSHA256);
}

std::string KLCodeEditMgr::scintillaFrameworkPluginDir()
{
    const std::string plugins = ns::PlugInLibrary::downloadedPlugInsFolder();
    const std::string folder = plugins + "/" + editmgr::kFrameworkFolder;
    // Anyone else who may write either folder could swap what is loaded.
    return editmgr::isUsersOwnFolder(plugins) && editmgr::isUsersOwnFolder(folder) ? folder : std::string();
}

// --- The component -------------------------------------------------------------------------------------

bool KLCodeEditMgr::loadScintillaFramework()
{
    ns::Ref<ns::PlugInLibrary>& component = editmgr::loadedComponent();
    // Repeated calls are cheap: a component already held is kept, and the path is not looked up
    // again.
    if (component)
        return true;
    const std::string path = scintillaFrameworkFilePath();
    if (path.empty())
        return false;
    ns::Error error;
    // The install's own copy is covered by the install; a plug-in copy must
    // still be the shipped one when it is opened.
    component = path == editmgr::installedComponentPath()
                    ? ns::PlugInLibrary::open(path, &error)
                    : ns::PlugInLibrary::openWithDigest(path, code_editor_digests::kComponentSHA256, &error);
    // After a failed open the reference stays empty, so the next call tries again from the path
    // lookup.
    if (!component)
        ns::Log::write(ns::LogSeverity::Error, editmgr::kLogCategory, error.message);
    return static_cast<bool>(component);
}

// Returns false in every case, so the result says nothing about success. Any view made from the
// component's class must be gone before this is called.
bool KLCodeEditMgr::unloadScintillaFramework()
{
    editmgr::loadedComponent().reset();
    return false;
}

bool KLCodeEditMgr::isScintillaFrameworkLoaded()
{
    return static_cast<bool>(editmgr::loadedComponent());
}

// --- Lifecycle -----------------------------------------------------------------------------------------

KLCodeEditMgr::KLCodeEditMgr() : props_(std::make_unique<PropSetFile>())
{
    // Sections guarded by "if PLAT_MAC" apply.
    props_->SetProperty("PLAT_MAC", "1");
    const std::string path = scintillaPropertyFilePath();
    if (path.empty())
        return;
    // Read once; a plug-in copy is checked again on the bytes read.
    const std::optional<std::string> bytes = editmgr::readFile(path);
    // A missing, unreadable or refused file does not fail the construction; the store then holds
    // just the property set above.
    if (!bytes)
        return;
    // The lookup hashed an earlier opening of the plug-in file, which may have been replaced
    // since. Hashing the bytes in memory ties the check to exactly what ReadProperties gets.
    const bool installed = path == editmgr::installedPropertyFilePath();
    if (!installed && ns::SHA256::hexDigest(*bytes) != code_editor_digests::kPropertyFileSHA256)
        return;
    props_->ReadProperties(*bytes);
}

KLCodeEditMgr::~KLCodeEditMgr() = default;

void KLCodeEditMgr::cleanUp()
{
    if (window_) {
        // window_ is emptied before the window cleans up, so methods called back from there see no
        // window instead of one half taken down.
        ns::Ref<KLCodeEditorWnd> window = std::move(window_);
        window->cleanUp();
    }
    codeEidtController_.reset();
    // From here props_ is null, which is why supportLanguageArray tests it first.
    props_.reset();
}

// --- What the editor uses -------------------------------------------------------------------------------

ns::ViewFactory KLCodeEditMgr::scintillaViewClass() const
{
    // An empty factory tells the caller that there is no editor class to make a view from.
    if (!isScintillaFrameworkLoaded())
        return {};
    return ns::viewClassNamed(editmgr::kViewClassName);
}

// Made on first use and owned by the manager; callers must not keep the pointer past cleanUp,
// which frees it.
ISourceEditController* KLCodeEditMgr::codeEditController()
{
    if (!codeEidtController_)
        codeEidtController_ = std::make_unique<KLSourceEditController>();
    return codeEidtController_.get();
}

KLCodeEditorWnd* KLCodeEditMgr::codeEditorWindow()
{
    if (window_)
        return window_.get();
    // window_ is set before initEditorWindow, so a call back into this method during the set-up
    // gets the same window and does not make a second one.
    window_ = ns::make<KLCodeEditorWnd>(ns::Rect{0, 0, kWindowWidth, kWindowHeight}, 0, false);
    window_->initEditorWindow();
    window_->setMinSize(ns::Size{kWindowWidth, kWindowHeight});
    // The window may have no editor view. Menu and wrapping are set up just once per window, as
    // later calls return at the top.
    if (KLCodeEditorView* view = window_->codeEditView()) {
        view->setupCodeTypeMenu();
        view->setWrap(true);
    }
    return window_.get();
}

// Does not clear window_, so codeEditorWindow hands out the same window afterwards. A hidden
// window is left alone.
void KLCodeEditMgr::closeCodeEditorWindow()
{
    if (window_ && window_->isVisible())
        window_->closeWindow();
}

void KLCodeEditMgr::tryToCloseCodeWndWhenSessionClosed(const std::string& sessionId)
{
    if (sessionId.empty() || !window_ || !window_->isVisible())
        return;
    // The window is closed only when it belongs to the session that ended; the end of another
    // session leaves it open.
    if (!window_->attachedSession().empty() && window_->attachedSession() == sessionId)
        window_->closeWindow();
}

std::optional<std::vector<std::string>> KLCodeEditMgr::supportLanguageArray() const
{
    if (!props_)
        return std::nullopt;
    std::string value = props_->LookupProperty(kLanguageMenuKey);
    const PropSetFile::VarChain chain{kLanguageMenuKey, nullptr};
    props_->ExpandVariables(value, PropSetFile::kExpansionBudget, &chain);
    // A missing or empty value gives nullopt; splitting it would give a list with one empty piece.
    if (value.empty())
        return std::nullopt;
    std::vector<std::string> pieces;
    const std::string_view separator = kLanguageSeparator;
    size_t start = 0;
    for (;;) {
        // Empty pieces are kept, so n separators give n + 1 pieces: with "|" as the separator,
        // "a||b" would give "a", "" and "b". The separator must not be empty, or it would be found
        // at start each time and the loop would never end.
        const size_t found = value.find(separator, start);
        if (found == std::string::npos) {
            pieces.push_back(value.substr(start));
            break;
        }
        pieces.push_back(value.substr(start, found - start));
        start = found + separator.size();
    }
    return pieces;
}

// --- The snippet package -------------------------------------------------------------------------------

bool KLCodeEditMgr::SaveCodeSnippetPropertyFile(const std::string& path, const CodeSnippetProperty& property)
{
    if (path.empty())
        return false;
    Json::Value root(Json::objectValue);
    root["description"] = property.description;
    root["type"] = property.type;
    root["total_lines"] = Json::UInt(property.totalLines);
    Json::StreamWriterBuilder builder;
    // Empty indentation makes the writer put the whole object on one line; the newline that ends
    // the file is added by hand.
    builder["indentation"] = "";
    const std::string text = Json::writeString(builder, root) + "\n";
    std::FILE* file = std::fopen(path.c_str(), "wb+");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may reach the disk, and fail, only here.
    return std::fclose(file) == 0 && written;
}

bool KLCodeEditMgr::zipFiles(const std::vector<std::string>& paths, const std::string& archivePath)
{
    // Both the archive and its inputs must be absolute paths, so the result does not depend on the
    // working directory.
    if (paths.empty() || archivePath.empty() || archivePath[0] != '/')
        return false;
    ::unlink(archivePath.c_str());
    archive* zip = archive_write_new();
    // The chain stops at the first failure, so a null writer is never passed on and the file is
    // opened only once format and compression are set.
    bool ok = zip && archive_write_set_format_zip(zip) == ARCHIVE_OK &&
              archive_write_set_options(zip, "zip:compression=deflate") == ARCHIVE_OK &&
              archive_write_open_filename(zip, archivePath.c_str()) == ARCHIVE_OK;
    for (size_t i = 0; ok && i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const size_t slash = path.find_last_of('/');
        // Entries carry the bare file name: "/a/b/x.cpp" is stored as "x.cpp". Inputs from
        // different folders must therefore differ in name.
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        struct stat info {};
        // O_NOFOLLOW makes the open fail when the last part of the path is a link. An empty or
        // relative path yields -1 and takes the same failure route.
        const int fd = path.empty() || path[0] != '/' ? -1 : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ok = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !name.empty();
        std::string bytes;
        if (ok) {
            bytes.resize(size_t(info.st_size));
            size_t done = 0;
            while (ok && done < bytes.size()) {
                const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
                // A read of 0 before the expected size means the file shrank; it fails the
                // archive, as the entry would not hold the file that was measured.
                ok = got > 0;
                done += ok ? size_t(got) : 0;
            }
        }
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            break;
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, la_int64_t(bytes.size()));
        archive_entry_set_mtime(entry, info.st_mtime, 0);
        // An empty file needs just its header. Otherwise a short write counts as failure, because
        // the header has already declared the full size.
        ok = archive_write_header(zip, entry) == ARCHIVE_OK &&
             (bytes.empty() || archive_write_data(zip, bytes.data(), bytes.size()) == la_ssize_t(bytes.size()));
        archive_entry_free(entry);
    }
    if (zip) {
        // The close comes before ok in the test so that it also runs after a failure. It writes
        // the zip's central directory, so an error here means an unusable archive.
        ok = archive_write_close(zip) == ARCHIVE_OK && ok;
        archive_write_free(zip);
    }
    // No partial archive is left behind; since any older one was removed at the start, after a
    // failure past that point the path names no file.
    if (!ok)
        ::unlink(archivePath.c_str());
    return ok;
}

bool KLCodeEditMgr::zipCodeSnippetFiles(KLCodeEditorView& view)
{
    const std::vector<std::string> paths = {view.codeFileFullPath, view.rtfFullPath, view.htmlFullPath,
                                            view.propertyFullPath};
    // All four files must be there before the archive is begun; one missing file, or one path not
    // set on the view, refuses the package.
    for (const std::string& path : paths) {
        struct stat info {};
        if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return false;
    }
    const std::string& code = view.codeFileFullPath;
    const std::string archive = code + ".zip";
    // Set before the archive is made, so after a false result it may name a file that does not
    // exist. For "/d/main.cpp" it is "/d/main.cpp.zip".
    view.zipFullPath = archive;
    struct stat info {};
    return zipFiles(paths, archive) && ::stat(archive.c_str(), &info) == 0;
}

bool KLCodeEditMgr::createCodeSnippetFile(const std::string& name, int64_t fileLength,
                                          const std::string& codeTypeExtension, int64_t totalLine,
                                          const std::string& languageName)
{
    if (!editmgr::packageArgumentsGiven(name, fileLength, codeTypeExtension, totalLine, languageName) || !window_)
        return false;
    // The folder belongs to the session the window is attached to, which is why a window is
    // required above.
    const std::optional<std::string> folder =
        KLCodeSnippetUploadDownloadMgr::codeSnippetFileDir(window_->attachedSession(), std::string());
    return writeCodeSnippetPackage(folder, name, fileLength, codeTypeExtension, totalLine, languageName);
}

bool KLCodeEditMgr::createEditCodeSnippetFile(const std::string& name, int64_t fileLength,
                                              const std::string& codeTypeExtension, int64_t totalLine,
                                              const std::string& languageName, const std::string& msgId)
{
    if (!editmgr::packageArgumentsGiven(name, fileLength, codeTypeExtension, totalLine, languageName) || !window_)
        return false;
    // Differs from createCodeSnippetFile only in the folder, which here depends on the message id
    // as well as the session.
    const std::optional<std::string> folder =
        KLCodeSnippetUploadDownloadMgr::editCodeSnippetWebFileIdDir(window_->attachedSession(), msgId);
    return writeCodeSnippetPackage(folder, name, fileLength, codeTypeExtension, totalLine, languageName);
}

bool KLCodeEditMgr::writeCodeSnippetPackage(const std::optional<std::string>& folder, const std::string& name,
                                            int64_t fileLength, const std::string& codeTypeExtension,
                                            int64_t totalLine, const std::string& languageName)
{
    KLCodeEditorView* view = window_ ? window_->codeEditView() : nullptr;
    // The name and the extension come from the user: together they must be
    // a plain file name, never a way out of the folder.
    if (!view || !folder || folder->empty() ||
        KLCodeSnippetUploadDownloadMgr::packageFileNames(name + codeTypeExtension).empty())
        return false;
    auto protect = ns::protect(this);
    const std::string base = *folder + "/" + name;
    // Nothing is put between name and extension, so the extension must bring its own dot: "main"
    // and ".cpp" give "main.cpp". The other three suffixes go on the bare name, without the code
    // extension.
    const std::string code = base + codeTypeExtension;
    const std::string rtf = base + KLCodeSnippetUploadDownloadMgr::kRtfSuffix;
    const std::string html = base + KLCodeSnippetUploadDownloadMgr::kHtmlSuffix;
    const std::string property = base + KLCodeSnippetUploadDownloadMgr::kPropertiesSuffix;
    ISourceEditController& editor = *codeEditController();
    // fileLength limits only the RTF; the page and the code file take the whole text. All four
    // writes are tried before any result is tested, so a failure can leave some of the files in
    // the folder.
    const bool rtfWritten = ExportCodeSnippetRtf(editor, rtf, fileLength);
    const bool htmlWritten = ExportCodeSnippetHtml(editor, html);
    const bool codeWritten = SaveEditorTextToFile(editor, code);
    // The line count is clamped to fit 32 bits: -1 becomes 0 and 5000000000 becomes 4294967295,
    // where a plain cast would wrap. The description is left empty.
    const bool propertyWritten = SaveCodeSnippetPropertyFile(
        property, {std::string(), languageName, uint32_t(std::clamp<int64_t>(totalLine, 0, UINT32_MAX))});
    if (!rtfWritten || !htmlWritten || !codeWritten || !propertyWritten)
        return false;
    // The view gets the new paths only when all four files are written, so a failed write leaves
    // the earlier ones in place. They must be set before the call below, which reads them from the
    // view.
    view->codeFileFullPath = code;
    view->rtfFullPath = rtf;
    view->htmlFullPath = html;
    view->propertyFullPath = property;
    return zipCodeSnippetFiles(*view);
}
