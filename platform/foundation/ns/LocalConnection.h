#pragma once
// Local connections between processes of this user: what stands in for the
// design's distributed objects (a published object that another program
// calls) and for distributed notifications that come from other processes.
//
// A LocalConnectionServer publishes a name as a Unix-domain socket in the
// user's private runtime folder ($XDG_RUNTIME_DIR, else the data folder's
// "sockets", made 0700), the socket itself 0600. Each connection carries one
// request and its reply: a 4-byte big-endian length, then a JSON object
// {"name": text, "body": value}; at most kMaxMessageBytes.
//
// Both ends check who is on the other end through the kernel (SO_PEERCRED):
// the peer must run as this user, and the server also requires the peer's
// executable (/proc/<pid>/exe) to be one it allows (by default its own).
// A refused peer is logged and gets no answer. Requests are answered on the
// main run loop by the server's handler; a request named "notification"
// ({"name", "object", "userInfo", "deliverImmediately"} in its body) is
// acknowledged at once and posted on the distributed centre as coming from
// the peer, with its credentials (two processes posting to each other at
// the same moment must not wait on each other's main loop).
//
// acceptsPeer() is the check itself, so tests can fill the credentials.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/PeerCredentials.h"
#include "ns/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// The request name that turns into a distributed notification.
inline constexpr const char* kLocalConnectionNotification = "notification";

class LocalConnectionServer : public Object {
public:
    static constexpr size_t kMaxMessageBytes = 1024 * 1024;
    // Answers a request (on the main run loop); the reply goes back.
    using Handler = std::function<Value(const std::string& name, const Value& body, const PeerCredentials& peer)>;

    LocalConnectionServer();
    ~LocalConnectionServer() override;

    // Executables allowed to connect (resolved paths); empty: this one.
    void setAllowedExecutables(std::vector<std::string> paths) { allowed_ = std::move(paths); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Publishes the name (letters, digits, '.', '-', '_'; 1 to 64 of them)
    // in folder (empty: the user's runtime folder). False with the reason.
    bool listen(const std::string& name, Error* error = nullptr, const std::string& folder = {});
    void invalidate();
    const std::string& socketPath() const { return path_; }
    // Peers refused so far (each was also logged).
    size_t refusedCount() const;

    // The check: true when peer may talk to a server of this user that
    // allows `allowed` (empty: only selfExecutable); false with the reason.
    static bool acceptsPeer(const PeerCredentials& peer, const std::vector<std::string>& allowed,
                            std::string* reason = nullptr);
    // The folder names are published in; created 0700 when missing.
    static std::string runtimeFolder(Error* error = nullptr);
    static bool isValidName(const std::string& name);
    static std::string selfExecutable();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::vector<std::string> allowed_;
    Handler handler_;
    std::string path_;
};

class LocalConnection {
public:
    // Sends one request to the server published as name (in folder; empty:
    // the runtime folder) and waits up to timeout seconds for its reply.
    // The server must run as this user. False with the reason.
    static bool sendRequest(const std::string& name, const std::string& requestName, const Value& body, Value* reply,
                            Error* error = nullptr, double timeout = 5, const std::string& folder = {});
    // Posts a distributed notification to the server's process.
    static bool postNotification(const std::string& serverName, const std::string& notificationName,
                                 std::optional<std::string> object, const Dict& userInfo, Error* error = nullptr,
                                 const std::string& folder = {}, bool deliverImmediately = false,
                                 double timeout = 5);

    // Message framing, shared by both ends and the fuzz target: parses one
    // message's JSON (after its length); false for anything but an object
    // with a text "name" and a "body".
    static bool parseMessage(std::string_view bytes, std::string& name, Value& body);
    static std::string frameMessage(const std::string& name, const Value& body);
};

} // namespace ns
