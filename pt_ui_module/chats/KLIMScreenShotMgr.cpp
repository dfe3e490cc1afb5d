/*
 * Each session capture becomes an entry in requests_, keyed by a fresh token, and lives there
 * until its answer, its failure or cleanUp. startCaptureWithIdentifier makes the socket pair,
 * launches the application and registers our end with the main run loop, which then calls
 * readChannel whenever something can be read. readChannel gathers bytes until a whole message is
 * in, checks sender and token, and passes the outcome to captureDidSucceed or captureFailed. The
 * item is handed to the chats manager only after the entry is erased, so one request gives at most
 * one item. The hotkey and system tool captures keep no entry.
 */
#include "chats/KLIMScreenShotMgr.h"

#include "chats/KLChatsMgr.h"
#include "chats/screenshot/KLScreenshotChannel.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KLExtensions.h"
#include "ns/Bundle.h"
#include "ns/Image.h"
#include "ns/Log.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/ScreenCaptureTool.h"
#include "ns/Task.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLogCategory = "screenshot";
// Read in pieces of this size; the whole message is capped by the channel.
constexpr size_t kReadChunk = 256 * 1024;

// Takes the descriptor by reference and leaves -1 in it, so a second call on the same variable
// cannot close a number the kernel has meanwhile given to another file.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// One capture in flight, owned by requests_. Destroying it is the whole teardown, so erasing the
// map entry is enough.
struct KLIMScreenShotMgr::Request {
    std::string token;
    std::string sessionId;
    // Our end of the pair; -1 until it exists, so a request dropped early closes nothing.
    int fd = -1;
    // Written by launchApp on success; readChannel accepts data only from this pid.
    int pid = 0;
    // What has come so far: a stream socket may split one answer over several reads.
    std::string buffer;
    ns::Ref<ns::Object> source;
    ns::Ref<ns::Task> task;
    ~Request()
    {
        // The source goes before the descriptor is closed; the other way round, the run loop would
        // still be watching a closed or reused number.
        if (source)
            ns::RunLoop::main().removeFileSource(source.get());
        closeFd(fd);
    }
};

KLIMScreenShotMgr::KLIMScreenShotMgr()
{
    pttrace::record("new KLIMScreenShotMgr");
}

KLIMScreenShotMgr::~KLIMScreenShotMgr()
{
    pttrace::record("delete KLIMScreenShotMgr");
}

void KLIMScreenShotMgr::cleanUp()
{
    pttrace::record("KLIMScreenShotMgr.cleanUp");
    // From here on both start methods return false. Clearing the map closes the open channels, and
    // the sessions still waiting get no item, not even a failed one.
    cleanedUp_ = true;
    requests_.clear();
}

bool KLIMScreenShotMgr::checkScreenRecordingPermissions()
{
    if (kl_app::isScreenRecordingOn())
        return true;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // Without a UI or alert manager no alert appears, but the answer is still false.
    if (KLPTAlertMgr* alerts = ui ? ui->alertMgr() : nullptr)
        alerts->showUnableScreenRecordingAlert();
    return false;
}

std::string KLIMScreenShotMgr::screenshotAppPath()
{
    const std::string path = ns::Bundle::mainBundle()->privateFrameworksPath() + "/" + kAppBundleName + "/" +
                             kAppExecutableName;
    // stat follows symbolic links, so a link to a regular file counts, while a directory of that
    // name does not.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return path;
}

bool KLIMScreenShotMgr::launchApp(const std::string& argument, int descriptor, int* processIdentifier)
{
    const std::string path = screenshotAppPath();
    if (path.empty())
        return false;
    auto task = ns::make<ns::Task>();
    task->setExecutablePath(path);
    task->setArguments({argument});
    task->setInheritedDescriptor(descriptor);
    ns::Error error;
    if (!task->launch(&error)) {
        ns::Log::write(ns::LogSeverity::Info, kLogCategory, "the screenshot application did not start: " +
                                                                error.description());
        return false;
    }
    // Filled in only after a successful launch; on failure the caller's value stays as it was.
    if (processIdentifier)
        *processIdentifier = task->processIdentifier();
    return true;
}

