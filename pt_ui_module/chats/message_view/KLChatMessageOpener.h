#pragma once
// KLChatMessageOpener: the one gate through which everything a message
// carries (links, meeting links, files) is opened. Web and mail links open;
// other known schemes ask first; file links and custom schemes from someone
// else's message never open. A file from someone else opens unless it could
// run (executable, script, application bundle, installer): such a file is
// only shown in the file viewer. Joining a meeting named in someone else's
// message asks first. Owned by its message list; main thread only.

#include "ns/Object.h"

#include <functional>
#include <string>

class KLChatMessageOpener : public ns::Object {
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

    // Asks the user; answer(true) goes ahead. The default asks with an alert
    // over the window that hosts modal interface.
    using AskHandler = std::function<void(const std::string& question, std::function<void(bool)> answer)>;
    void setAskHandler(AskHandler handler) { askHandler_ = std::move(handler); }

    // Acts on the decision; YES when something was opened, joined or shown
    // (for Ask, when the user agreed at once).
    bool openURL(const std::string& url, bool fromOthers);
    bool openFile(const std::string& path, bool fromOthers);

private:
    void ask(const std::string& question, std::function<void()> proceed);

    AskHandler askHandler_;
};
