#pragma once
// ns::URLTransport: the part of the URL loading system that talks to the
// network, behind which the loading objects (ns::URLDownload) sit.
//
// shared() is the process's transport, chosen at start-up; by default (and
// after resetForTesting) a fresh ns::SimulatedURLTransport with nothing
// scripted, so every request fails as an unknown host: this layer ships no
// network client of its own.
//
// A transport reports to its client on the main run loop, never from inside
// start(), in this order: any number of challenges (each answered through
// the task before the transfer goes on), one response, data chunks, then
// exactly one completion (success or error). After cancel() the client hears
// nothing more. A running task holds its client.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/URLCredential.h"
#include "ns/URLRequest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {

class URLAuthenticationChallenge;

class URLTransportClient {
public:
    virtual ~URLTransportClient() = default;
    virtual void transportDidReceiveChallenge(const URLProtectionSpace& space, int previousFailureCount) = 0;
    virtual void transportDidReceiveResponse(const URLResponse& response) = 0;
    virtual void transportDidReceiveData(const std::string& bytes) = 0;
    // error is empty on success.
    virtual void transportDidComplete(const std::optional<Error>& error) = 0;
};

class URLTransportTask : public Object {
public:
    // Stops the transfer; the client is told nothing more.
    virtual void cancel() = 0;
    // The answer to the last challenge: a credential, or none to continue
    // without one. (A cancelled challenge is cancel().)
    virtual void answerChallenge(const std::optional<URLCredential>& credential) = 0;
};

class URLTransport : public Object {
public:
    static URLTransport& shared();
    static Ref<URLTransport> sharedRef();
    static void setShared(Ref<URLTransport> transport);
    // A fresh simulated transport.
    static void resetForTesting();

    // The client is held (strongly) until the task completes or is cancelled.
    virtual Ref<URLTransportTask> start(const URLRequest& request, Ref<URLTransportClient> client) = 0;
};

} // namespace ns