bool KLIMScreenShotMgr::startCaptureWithIdentifier(const std::string& sessionId)
{
    pttrace::record("KLIMScreenShotMgr.startCaptureWithIdentifier");
    if (cleanedUp_)
        return false;
    // Asked before the executable is looked for: without permission the user gets the alert and
    // the caller true, even when the application is not there.
    if (!checkScreenRecordingPermissions())
        return true;
    if (screenshotAppPath().empty())
        return false;
    auto request = std::make_unique<Request>();
    request->token = KLScreenshotChannel::makeToken();
    request->sessionId = sessionId;
    int pair[2] = {-1, -1};
    // An empty token stops the capture before any socket is made.
    if (request->token.empty() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    // The request now owns this end and closes it on every early return. The other end belongs to
    // no object and must be closed by hand on each path.
    request->fd = pair[0];
    int childEnd = pair[1];
    // The kernel tells who wrote each piece we read.
    const int on = 1;
    // Set before the launch, so that even the application's first bytes carry its credentials;
    // readChannel refuses data without them. Non-blocking mode lets readChannel loop until the
    // socket is drained without stalling the main thread.
    if (::setsockopt(request->fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        ::fcntl(request->fd, F_SETFL, ::fcntl(request->fd, F_GETFL) | O_NONBLOCK) != 0) {
        closeFd(childEnd);
        return false;
    }
    const bool launched = launchApp(KLScreenshotChannel::argumentFor(KLScreenshotChannel::kChildDescriptor,
                                                                     request->token),
                                    childEnd, &request->pid);
    // Only the application holds the other end now: when it goes, the
    // channel ends.
    closeFd(childEnd);
    if (!launched)
        return false;
    // The callback holds a copy of the token and a weak reference, not the request, so it keeps
    // neither manager nor request alive and looks the request up anew each time.
    const std::string token = request->token;
    ns::Weak<KLIMScreenShotMgr> weak = ns::refOf(this);
    request->source = ns::RunLoop::main().addFileSource(request->fd, [weak, token]() {
        if (auto self = weak.lock())
            self->readChannel(token);
    });
    requests_[token] = std::move(request);
    return true;
}

bool KLIMScreenShotMgr::startCaptureFromHotkey()
{
    pttrace::record("KLIMScreenShotMgr.startCaptureFromHotkey");
    if (cleanedUp_)
        return false;
    if (!checkScreenRecordingPermissions())
        return true;
    // No channel is made and no pid is asked for, so the result tells only whether the application
    // started.
    return launchApp(KLScreenshotChannel::kHotkeyArgument, -1, nullptr);
}

void KLIMScreenShotMgr::screenshotWithSystemApp()
{
    // Emptied before the launch, so the older content is gone even when the tool fails to start.
    ns::Pasteboard::general().clearContents();
    // The picture stays on the clipboard for the user to paste; nothing
    // here waits for it.
    ns::Error error;
    if (!ns::Task::launchedTask(ns::ScreenCaptureTool::kPath, {"-i", "-c"}, {}, &error))
        ns::Log::write(ns::LogSeverity::Info, kLogCategory, "the capture tool did not start: " + error.description());
}

void KLIMScreenShotMgr::readChannel(const std::string& token)
{
    auto found = requests_.find(token);
    if (found == requests_.end())
        return;
    // This reference dies with the map entry. Each call below that ends the request is therefore
    // followed by a return.
    Request& request = *found->second;
    for (;;) {
        std::string chunk(kReadChunk, '\0');
        // The CMSG macros read this buffer as cmsghdr records, hence the alignment; it has room
        // for one set of credentials.
        alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct ucred))];
        struct iovec vector {chunk.data(), chunk.size()};
        struct msghdr header {};
        header.msg_iov = &vector;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(request.fd, &header, MSG_CMSG_CLOEXEC);
        // Nothing more to read for now: the partial answer stays in request.buffer until the next
        // callback.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (got <= 0) {
            // The application went without a whole answer.
            captureFailed(token);
            return;
        }
        // Stays false when a read brings no credentials at all, so unattributed data is refused
        // too.
        bool fromApp = false;
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
                c->cmsg_len >= CMSG_LEN(sizeof(struct ucred))) {
                struct ucred credentials {};
                std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
                // The pid > 0 test keeps a reported pid of 0 from matching a request whose pid was
                // never filled in.
                fromApp = credentials.uid == ::getuid() && credentials.pid == request.pid && request.pid > 0;
            }
        }
        if (!fromApp) {
            ++refused_;
            ns::Log::write(ns::LogSeverity::Warning, kLogCategory,
                           "an answer on the capture channel came from another process; the capture is dropped");
            captureFailed(token);
            return;
        }
        request.buffer.append(chunk.data(), size_t(got));
        KLScreenshotChannel::Message message;
        // Looks at everything gathered, not just the newest piece. An answer of 300 KB, for
        // example, needs at least two reads of up to 256 KB, and the first ends in NeedMore.
        switch (KLScreenshotChannel::examine(request.buffer, &message)) {
        case KLScreenshotChannel::ReadState::NeedMore:
            continue;
        case KLScreenshotChannel::ReadState::Bad:
            ++refused_;
            ns::Log::write(ns::LogSeverity::Warning, kLogCategory, "the capture channel carried no valid answer");
            captureFailed(token);
            return;
        case KLScreenshotChannel::ReadState::Complete:
            // Leaves only the switch; the token check comes next.
            break;
        }
        // The right process must also name the right request.
        if (message.token != token) {
            ++refused_;
            captureFailed(token);
            return;
        }
        // The bytes go with the request: keep them while they are decoded.
        const std::string bytes(message.picture);
        if (message.kind == KLScreenshotChannel::kSucceeded)
            captureDidSucceed(token, bytes);
        else
            captureFailed(token);
        // One whole message settles the request; nothing after it is read.
        return;
    }
}

