/*
 * Carries a promised file from drag to disk. pasteboardItem() puts the file's type and the
 * provider on the item, and receiversFromPasteboard() turns such items back into receivers.
 * receivePromisedFilesAtDestination() checks the folder, asks the delegate for a name, reserves it
 * with an empty file and has the delegate write there. Success and failure both reach the reader
 * through the main run loop.
 */
#include "ns/FilePromiseProvider.h"

#include "ns/RunLoop.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

// Tries "name", then "name 2.ext", "name 3.ext"... before giving up.
constexpr int kMaxNameTries = 1000;

// A '/' would let the name point outside the folder, and a NUL would cut the path short where
// open() takes it as a C string.
bool isOneFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string numberedName(const std::string& name, int number)
{
    if (number == 1)
        return name;
    // The last dot counts: "a.tar.gz" with 2 gives "a.tar 2.gz", and ".profile" gives ".profile
    // 2".
    const size_t dot = name.rfind('.');
    // A leading dot (".profile") is part of the name, not an extension.
    if (dot == std::string::npos || dot == 0)
        return name + " " + std::to_string(number);
    return name.substr(0, dot) + " " + std::to_string(number) + name.substr(dot);
}

// Creates an empty file under a free name in folder, so that nothing else
// takes the name and no link placed there redirects the write; answers the
// name.
std::optional<std::string> reserveName(const std::string& folder, const std::string& name, Error* error)
{
    for (int number = 1; number <= kMaxNameTries; ++number) {
        const std::string candidate = numberedName(name, number);
        const std::string path = folder + "/" + candidate;
        // O_EXCL makes the test for a free name and the creation one step, so two drops at once
        // cannot get the same name.
        int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Only a taken name is worth another number; a read-only folder, say, would refuse them
        // all.
        if (errno != EEXIST) {
            setError(error, Error::fromLastErrno("Cannot create " + path));
            return std::nullopt;
        }
    }
    setError(error, Error::fromErrno(EEXIST, "No free name for " + name + " in " + folder));
    return std::nullopt;
}

} // namespace

PasteboardItem FilePromiseProvider::pasteboardItem()
{
    PasteboardItem item;
    item.set(PasteboardTypeFilePromise, Data(fileType_.begin(), fileType_.end()));
    item.provider = refOf(this);
    return item;
}

std::vector<Ref<FilePromiseReceiver>> FilePromiseReceiver::receiversFromPasteboard(const Pasteboard& pasteboard)
{
    std::vector<Ref<FilePromiseReceiver>> receivers;
    for (const auto& item : pasteboard.items()) {
        if (!item.dataFor(PasteboardTypeFilePromise))
            continue;
        if (auto provider = std::dynamic_pointer_cast<FilePromiseProvider>(item.provider))
            receivers.push_back(make<FilePromiseReceiver>(std::move(provider)));
    }
    return receivers;
}

std::vector<std::string> FilePromiseReceiver::fileTypes() const
{
    return {provider_->fileType()};
}

void FilePromiseReceiver::receivePromisedFilesAtDestination(const std::string& folder, Reader reader)
{
    auto fail = [&reader](Error error) {
        // The inner lambda copies reader, as it runs after this method has returned; fail itself
        // may hold a reference because it is called only before that.
        RunLoop::main().async([reader, error = std::move(error)] {
            if (reader)
                reader(std::string(), error);
        });
    };
    struct stat st {};
    // stat() follows links, so a link to a folder is accepted.
    if (folder.empty() || folder[0] != '/' || folder.find('\0') != std::string::npos ||
        ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        fail(Error::fromErrno(ENOTDIR, "No folder to receive the file in: " + folder));
        return;
    }
    FilePromiseProviderDelegate* delegate = provider_->delegate();
    if (!delegate) {
        fail(Error::fromErrno(ENOENT, "The dragged file is no longer offered"));
        return;
    }
    auto protect = ns::protect(this);
    const std::string name = delegate->filePromiseProviderFileNameForType(*provider_, provider_->fileType());
    if (!isOneFileName(name)) {
        fail(Error::fromErrno(EINVAL, "The dragged file's name is not a file name: " + name));
        return;
    }
    Error error;
    auto reserved = reserveName(folder, name, &error);
    if (!reserved) {
        fail(error);
        return;
    }
    fileNames_.push_back(*reserved);
    const std::string path = folder + "/" + *reserved;
    // The completion may come from any thread, and more than once from a
    // careless source: only the first answer counts.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    delegate->filePromiseProviderWritePromiseToURL(
        *provider_, path, [reader, path, answered, self = refOf(this)](std::optional<Error> failure) {
            // exchange() hands back the old value in one step: the first caller gets false and
            // goes on, later ones get true and leave.
            if (answered->exchange(true))
                return;
            // The reserved file is deleted on failure, which frees the name for the next drop.
            if (failure)
                ::unlink(path.c_str());
            RunLoop::main().async([reader, path, failure = std::move(failure)] {
                if (reader)
                    reader(failure ? std::string() : path, failure);
            });
        });
}

} // namespace ns
