#pragma once
// KLIMScreenShotMgr: the chat screenshot manager, owned by the UI manager
// (its screenShotMgr, also the main window manager's screenshotMgr). It
// starts the screenshot application for a capture, hears its one answer,
// and hands the picture to the chats manager for the session that asked;
// when the application cannot be started the caller uses the system's
// capture tool instead. Main thread only.
//
// Each capture is its own request: the application gets one end of a new
// socket pair as its descriptor 3 and a fresh token on its command line
// (KLScreenshotChannel). An answer counts only when it comes on that
// request's channel, from that very process (its pid and uid, as the kernel
// reports them for every read), with that token; then the request is
// closed, so a late, second or foreign answer reaches nobody. A request
// that ends any other way (the application gone without an answer, a bad,
// foreign or undecodable answer) ends as a failure for its session, whose
// window comes back.
//
// Screenshot items handed on are dictionaries: {"itemId": session id,
// "itemState": 1 failed | 2 received, "image": the picture (state 2)}.

#include "ns/Object.h"
#include "ns/Value.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ns {
class Image;
}

class KLIMScreenShotMgr : public ns::Object {
public:
    static constexpr int64_t kItemStateNone = 0;
    static constexpr int64_t kItemStateFailed = 1;
    static constexpr int64_t kItemStateReceived = 2;
    // The application: <private frameworks>/KLScreenshot.app/KLScreenshot.
    static constexpr const char* kAppBundleName = "KLScreenshot.app";
    static constexpr const char* kAppExecutableName = "KLScreenshot";

    KLIMScreenShotMgr();
    ~KLIMScreenShotMgr() override;

    // YES when handled: started, or refused with the permission alert. NO
    // when the application could not be started (use the system tool).
    bool startCaptureWithIdentifier(const std::string& sessionId);
    // The same for the global hotkey: no session waits for an answer.
    bool startCaptureFromHotkey();
    // The system tool, its picture left on the clipboard; not waited for.
    void screenshotWithSystemApp();
    // YES when screen recording is allowed; else the alert, and NO.
    bool checkScreenRecordingPermissions();
    // Where the application's executable is; empty when no file is there.
    static std::string screenshotAppPath();

    // An answer of the request with that token (already checked to come
    // from its process): the picture bytes, or a failure.
    void captureDidSucceed(const std::string& token, std::string_view data);
    void captureFailed(const std::string& token);
    // Hands the picture to the session of the request; NO for no picture
    // or no such request.
    bool captureDidFinishedWithImage(const ns::Ref<ns::Image>& image, const std::string& token);

    // Requests waiting for their answer.
    size_t pendingCaptureCount() const { return requests_.size(); }
    // Answers dropped: foreign peers, bad or second messages.
    size_t refusedAnswerCount() const { return refused_; }

    virtual void cleanUp();

    struct Request;

private:
    bool launchApp(const std::string& argument, int descriptor, int* processIdentifier);
    // The request's channel can be read: takes what came, checks who sent
    // it, and answers once a whole message is in.
    void readChannel(const std::string& token);
    void closeRequest(const std::string& token);
    void deliver(const std::string& sessionId, int64_t state, const ns::Ref<ns::Image>& image);

    std::map<std::string, std::unique_ptr<Request>> requests_;
    size_t refused_ = 0;
    bool cleanedUp_ = false;
};