void KLIMScreenShotMgr::captureDidSucceed(const std::string& token, std::string_view data)
{
    if (data.empty())
        return;
    ns::Ref<ns::Image> image = KLScreenshotChannel::decodePicture(data);
    if (!image) {
        // Undecodable: no picture, and the request is over.
        captureFailed(token);
        return;
    }
    captureDidFinishedWithImage(image, token);
}

bool KLIMScreenShotMgr::captureDidFinishedWithImage(const ns::Ref<ns::Image>& image, const std::string& token)
{
    auto found = requests_.find(token);
    if (!image || found == requests_.end())
        return false;
    // Copied out first, because closeRequest destroys the request that holds it.
    const std::string sessionId = found->second->sessionId;
    closeRequest(token);
    // A request without a session is closed all the same, but nobody is told.
    if (sessionId.empty())
        return false;
    deliver(sessionId, kItemStateReceived, image);
    return true;
}

void KLIMScreenShotMgr::captureFailed(const std::string& token)
{
    auto found = requests_.find(token);
    if (found == requests_.end())
        return;
    const std::string sessionId = found->second->sessionId;
    closeRequest(token);
    if (!sessionId.empty())
        deliver(sessionId, kItemStateFailed, nullptr);
}

void KLIMScreenShotMgr::closeRequest(const std::string& token)
{
    requests_.erase(token);
}

void KLIMScreenShotMgr::deliver(const std::string& sessionId, int64_t state, const ns::Ref<ns::Image>& image)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    // Without a chats manager the item is dropped for good, as its request is already erased.
    if (!chats)
        return;
    ns::Dict item{{"itemId", ns::Value(sessionId)}, {"itemState", ns::Value(state)}};
    if (image)
        item["image"] = ns::Value(image);
    chats->screenShotReceivedWithInfo(ns::Value(std::move(item)));
}
