#pragma once
// ns::URLDownload: loads a request straight into a file.
//
// Created with start(request, delegate), it loads through the shared
// transport (ns::URLTransport) and talks to its delegate on the main run
// loop, never from inside start(), in this order:
//   downloadDidBegin
//   downloadDidReceiveAuthenticationChallenge (zero or more; the delegate
//     answers through the challenge, at once or later)
//   downloadDidReceiveResponse
//   downloadDecideDestinationWithSuggestedFilename: the delegate calls
//     setDestination() here; without a destination the download fails
//     with kURLErrorCannotCreateFile
//   downloadDidCreateDestination, then downloadDidReceiveDataOfLength per chunk
//   downloadDidFinish, or downloadDidFailWithError once.
// cancel() stops it silently. The bytes go to a temporary file beside the
// destination that is renamed into place only when the transfer completed
// (ns::DownloadStorage), so a failed or cancelled download never leaves a
// file that looks complete. A write error (a full disk, a refused folder)
// fails the download with the POSIX error and stops the transfer.
//
// Complete means whole: a body shorter than its Content-Length fails with
// kURLErrorNetworkConnectionLost, one longer with kURLErrorBadServerResponse,
// and a body whose SHA-256 is not the expected one (setExpectedSHA256) with
// kURLErrorCannotDecodeContentData; none of them is put in place. A file
// put in place carries its origin mark (ns::FileOrigin): the response's
// URL and the request's referrer.
//
// A running download keeps itself alive until it ends; its delegate is held
// weakly. Main thread only.

#include "ns/Delegate.h"
#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/URLRequest.h"
#include "ns/URLTransport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ns {

class DownloadFile;
class SHA256;
class URLAuthenticationChallenge;
class URLDownload;

class URLDownloadDelegate {
public:
    virtual ~URLDownloadDelegate() = default;
    virtual void downloadDidBegin(URLDownload*) {}
    // The default answer continues without a credential.
    virtual void downloadDidReceiveAuthenticationChallenge(URLDownload*, const Ref<URLAuthenticationChallenge>& challenge);
    virtual void downloadDidReceiveResponse(URLDownload*, const URLResponse&) {}
    virtual void downloadDecideDestinationWithSuggestedFilename(URLDownload*, const std::string&) {}
    virtual void downloadDidCreateDestination(URLDownload*, const std::string&) {}
    virtual void downloadDidReceiveDataOfLength(URLDownload*, uint64_t) {}
    virtual void downloadDidFinish(URLDownload*) {}
    virtual void downloadDidFailWithError(URLDownload*, const Error&) {}
};

class URLDownload : public Object, public URLTransportClient {
public:
    enum class State { Pending, Running, Finished, Failed, Cancelled };

    // Starts loading request; the first delegate call comes on a later pass.
    static Ref<URLDownload> start(const URLRequest& request, URLDownloadDelegate* delegate);

    // Stops the download, removes its partial file and tells the delegate
    // nothing more. Nothing once it has ended.
    void cancel();
    // Cancels every download of the process that has not ended (a running
    // download keeps itself alive, so a reset of the process must end it).
    static void cancelAll();

    // The file to write, decided while the delegate is asked for it. Without
    // allowOverwrite an existing file at path makes the download fail when
    // it would be put in place (EEXIST); it is never replaced. Ignored once
    // data has arrived.
    void setDestination(const std::string& path, bool allowOverwrite);

    // Reserves a destination in folder for the suggested name made safe
    // (safeFilename): the name itself, else "name (2).ext", "name (3).ext"
    // ..., each claimed only when no file has it (exclusive creation), so two
    // downloads never race for one name. The empty reserved file is replaced
    // by the download, or removed when it fails or is cancelled. False (with
    // the error) when the folder cannot take a file.
    bool reserveDestinationInFolder(const std::string& folder, const std::string& suggestedFilename,
                                    Error* error = nullptr);

    // The body's SHA-256 as 64 hexadecimal digits (any case); false, and
    // nothing expected, for anything else. Ignored once data has arrived.
    bool setExpectedSHA256(const std::string& hex);

    // The full path for a suggested file name inside folder, or nullopt (with
    // EINVAL) when the name would leave the folder or name no file: empty,
    // "." or "..", or containing '/' or a NUL. The folder itself is taken as
    // given (no trailing slash needed).
    static std::optional<std::string> pathInFolder(const std::string& folder, const std::string& suggestedFilename,
                                                   Error* error = nullptr);

    // Queries.
    const URLRequest& request() const { return request_; }
    State state() const { return state_; }
    const std::string& destination() const { return destination_; }
    uint64_t receivedLength() const { return received_; }

    // URLTransportClient (the transport calls these on the main run loop).
    void transportDidReceiveChallenge(const URLProtectionSpace& space, int previousFailureCount) override;
    void transportDidReceiveResponse(const URLResponse& response) override;
    void transportDidReceiveData(const std::string& bytes) override;
    void transportDidComplete(const std::optional<Error>& error) override;

    URLDownload(URLRequest request, URLDownloadDelegate* delegate);
    ~URLDownload() override;

private:
    // Marks the file with where it came from (ns::FileOrigin).
    bool markOrigin(const std::string& path) const;
    void begin();
    void fail(const Error& error);
    void releaseTask();
    void removeReservation();
    // Why the received body is not the whole one, or nullopt.
    std::optional<Error> incompleteBody() const;

    URLRequest request_;
    WeakDelegate<URLDownloadDelegate> delegate_;
    Ref<URLTransportTask> task_;
    Ref<URLDownload> keepAlive_;
    std::unique_ptr<DownloadFile> file_;
    std::string destination_;
    std::string originURL_;  // the response's URL
    bool allowOverwrite_ = false;
    bool destinationOpen_ = false;
    State state_ = State::Pending;
    uint64_t received_ = 0;
    int64_t expectedLength_ = -1;
    bool reserved_ = false;
    std::string expectedDigest_;  // lower-case hex; empty: none expected
    std::shared_ptr<SHA256> digest_;  // the running hash while one is expected
};

} // namespace ns
