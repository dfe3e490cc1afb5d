#pragma once
// ns::SimulatedURLTransport: a transport that never touches the network.
// Tests script, per URL, what the far end does: an optional proxy challenge,
// the status and headers, the body in chunks with a delay before each step,
// and a failure or a stall part-way. Everything happens on the main run
// loop's clock, so virtual time drives it deterministically.
//
// A stall (no further step) or a step slower than the request's
// timeoutInterval ends the transfer with kURLErrorTimedOut once that much
// time has passed without progress. A URL with no script fails with
// kURLErrorCannotFindHost. A proxy challenge is repeated, with a higher
// failure count, after a wrong credential; continuing without a credential
// fails with kURLErrorUserAuthenticationRequired.

#include "ns/URLTransport.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ns {

struct SimulatedResponse {
    int statusCode = 200;
    std::map<std::string, std::string> headers;
    std::vector<std::string> chunks;
    double delay = 0.1;  // before the response and before each chunk

    // The far end stops after this many chunks: with a failure when one is
    // given, else it goes silent (a stall).
    std::optional<size_t> stopAfterChunks;
    std::optional<Error> failure;

    // A proxy that asks for this credential before anything else.
    struct Proxy {
        URLProtectionSpace space;
        std::string user;
        std::string password;
    };
    std::optional<Proxy> proxy;

    // A 200 response with Content-Length whose body arrives in chunks of at
    // most chunkSize bytes.
    static SimulatedResponse withBody(const std::string& body, size_t chunkSize = 1024);
};

// A request as the transport saw it, and the credentials it was answered with.
struct SimulatedExchange {
    URLRequest request;
    std::vector<std::optional<URLCredential>> challengeAnswers;
    bool cancelled = false;
};

class SimulatedURLTransport : public URLTransport {
public:
    // Scripts the answer for requests to exactly this URL (replacing any).
    void route(const std::string& url, SimulatedResponse response);
    // Requests seen, oldest first.
    std::vector<SimulatedExchange> exchanges() const;
    // Tasks started and not yet completed or cancelled.
    size_t activeTaskCount() const;

    Ref<URLTransportTask> start(const URLRequest& request, Ref<URLTransportClient> client) override;

private:
    class Task;
    friend class Task;

    mutable std::mutex mutex_;
    std::map<std::string, SimulatedResponse> routes_;
    std::vector<SimulatedExchange> exchanges_;
    size_t active_ = 0;
};

} // namespace ns
