/*
 * Drives one transfer from a request to a finished file as a state machine: Pending until a queued
 * begin() runs, Running while transport callbacks arrive, then Finished, Failed or Cancelled. The
 * response opens a temporary file, data callbacks append to it and feed an optional hash, and
 * completion checks length and digest before committing it. Delegate calls can re-enter and
 * cancel, so methods hold a reference to the object and test state_ again before continuing.
 * Endings by failure or cancellation discard the file and the reserved name, then drop the
 * self-reference.
 */
#include "ns/URLDownload.h"

#include "ns/DownloadStorage.h"
#include "ns/FileManager.h"
#include "ns/FileOrigin.h"
#include "ns/Perform.h"
#include "ns/SHA256.h"
#include "ns/URLAuthenticationChallenge.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ns {

namespace {

// Downloads that have not ended, for cancelAll. Main thread.
std::vector<Weak<URLDownload>>& runningDownloads()
{
    // Allocated once and left undestroyed, so code running during static destruction can still
    // reach the list. Entries are weak, so being listed keeps no download alive.
    static auto* running = new std::vector<Weak<URLDownload>>;
    return *running;
}

} // namespace

void URLDownloadDelegate::downloadDidReceiveAuthenticationChallenge(URLDownload*,
                                                                    const Ref<URLAuthenticationChallenge>& challenge)
{
    // An unanswered challenge would leave the transfer waiting, so a delegate that doesn't
    // override this still gives an answer.
    if (challenge)
        challenge->continueWithoutCredential();
}

URLDownload::URLDownload(URLRequest request, URLDownloadDelegate* delegate) : request_(std::move(request))
{
    delegate_.set(delegate);
}

// Covers a download destroyed without passing through fail() or cancel(). After Finished the
// destination holds the real result, so it must stay.
URLDownload::~URLDownload()
{
    if (file_)
        file_->discard();
    if (state_ != State::Finished)
        removeReservation();
}

Ref<URLDownload> URLDownload::start(const URLRequest& request, URLDownloadDelegate* delegate)
{
    auto download = make<URLDownload>(request, delegate);
    // A deliberate reference cycle: the caller may drop the returned reference at once.
    // releaseTask() breaks it, so each way of ending has to go through there.
    download->keepAlive_ = download;
    auto& running = runningDownloads();
    // Pruning happens here rather than when a download ends, so the list may hold dead entries
    // between starts.
    std::erase_if(running, [](const Weak<URLDownload>& d) { return d.expired(); });
    running.push_back(download);
    // The closure captures a weak reference, and the download itself is the key under which
    // cancel() can withdraw this call.
    ns::perform(download.get(), "begin", 0, [weak = Weak<URLDownload>(download)] {
        if (auto self = weak.lock())
            self->begin();
    }, {}, RunLoopMode::Common);
    return download;
}

void URLDownload::begin()
{
    if (state_ != State::Pending)
        return;
    auto protect = ns::protect(this);
    state_ = State::Running;
    if (auto delegate = ns::protect(delegate_))
        delegate->downloadDidBegin(this);
    // The delegate may have cancelled inside downloadDidBegin; starting the transport then would
    // leave a task that cancel() had no chance to stop.
    if (state_ != State::Running)
        return;
    // Shares ownership with protect while pointing at the client base class, so the transport's
    // reference counts as one on the whole download.
    task_ = URLTransport::sharedRef()->start(request_, Ref<URLTransportClient>(protect, this));
}

void URLDownload::cancel()
{
    if (state_ != State::Pending && state_ != State::Running)
        return;
    auto protect = ns::protect(this);
    // Set before the task is cancelled, so a transport callback arriving from here on sees a state
    // other than Running and returns.
    state_ = State::Cancelled;
    ns::cancelPerforms(this);
    if (task_)
        task_->cancel();
    if (file_)
        file_->discard();
    file_.reset();
    removeReservation();
    releaseTask();
}

void URLDownload::cancelAll()
{
    // The list is moved out first because cancelling may run code that starts a download, and
    // push_back would invalidate this iteration. Such a new download lands in the fresh list and
    // is not cancelled here.
    auto running = std::move(runningDownloads());
    runningDownloads().clear();
    for (const auto& weak : running) {
        if (auto download = weak.lock())
            download->cancel();
    }
}

void URLDownload::setDestination(const std::string& path, bool allowOverwrite)
{
    if (destinationOpen_ || state_ != State::Running)
        return;
    // Must precede the assignment below, since removeReservation() finds the reserved file through
    // destination_.
    removeReservation();
    destination_ = path;
    allowOverwrite_ = allowOverwrite;
}

