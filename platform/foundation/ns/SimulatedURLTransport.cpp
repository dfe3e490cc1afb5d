/*
 * Plays a scripted answer to each request through delayed performs, without a connection. start()
 * copies the script for the URL, logs an exchange and creates a task, which goes from an optional
 * proxy challenge to the response, then chunk by chunk to completion, each step scheduling the
 * next. client_ doubles as the sign that a transfer is live: finish() resets it, and steps check
 * it after calling out. The transport's mutex covers routes, exchanges and the active count, and
 * is not held while the client is called.
 */
#include "ns/SimulatedURLTransport.h"

#include "ns/Perform.h"

#include <algorithm>

namespace ns {

SimulatedResponse SimulatedResponse::withBody(const std::string& body, size_t chunkSize)
{
    SimulatedResponse response;
    response.headers["Content-Length"] = std::to_string(body.size());
    // A chunk size of 0 would keep the loop from advancing, so it is raised to 1. A body of 2500
    // bytes in chunks of 1024 gives 1024, 1024 and 452; an empty body gives no chunks and a
    // Content-Length of 0.
    chunkSize = std::max<size_t>(chunkSize, 1);
    for (size_t at = 0; at < body.size(); at += chunkSize)
        response.chunks.push_back(body.substr(at, chunkSize));
    return response;
}

// One transfer: a small state machine advanced by delayed performs keyed on
// the task, so cancel() stops it by cancelling them.
class SimulatedURLTransport::Task : public URLTransportTask {
public:
    Task(SimulatedURLTransport& owner, size_t index, URLRequest request, std::optional<SimulatedResponse> script,
         Ref<URLTransportClient> client)
        : owner_(owner.weak_from_this()), index_(index), request_(std::move(request)), script_(std::move(script)),
          client_(std::move(client))
    {
    }

    void begin()
    {
        // Even an unknown host fails through a scheduled step, which a request time-out below 0.05
        // seconds turns into a time-out.
        if (!script_) {
            schedule(0.05, [this] { complete(urlError(kURLErrorCannotFindHost, "A server with the specified hostname could not be found.")); });
            return;
        }
        if (script_->proxy) {
            schedule(script_->delay, [this] { challenge(); });
            return;
        }
        schedule(script_->delay, [this] { respond(); });
    }

    void cancel() override
    {
        // A finished transfer has no client, so a late or repeated cancel does not lower the
        // active count again. The client gets no completion call for a cancelled transfer.
        if (!client_)
            return;
        ns::cancelPerforms(this);
        record([](SimulatedExchange& exchange) { exchange.cancelled = true; });
        finish();
    }

    void answerChallenge(const std::optional<URLCredential>& credential) override
    {
        // Each challenge takes one answer; one that comes unasked or after the end is dropped and
        // not recorded.
        if (!client_ || !awaitingAnswer_)
            return;
        awaitingAnswer_ = false;
        record([&](SimulatedExchange& exchange) { exchange.challengeAnswers.push_back(credential); });
        if (!credential) {
            schedule(script_->delay, [this] {
                complete(urlError(kURLErrorUserAuthenticationRequired, "Proxy authentication required."));
            });
            return;
        }
        const auto& proxy = *script_->proxy;
        if (credential->user != proxy.user || credential->password != proxy.password) {
            // The count goes out with the next challenge: the first reports 0 failures, the one
            // after a wrong credential 1.
            ++failures_;
            schedule(script_->delay, [this] { challenge(); });
            return;
        }
        schedule(script_->delay, [this] { respond(); });
    }

private:
    void challenge()
    {
        // Raised before the client is called, so that it may answer from within the callback.
        awaitingAnswer_ = true;
        if (auto client = client_)
            client->transportDidReceiveChallenge(script_->proxy->space, failures_);
    }

    void respond()
    {
        URLResponse response;
        response.url = request_.url;
        response.statusCode = script_->statusCode;
        response.headers = script_->headers;
        // The local reference keeps the client alive through the call, because a cancel() made
        // inside it resets client_. The test afterwards then stops the transfer.
        auto client = client_;
        client->transportDidReceiveResponse(response);
        if (client_)
            next();
    }

