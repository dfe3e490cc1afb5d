#pragma once
// KLGuardedOpener: the one gate through which everything a chat message
// carries (links, meeting links, files) is opened, in the main window's
// chats and in a meeting's chat alike. Web and mail links open; other known
// schemes ask first; file links and custom schemes from someone else's
// message never open, and script schemes never from anyone. A file from
// someone else opens unless it could run (executable, script, application
// bundle, installer): such a file is only shown in the file viewer. Joining
// a meeting named in someone else's message asks first. A question always
// shows the real address. Each module gives the opener its own way to join
// a meeting and the window its questions attach to. Main thread only.

#include "ns/Object.h"

#include <functional>
#include <string>

namespace ns {
class Window;
}

class KLGuardedOpener : public ns::Object {
public:
    enum class Decision {
        Open,            // hand it to the workspace
        Ask,             // open only once the user agrees
        Never,           // refuse: nothing opens
        Reveal,          // show the file in the file viewer, never run it
        JoinMeeting,     // join the meeting the link names
        AskJoinMeeting,  // join once the user agrees
    };

    // What a click on the URL does; fromOthers: the message is not mine.
    static Decision decisionForURL(const std::string& url, bool fromOthers);
    // What opening the file does.
    static Decision decisionForFile(const std::string& path, bool fromOthers);
    // A link to a meeting: http(s) with a path "/j/", "/s/" or "/wc/join/"
    // followed by the meeting's digits.
    static bool isMeetingLink(const std::string& url);

    // Whether url is an https page (or http, when httpAllowed) of host or of
    // a host below it, with no user name or password in its address.
    static bool isPageOfHost(const std::string& url, const std::string& host, bool httpAllowed = false);
    // The part of an address between "://" and the first "/", "?" or "#".
    static std::string authorityOf(const std::string& url);
    // Host names only: letters, digits, dots and hyphens, no dot at an end.
    static bool isPlainHost(const std::string& host);
    // The cloud file services by the file menu's tag: 1 Dropbox, 2 OneDrive,
    // 3 Google Drive, 4 Box. Whether url is an https page of one of that
    // service's own domains (an address the core passes on from elsewhere
    // opens nothing).
    static bool isCloudServicePage(int service, const std::string& url);
    // Opens url in the default browser when it is such a page; false (and
    // nothing opened) otherwise.
    static bool openCloudServicePage(int service, const std::string& url);
    // The address as it may be written to a log: without its query or fragment.
    static std::string addressWithoutQuery(const std::string& url);

    // When set, a file from someone else whose type no application opens
    // is only shown in the file viewer, like one that could run.
    bool revealsUnknownFileTypes() const { return revealsUnknownFileTypes_; }
    void setRevealsUnknownFileTypes(bool reveals) { revealsUnknownFileTypes_ = reveals; }

    // Asks the user; answer(true) goes ahead. The default asks with an alert
    // (the question, the address beneath it) as a sheet on the window that
    // windowForQuestions gives; without a window nothing is asked and
    // nothing opens.
    using AskHandler =
        std::function<void(const std::string& question, const std::string& address, std::function<void(bool)> answer)>;
    void setAskHandler(AskHandler handler) { askHandler_ = std::move(handler); }
    // Joins the meeting a link names; false when it could not, and the link
    // then opens as a web page. Without a handler the link opens as a page.
    using JoinHandler = std::function<bool(const std::string& url)>;
    void setJoinMeetingHandler(JoinHandler handler) { joinHandler_ = std::move(handler); }
    // When set, a web or mail link from someone else's message opens only
    // once the user has seen its real address and agreed (where links from
    // many people share one transcript, as in a meeting's chat).
    bool asksBeforeLinksFromOthers() const { return asksBeforeLinksFromOthers_; }
    void setAsksBeforeLinksFromOthers(bool asks) { asksBeforeLinksFromOthers_ = asks; }
    using WindowProvider = std::function<ns::Window*()>;
    void setWindowForQuestions(WindowProvider provider) { windowProvider_ = std::move(provider); }

    // Acts on the decision; YES when something was opened, joined or shown
    // (for a question, when the user agreed before the call returned).
    bool openURL(const std::string& url, bool fromOthers);
    bool openFile(const std::string& path, bool fromOthers);

private:
    // decisionForFile, with unknown types revealed when so set.
    Decision decisionForFileOpening(const std::string& path, bool fromOthers) const;
    void ask(const std::string& question, const std::string& address, std::function<void()> proceed);
    bool joinMeeting(const std::string& url);

    AskHandler askHandler_;
    JoinHandler joinHandler_;
    WindowProvider windowProvider_;
    bool asksBeforeLinksFromOthers_ = false;
    bool revealsUnknownFileTypes_ = false;
};
