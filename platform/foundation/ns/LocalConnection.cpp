/*
 * Exchanges one request and one reply per Unix-domain stream socket, each sent as a length and
 * JSON text. On the server, listen() binds the socket and starts a thread that accepts clients one
 * after another; serve() checks the peer, reads the request, queues the work on the main run loop
 * and writes the answer back. The client connects, checks which user runs the server, then writes
 * and reads through the same helpers. The accept thread and the owner share State, which listen()
 * fills before the thread starts, so handler and allowed executables must be set before that call.
 * invalidate() stops and joins the thread before it closes the descriptors.
 */
#include "ns/LocalConnection.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/FileManager.h"
#include "ns/Json.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace ns {

namespace {

// Bounds a single wait on the server side: one poll of the socket, or the wait for the main loop's
// answer. It is not a limit for the whole request.
constexpr int kIoTimeoutMs = 5000;

// readlink writes no terminating NUL, so the string is built from the returned count. A process
// that is gone or may not be inspected gives an empty string, which acceptsPeer refuses.
std::string executableOf(pid_t pid)
{
    char buf[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Still succeeds when the executable cannot be read, leaving that field empty: the server's check
// refuses such a peer, while the client looks at the uid alone.
bool peerOf(int fd, PeerCredentials& peer)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    peer.pid = cred.pid;
    peer.uid = cred.uid;
    peer.executable = executableOf(cred.pid);
    return true;
}

// Waits for fd to be ready; false on time-out or error.
bool waitFor(int fd, short events, int timeoutMs)
{
    struct pollfd pfd {fd, events, 0};
    for (;;) {
        int r = ::poll(&pfd, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        // A hang-up or error reported without the requested event counts as not ready, so callers
        // give up instead of looping on a dead socket.
        return r > 0 && (pfd.revents & events);
    }
}

// Loops because send may take only part of the bytes. An empty string succeeds with nothing sent;
// that is the case of a reply frameMessage could not frame, and the client then just sees the
// connection close.
bool writeAll(int fd, const std::string& bytes, int timeoutMs)
{
    size_t done = 0;
    while (done < bytes.size()) {
        if (!waitFor(fd, POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; without it SIGPIPE
        // would by default end the process.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool readExactly(int fd, char* out, size_t count, int timeoutMs)
{
    size_t done = 0;
    while (done < count) {
        if (!waitFor(fd, POLLIN, timeoutMs))
            return false;
        ssize_t n = ::recv(fd, out + done, count - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero means the peer closed its end before count bytes came, so the message is short.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// One framed message; false for a short, oversized or malformed one.
bool readMessage(int fd, std::string& name, Value& body, int timeoutMs)
{
    unsigned char header[4];
    if (!readExactly(fd, reinterpret_cast<char*>(header), 4, timeoutMs))
        return false;
    // Big-endian: header bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300.
    uint32_t length = uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
    // Tested before the buffer is allocated, so a header cannot ask for more than kMaxMessageBytes
    // of memory.
    if (length == 0 || length > LocalConnectionServer::kMaxMessageBytes)
        return false;
    std::string bytes(length, '\0');
    if (!readExactly(fd, bytes.data(), length, timeoutMs))
        return false;
    return LocalConnection::parseMessage(bytes, name, body);
}

// Returns a connected descriptor that the caller must close, or -1 with the error filled in.
int connectTo(const std::string& path, Error* error)
{
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The >= keeps room for the terminating NUL that the copy below includes. With Linux's
    // 108-byte sun_path the longest path is 107 bytes.
    if (path.size() >= sizeof address.sun_path) {
        setError(error, Error::fromErrno(ENAMETOOLONG, "Socket path too long: " + path));
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setError(error, Error::fromLastErrno("Cannot make a socket"));
        return -1;
    }
    if (::connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0) {
        // Built before the close, which may overwrite errno.
        setError(error, Error::fromLastErrno("Cannot connect to " + path));
        ::close(fd);
        return -1;
    }
    return fd;
}

// A notification request's body, posted on the distributed centre as the
// peer's; one without a name is dropped.
void postNotificationFromPeer(const Dict& d, const PeerCredentials& peer)
{
    auto n = d.find("name");
    if (n == d.end() || !n->second.isString() || n->second.stringValue().empty())
        return;
    auto o = d.find("object");
    auto u = d.find("userInfo");
    auto immediate = d.find("deliverImmediately");
    // Stays unset when the object is absent or not text, so a missing object is not confused with
    // an empty one.
    std::optional<std::string> object;
    if (o != d.end() && o->second.isString())
        object = o->second.stringValue();
    DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
        n->second.stringValue(), object, u != d.end() && u->second.isDict() ? u->second.dictValue() : Dict(), peer,
        immediate != d.end() && immediate->second.isNumber() && immediate->second.toBool());
}

} // namespace

// --- Messages -------------------------------------------------------------------------------

bool LocalConnection::parseMessage(std::string_view bytes, std::string& name, Value& body)
{
    Value message;
    if (!json::read(bytes, message) || !message.isDict())
        return false;
    const Dict& dict = message.dictValue();
    auto n = dict.find("name");
    auto b = dict.find("body");
    // The body must be present but may be of any type; checking its shape is left to whoever
    // handles the request. The outputs are written only after all checks pass.
    if (n == dict.end() || !n->second.isString() || n->second.stringValue().empty() || b == dict.end())
        return false;
    name = n->second.stringValue();
    body = b->second;
    return true;
}

// Returns an empty string when the JSON cannot be written or exceeds the limit that readMessage
// enforces at the other end. A valid frame is never empty, so callers can test for that.
std::string LocalConnection::frameMessage(const std::string& name, const Value& body)
{
    Dict message;
    message["name"] = Value(name);
    message["body"] = body;
    std::string text;
    if (!json::write(Value(std::move(message)), text, nullptr, json::WriteOptions{false}) ||
        text.size() > LocalConnectionServer::kMaxMessageBytes)
        return {};
    const uint32_t length = uint32_t(text.size());
    // Each char keeps the low byte of its shift, most significant first: 300 becomes 0, 0, 1, 44.
    // The braces make a string of exactly four chars, zero bytes included.
    std::string framed = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return framed + text;
}

// --- Server ------------------------------------------------------------------------------------

struct LocalConnectionServer::State {
    // -1 means not listening; listen() and invalidate() both decide by it.
    int listenFd = -1;
    // An eventfd that invalidate() writes to, waking the accept thread from its endless poll.
    int stopFd = -1;
    std::thread thread;
    // Atomic because the accept thread counts while refusedCount() may read from another thread.
    std::atomic<size_t> refused{0};
    std::vector<std::string> allowed;
    Handler handler;
    std::string name;
    // Cleared when the server goes, so answers queued on the main loop
    // after that give up.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    // Takes over fd and closes it on each of its return paths.
    void serve(int fd);
};

void LocalConnectionServer::State::serve(int fd)
{
    PeerCredentials peer;
    std::string reason;
    // Comes before any byte is read, so a refused peer's data never reaches the parser.
    if (!peerOf(fd, peer) || !acceptsPeer(peer, allowed, &reason)) {
        ++refused;
        Log::write(LogSeverity::Warning, "LocalConnection",
                   "refused a connection to " + name + " from pid " + std::to_string(peer.pid) + ": " + reason);
        ::close(fd);
        return;
    }
    std::string requestName;
    Value body;
    if (!readMessage(fd, requestName, body, kIoTimeoutMs)) {
        Log::write(LogSeverity::Warning, "LocalConnection", "a malformed request to " + name + " was dropped");
        ::close(fd);
        return;
    }
    if (requestName == kLocalConnectionNotification) {
        // Captures copies, since serve() does not wait for this block and its locals may be gone
        // when it runs. The shared flag outlives State in the same way.
        RunLoop::main().async([body, peer, alive = alive] {
            if (alive->load() && body.isDict())
                postNotificationFromPeer(body.dictValue(), peer);
        });
        // Says that the request was read, not that it was posted: a body that is not a dictionary
        // is acknowledged too.
        writeAll(fd, LocalConnection::frameMessage("reply", Value(true)), kIoTimeoutMs);
        ::close(fd);
        return;
    }
    // Shared with the queued block, which may run after the wait below has timed out and serve()
    // has returned; it still needs a live promise to set.
    auto reply = std::make_shared<std::promise<Value>>();
    auto answer = reply->get_future();
    RunLoop::main().async([reply, requestName, body, peer, handler = handler, alive = alive] {
        if (!alive->load()) {
            // Setting a default value releases a thread that is still waiting on the future, which
            // would otherwise sit out the time-out.
            reply->set_value(Value());
            return;
        }
        reply->set_value(handler ? handler(requestName, body, peer) : Value());
    });
    // On time-out the connection closes with no reply, and the client reports a failure. The
    // queued block may still run the handler later.
    if (answer.wait_for(std::chrono::milliseconds(kIoTimeoutMs)) == std::future_status::ready)
        writeAll(fd, LocalConnection::frameMessage("reply", answer.get()), kIoTimeoutMs);
    ::close(fd);
}

LocalConnectionServer::LocalConnectionServer() : state_(std::make_shared<State>()) {}

LocalConnectionServer::~LocalConnectionServer()
{
    invalidate();
}

// The name becomes part of a file name, so '/' must stay out: "org.demo-1" passes, "a/b" does not.
bool LocalConnectionServer::isValidName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
        return false;
    // The unsigned char parameter matters: isalnum is undefined for negative values, which plain
    // char can hold for bytes above 127.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

std::string LocalConnectionServer::selfExecutable()
{
    return executableOf(::getpid());
}

std::string LocalConnectionServer::runtimeFolder(Error* error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative or unset XDG_RUNTIME_DIR is ignored in favour of the data folder.
    std::string folder = runtime && runtime[0] == '/' ? std::string(runtime) : FileManager::dataDirectory() + "/sockets";
    // mkdir makes just the last path component. A folder that already exists is no error here; the
    // checks below decide whether it will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        setError(error, Error::fromLastErrno("Cannot make " + folder));
        return {};
    }
    // Only a folder of this user that no one else may enter keeps others'
    // sockets and links out.
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails the directory test even if it points
    // to a suitable folder. The mask demands no group or other bits: 0700 passes, while 0750
    // leaves 0050 and is refused.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0077) != 0) {
        setError(error, Error::fromErrno(EACCES, "Not a private folder of this user: " + folder));
        return {};
    }
    return folder;
}

bool LocalConnectionServer::acceptsPeer(const PeerCredentials& peer, const std::vector<std::string>& allowed,
                                        std::string* reason)
{
    auto refuse = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    if (peer.uid != ::getuid())
        return refuse("it runs as user " + std::to_string(peer.uid));
    // Must precede the list check: if this process could not read its own path either, two empty
    // strings would match.
    if (peer.executable.empty())
        return refuse("its executable cannot be read");
    const std::vector<std::string> self = {selfExecutable()};
    // Binds by reference to one of two named vectors, so self has to live as long as list.
    const auto& list = allowed.empty() ? self : allowed;
    if (std::find(list.begin(), list.end(), peer.executable) == list.end())
        return refuse("its executable " + peer.executable + " is not allowed");
    return true;
}

bool LocalConnectionServer::listen(const std::string& name, Error* error, const std::string& folderGiven)
{
    if (state_->listenFd >= 0) {
        setError(error, Error::fromErrno(EBUSY, "Already listening"));
        return false;
    }
    if (!isValidName(name)) {
        setError(error, Error::fromErrno(EINVAL, "Not a connection name: " + name));
        return false;
    }
    std::string folder = folderGiven.empty() ? runtimeFolder(error) : folderGiven;
    if (folder.empty())
        return false;
    std::string path = folder + "/" + name + ".sock";
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        setError(error, Error::fromErrno(ENAMETOOLONG, "Socket path too long: " + path));
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // A socket left by a process that died is replaced; anything else stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        // A connection that succeeds proves a running server owns the path. Failure is the
        // expected result for a leftover socket, so no error is collected.
        int probe = S_ISSOCK(st.st_mode) ? connectTo(path, nullptr) : -1;
        if (!S_ISSOCK(st.st_mode) || probe >= 0) {
            if (probe >= 0)
                ::close(probe);
            setError(error, Error::fromErrno(EADDRINUSE, "Already published: " + path));
            return false;
        }
        ::unlink(path.c_str());
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The mode is set between bind and listen: until listen() runs, connecting is refused, so no
    // client gets in under the default mode.
    if (fd < 0 || ::bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        setError(error, Error::fromLastErrno("Cannot publish " + path));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    state_->listenFd = fd;
    state_->stopFd = ::eventfd(0, EFD_CLOEXEC);
    // Copied so that the thread can read them without a lock; calling the setters later does not
    // change a running server.
    state_->allowed = allowed_;
    state_->handler = handler_;
    state_->name = name;
    path_ = path;
    // The thread holds its own reference to State, so it does not depend on the server object's
    // members.
    state_->thread = std::thread([state = state_] {
        for (;;) {
            struct pollfd fds[2] = {{state->stopFd, POLLIN, 0}, {state->listenFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Tested before the listening socket, so once a stop is signalled a client waiting in
            // the queue is not served.
            if (fds[0].revents)
                return;
            int client = ::accept4(state->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // Runs on this same thread, so further clients wait in the listen backlog until it
            // returns.
            if (client >= 0)
                state->serve(client);
        }
    });
    return true;
}

void LocalConnectionServer::invalidate()
{
    // Makes a second call do nothing, as when the destructor follows an explicit invalidate().
    if (state_->listenFd < 0)
        return;
    // Cleared before the join, so blocks already queued on the main loop neither call the handler
    // nor post once the owner is going away.
    state_->alive->store(false);
    // An eventfd takes exactly an 8-byte integer. The descriptors are closed only after the join,
    // because the thread polls them until then and a closed number could be reused for something
    // else.
    uint64_t one = 1;
    (void)!::write(state_->stopFd, &one, sizeof one);
    // A request waiting for its answer gives up after its time-out; the
    // main loop cannot answer while it waits here.
    if (state_->thread.joinable())
        state_->thread.join();
    ::close(state_->listenFd);
    ::close(state_->stopFd);
    state_->listenFd = -1;
    state_->stopFd = -1;
    ::unlink(path_.c_str());
    path_.clear();
}

size_t LocalConnectionServer::refusedCount() const
{
    return state_->refused.load();
}

// --- Client -------------------------------------------------------------------------------------

bool LocalConnection::sendRequest(const std::string& name, const std::string& requestName, const Value& body,
                                  Value* reply, Error* error, double timeout, const std::string& folderGiven)
{
    if (!LocalConnectionServer::isValidName(name)) {
        setError(error, Error::fromErrno(EINVAL, "Not a connection name: " + name));
        return false;
    }
    // Framed before connecting, so an oversized request fails without touching the server. An
    // empty request name is refused here because parseMessage would reject it at the other end.
    std::string framed = frameMessage(requestName, body);
    if (framed.empty() || requestName.empty()) {
        setError(error, Error::fromErrno(EMSGSIZE, "The request cannot be sent"));
        return false;
    }
    std::string folder = folderGiven.empty() ? LocalConnectionServer::runtimeFolder(error) : folderGiven;
    if (folder.empty())
        return false;
    int fd = connectTo(folder + "/" + name + ".sock", error);
    if (fd < 0)
        return false;
    PeerCredentials peer;
    // Checked before the request is written, so its content does not go to a server run by another
    // user.
    if (!peerOf(fd, peer) || peer.uid != ::getuid()) {
        ::close(fd);
        Log::write(LogSeverity::Warning, "LocalConnection", "the server of " + name + " runs as another user");
        setError(error, Error::fromErrno(EPERM, "The server of " + name + " runs as another user"));
        return false;
    }
    // Seconds to milliseconds, fractions cut: 0.25 gives 250. The value applies to each wait on
    // the socket, and poll takes a negative one as no limit.
    const int timeoutMs = int(timeout * 1000);
    std::string replyName;
    Value answer;
    bool ok = writeAll(fd, framed, timeoutMs) && readMessage(fd, replyName, answer, timeoutMs) && replyName == "reply";
    ::close(fd);
    if (!ok) {
        // A refusal, a dropped request and a handler that took too long all look alike here, since
        // the server closes without a reply; its log tells the first two apart.
        setError(error, Error::fromErrno(ECONNABORTED, "No reply from " + name));
        return false;
    }
    if (reply)
        *reply = std::move(answer);
    return true;
}

// Packs the arguments under the keys that postNotificationFromPeer reads. True means that the
// server acknowledged the request, which it does before the notification is posted.
bool LocalConnection::postNotification(const std::string& serverName, const std::string& notificationName,
                                       std::optional<std::string> object, const Dict& userInfo, Error* error,
                                       const std::string& folder, bool deliverImmediately, double timeout)
{
    Dict body;
    body["name"] = Value(notificationName);
    // Leaving the key out is how "no object" travels; the receiver then posts with an unset
    // object.
    if (object)
        body["object"] = Value(*object);
    body["userInfo"] = Value(userInfo);
    if (deliverImmediately)
        body["deliverImmediately"] = Value(true);
    return sendRequest(serverName, kLocalConnectionNotification, Value(std::move(body)), nullptr, error, timeout,
                       folder);
}

} // namespace ns