    void next()
    {
        const auto& script = *script_;
        // Tested before the end of the body, so a stop after 0 chunks comes right after the
        // response. A stop count above the number of chunks is not reached, and the transfer
        // completes normally.
        if (script.stopAfterChunks && sent_ >= *script.stopAfterChunks) {
            if (script.failure) {
                Error failure = *script.failure;
                schedule(script.delay, [this, failure] { complete(failure); });
            }
            else
                timeOut(request_.timeoutInterval);
            return;
        }
        // Completion takes a delay of its own: without a proxy, three chunks at a delay of 0.1
        // give the response at 0.1, data at 0.2, 0.3 and 0.4, and the end at 0.5.
        if (sent_ >= script.chunks.size()) {
            schedule(script.delay, [this] { complete(std::nullopt); });
            return;
        }
        schedule(script.delay, [this] { send(); });
    }

    void send()
    {
        auto client = client_;
        client->transportDidReceiveData(script_->chunks[sent_++]);
        if (client_)
            next();
    }

    void complete(const std::optional<Error>& error)
    {
        auto client = client_;
        // The transfer is closed before the client hears of it, so the active count has already
        // dropped and a cancel() from the callback does nothing.
        finish();
        client->transportDidComplete(error);
    }

    double timeout() const { return request_.timeoutInterval > 0 ? request_.timeoutInterval : 60; }

    // Runs step after delay, unless the delay is longer than the request's
    // time-out: then the transfer times out first.
    void schedule(double delay, std::function<void()> step)
    {
        // The limit applies to each step, not to the whole transfer. With a time-out of 2, a delay
        // of 5 ends the transfer at 2 seconds and the step is dropped, while a delay of exactly 2
        // still runs.
        if (delay > timeout()) {
            timeOut(timeout());
            return;
        }
        ns::perform(this, "step", delay, std::move(step), {}, RunLoopMode::Common);
    }

    void timeOut(double after)
    {
        // A stalled request passes its raw interval, so 0 or less falls back to the 60 seconds of
        // timeout().
        ns::perform(this, "timeout", after > 0 ? after : timeout(),
                [this] { complete(urlError(kURLErrorTimedOut, "The request timed out.")); }, {}, RunLoopMode::Common);
    }

    void record(const std::function<void(SimulatedExchange&)>& change)
    {
        auto owner = std::static_pointer_cast<SimulatedURLTransport>(owner_.lock());
        if (!owner)
            return;
        std::lock_guard lock(owner->mutex_);
        if (index_ < owner->exchanges_.size())
            change(owner->exchanges_[index_]);
    }

    void finish()
    {
        client_.reset();
        ns::cancelPerforms(this);
        if (auto owner = std::static_pointer_cast<SimulatedURLTransport>(owner_.lock())) {
            std::lock_guard lock(owner->mutex_);
            if (owner->active_ > 0)
                --owner->active_;
        }
    }

    // Weak, so a transfer does not keep its transport alive; once that is gone, record() and
    // finish() skip the bookkeeping.
    Weak<Object> owner_;
    // Stays valid because exchanges_ only grows.
    size_t index_;
    URLRequest request_;
    std::optional<SimulatedResponse> script_;
    Ref<URLTransportClient> client_;
    size_t sent_ = 0;
    int failures_ = 0;
    bool awaitingAnswer_ = false;
};

void SimulatedURLTransport::route(const std::string& url, SimulatedResponse response)
{
    std::lock_guard lock(mutex_);
    routes_[url] = std::move(response);
}

std::vector<SimulatedExchange> SimulatedURLTransport::exchanges() const
{
    std::lock_guard lock(mutex_);
    return exchanges_;
}

size_t SimulatedURLTransport::activeTaskCount() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

Ref<URLTransportTask> SimulatedURLTransport::start(const URLRequest& request, Ref<URLTransportClient> client)
{
    std::optional<SimulatedResponse> script;
    size_t index = 0;
    {
        // The slot number is read and the exchange appended under one lock, so concurrent starts
        // get different slots. The script is a copy, so a later route() affects only later
        // requests.
        std::lock_guard lock(mutex_);
        if (auto it = routes_.find(request.url); it != routes_.end())
            script = it->second;
        index = exchanges_.size();
        exchanges_.push_back({request, {}, false});
        ++active_;
    }
    auto task = make<Task>(*this, index, request, std::move(script), std::move(client));
    task->begin();
    return task;
}

} // namespace ns