bool URLDownload::reserveDestinationInFolder(const std::string& folder, const std::string& suggestedFilename,
                                             Error* error)
{
    if (destinationOpen_ || state_ != State::Running) {
        setError(error, Error::fromErrno(EINVAL, "the download has no destination to decide"));
        return false;
    }
    // The new name is claimed before the old one is released, so a failed call leaves the earlier
    // destination intact. Reserving "a.txt" twice therefore yields "a (2).txt" the second time,
    // after which the empty "a.txt" is removed.
    auto path = FileManager::defaultManager().reserveUniqueFile(folder, safeFilename(suggestedFilename), error);
    if (!path)
        return false;
    removeReservation();
    destination_ = *path;
    // The reserved file already exists at the destination, so the commit has to be allowed to
    // replace it.
    allowOverwrite_ = true;
    reserved_ = true;
    return true;
}

bool URLDownload::setExpectedSHA256(const std::string& hex)
{
    if (destinationOpen_ || hex.size() != 64 ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    expectedDigest_.clear();
    // Lower-cased because completion compares it with the computed digest as a plain string.
    for (char c : hex)
        expectedDigest_ += char(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

void URLDownload::removeReservation()
{
    if (!reserved_)
        return;
    reserved_ = false;
    // Only the empty file this download claimed; never what replaced it.
    struct stat info {};
    // lstat does not follow a symbolic link, so a link put at this path fails the regular-file
    // test and is left alone.
    if (::lstat(destination_.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        ::unlink(destination_.c_str());
}

std::optional<Error> URLDownload::incompleteBody() const
{
    // A negative length means unknown and must be excluded before the cast, where -1 would become
    // a huge number. With 100 bytes announced, 60 received is a lost connection, 120 a bad
    // response, and 100 gives nullopt.
    if (expectedLength_ >= 0 && received_ < uint64_t(expectedLength_))
        return urlError(kURLErrorNetworkConnectionLost,
                        "The download ended after " + std::to_string(received_) + " of " +
                            std::to_string(expectedLength_) + " bytes.");
    if (expectedLength_ >= 0 && received_ > uint64_t(expectedLength_))
        return urlError(kURLErrorBadServerResponse, "The server sent more than the " +
                                                        std::to_string(expectedLength_) + " bytes it announced.");
    return std::nullopt;
}

std::optional<std::string> URLDownload::pathInFolder(const std::string& folder, const std::string& suggestedFilename,
                                                     Error* error)
{
    const std::string& name = suggestedFilename;
    if (folder.empty() || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        setError(error, Error::fromErrno(EINVAL, "file name \"" + name + "\" does not stay in " + folder));
        return std::nullopt;
    }
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

void URLDownload::transportDidReceiveChallenge(const URLProtectionSpace& space, int previousFailureCount)
{
    if (state_ != State::Running)
        return;
    auto protect = ns::protect(this);
    // The answer closure lives in the challenge, which the delegate may keep for long; a strong
    // reference there would keep the download alive just as long.
    Weak<URLDownload> weak = std::static_pointer_cast<URLDownload>(protect);
    auto challenge = make<URLAuthenticationChallenge>(
        space, previousFailureCount,
        [weak](URLAuthenticationChallenge::Disposition disposition, const std::optional<URLCredential>& credential) {
            auto self = weak.lock();
            // An answer may come after the download ended, when task_ is already released.
            if (!self || self->state_ != State::Running || !self->task_)
                return;
            switch (disposition) {
            case URLAuthenticationChallenge::Disposition::UseCredential:
                self->task_->answerChallenge(credential);
                break;
            case URLAuthenticationChallenge::Disposition::ContinueWithoutCredential:
                self->task_->answerChallenge(std::nullopt);
                break;
            case URLAuthenticationChallenge::Disposition::Cancel:
                self->task_->cancel();
                self->fail(urlError(kURLErrorUserCancelledAuthentication, "The authentication was cancelled."));
                break;
            }
        });
    auto delegate = ns::protect(delegate_);
    if (delegate)
        delegate->downloadDidReceiveAuthenticationChallenge(this, challenge);
    else
        challenge->continueWithoutCredential();
}

void URLDownload::transportDidReceiveResponse(const URLResponse& response)
{
    if (state_ != State::Running)
        return;
    auto protect = ns::protect(this);
    expectedLength_ = response.expectedContentLength();
    // Where the bytes come from, after any redirection.
    originURL_ = response.url;
    if (auto delegate = ns::protect(delegate_))
        delegate->downloadDidReceiveResponse(this, response);
    if (state_ != State::Running)
        return;
    if (auto delegate = ns::protect(delegate_))
        delegate->downloadDecideDestinationWithSuggestedFilename(this, response.suggestedFilename());
    if (state_ != State::Running)
        return;
    // Also satisfied by a destination set earlier, for instance in downloadDidBegin.
    if (destination_.empty()) {
        task_->cancel();
        fail(urlError(kURLErrorCannotCreateFile, "No destination was chosen for the download."));
        return;
    }
    Error error;
    file_ = DownloadStorage::shared()->create(destination_, allowOverwrite_, &error);
    if (!file_) {
        task_->cancel();
        fail(error);
        return;
    }
    // From here the destination and expected digest are frozen, so the hash created below sees the
    // body from its first byte.
    destinationOpen_ = true;
    if (!expectedDigest_.empty())
        digest_ = std::make_shared<SHA256>();
    if (auto delegate = ns::protect(delegate_))
        delegate->downloadDidCreateDestination(this, destination_);
}

void URLDownload::transportDidReceiveData(const std::string& bytes)
{
    if (state_ != State::Running || !file_)
        return;
    auto protect = ns::protect(this);
    Error error;
    if (!file_->write(bytes.data(), bytes.size(), &error)) {
        task_->cancel();
        fail(error);
        return;
    }
    received_ += bytes.size();
    if (digest_)
        digest_->update(bytes.data(), bytes.size());
    // Stops an overlong body at the first excess chunk instead of at completion. The same
    // condition makes incompleteBody() return an error, so dereferencing it is valid.
    if (expectedLength_ >= 0 && received_ > uint64_t(expectedLength_)) {
        task_->cancel();
        fail(*incompleteBody());
        return;
    }
    if (auto delegate = ns::protect(delegate_))
        delegate->downloadDidReceiveDataOfLength(this, bytes.size());
}

void URLDownload::transportDidComplete(const std::optional<Error>& error)
{
    if (state_ != State::Running)
        return;
    auto protect = ns::protect(this);
    if (error) {
        fail(*error);
        return;
    }
    if (auto incomplete = incompleteBody()) {
        fail(*incomplete);
        return;
    }
    // Checked before the commit, so a mismatch leaves whatever was at the destination untouched.
    // Without a hash the actual value is empty and cannot match 64 digits.
    if (!expectedDigest_.empty()) {
        const std::string actual = digest_ ? digest_->finishHex() : std::string();
        if (actual != expectedDigest_) {
            fail(urlError(kURLErrorCannotDecodeContentData,
                          "The downloaded file's SHA-256 is not the expected one."));
            return;
        }
    }
    // The mark goes on before the file is put in place, so the file never
    // shows without it; a file system without attributes gets it after, or
    // not at all (the file is no less complete).
    const bool marked = file_ && markOrigin(file_->temporaryPath());
    Error commitError;
    if (!file_ || !file_->commit(&commitError)) {
        fail(file_ ? commitError : urlError(kURLErrorCannotCreateFile, "The download has no file."));
        return;
    }
    file_.reset();
    if (!marked)
        markOrigin(destination_);
    // The name now belongs to the finished file. An empty body leaves a zero-byte file, which
    // removeReservation() could not tell from a reservation.
    reserved_ = false;
    state_ = State::Finished;
    releaseTask();
    if (auto delegate = ns::protect(delegate_))
        delegate->downloadDidFinish(this);
}

bool URLDownload::markOrigin(const std::string& path) const
{
    if (path.empty())
        return false;
    const auto referrer = request_.headers.find("Referer");
    return FileOrigin::mark(path, originURL_.empty() ? request_.url : originURL_,
                            referrer == request_.headers.end() ? std::string() : referrer->second);
}

void URLDownload::fail(const Error& error)
{
    auto protect = ns::protect(this);
    // Changed before the cleanup and the delegate call, so a cancel() from the delegate does
    // nothing. The delegate hears last, when the partial file and reservation are already gone.
    state_ = State::Failed;
    if (file_)
        file_->discard();
    file_.reset();
    removeReservation();
    releaseTask();
    if (auto delegate = ns::protect(delegate_))
        delegate->downloadDidFailWithError(this, error);
}

void URLDownload::releaseTask()
{
    task_.reset();
    // Dropped last: the caller holds its own reference for the rest of the call.
    keepAlive_.reset();
}

} // namespace ns
