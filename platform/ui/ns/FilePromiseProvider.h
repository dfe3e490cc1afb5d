#pragma once
// ns::FilePromiseProvider and ns::FilePromiseReceiver: dragging a file that
// does not exist yet. The source puts a promise on the drag pasteboard (the
// promised file's type and the provider); the file is written only once a
// destination has taken the drop and named a folder for it.
//
// The provider asks its delegate for the file's name and then to write the
// file at the place the receiver chose. The receiver keeps whatever names a
// provider gives inside the folder: a name is one file name (no '/', not
// "." or "..", no NUL, not empty), and a name already taken in the folder
// gets " 2", " 3"... before its extension, so a drop never replaces a file.
// Each written file (or the failure) reaches the receiver's reader on the
// main run loop.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Pasteboard.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class FilePromiseProvider;

// What knows the promised file: the source's delegate.
class FilePromiseProviderDelegate {
public:
    virtual ~FilePromiseProviderDelegate() = default;
    // The promised file's name for that type (one file name, its extension
    // included).
    virtual std::string filePromiseProviderFileNameForType(FilePromiseProvider& provider,
                                                           const std::string& fileType) = 0;
    // Writes the file at path, then calls completion once with nothing or
    // the failure, from any thread.
    virtual void filePromiseProviderWritePromiseToURL(FilePromiseProvider& provider, const std::string& path,
                                                      std::function<void(std::optional<Error>)> completion) = 0;
};

class FilePromiseProvider : public Object {
public:
    // delegate is not owned and must outlive the drag.
    FilePromiseProvider(std::string fileType, FilePromiseProviderDelegate* delegate)
        : fileType_(std::move(fileType)), delegate_(delegate)
    {
    }

    const std::string& fileType() const { return fileType_; }
    FilePromiseProviderDelegate* delegate() const { return delegate_; }
    void setDelegate(FilePromiseProviderDelegate* delegate) { delegate_ = delegate; }
    // Whatever the source wants to find again when asked to write.
    const Value& userInfo() const { return userInfo_; }
    void setUserInfo(Value info) { userInfo_ = std::move(info); }

    // The pasteboard item that carries the promise: the file's type under
    // PasteboardTypeFilePromise, and this provider.
    PasteboardItem pasteboardItem();

private:
    std::string fileType_;
    FilePromiseProviderDelegate* delegate_;
    Value userInfo_;
};

class FilePromiseReceiver : public Object {
public:
    // The types a destination registers to take promised files.
    static std::vector<std::string> readableDraggedTypes() { return {PasteboardTypeFilePromise}; }
    // One receiver per promise on the pasteboard, in item order. A promise
    // without a provider (damaged data) is skipped.
    static std::vector<Ref<FilePromiseReceiver>> receiversFromPasteboard(const Pasteboard& pasteboard);

    explicit FilePromiseReceiver(Ref<FilePromiseProvider> provider) : provider_(std::move(provider)) {}

    // The promised files' types.
    std::vector<std::string> fileTypes() const;
    // The names the files were written under; empty until they are asked for.
    const std::vector<std::string>& fileNames() const { return fileNames_; }

    // Has the provider write its file into folder (an existing folder given
    // by absolute path). reader gets the file's path, or an empty path and
    // the failure, on the main run loop, once.
    using Reader = std::function<void(const std::string& path, std::optional<Error> error)>;
    void receivePromisedFilesAtDestination(const std::string& folder, Reader reader);

private:
    Ref<FilePromiseProvider> provider_;
    std::vector<std::string> fileNames_;
};

} // namespace ns
