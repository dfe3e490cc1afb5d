#pragma once
// KLAddonWebRequest: the web request an add-on action of an app card asks
// for ("sendHttpMsg"), decided and sent. The command comes from a bot's
// message, so it is outside input: a request goes out only over https to
// the web domain the bot registered (or a name under it), never with the
// user's cookies or credentials, and a POST only once the user agreed.
// Anything else is refused and nothing is sent. Fire and forget: the
// answer and any error are dropped. Main thread only.

#include "ns/URLRequest.h"
#include "ns/Value.h"

#include <optional>
#include <string>

class KLAddonWebRequest {
public:
    static constexpr double kGetTimeout = 30;

    struct Decision {
        // Nothing is sent without one.
        std::optional<ns::URLRequest> request;
        // A POST: sent only once the user agreed.
        bool needsConfirmation = false;
        // Why nothing is sent (for the log); empty with a request.
        std::string refusal;
    };

    // The request of a web command ({"bodyMessage", "isPost", ...}) of the
    // bot whose registered domain is given. A POST goes to the address
    // without its query, the query as its form body; a GET keeps the
    // address whole and times out after 30 s.
    static Decision decide(const ns::Dict& command, const std::string& registeredDomain);
    // Whether the host is the domain or a name under it (ignoring case).
    static bool hostIsWithinDomain(const std::string& host, const std::string& domain);
    // Asks the user whether to send a POST to the host; YES when agreed.
    static bool confirmPostToHost(const std::string& host);
    // Sends the request asynchronously: no cookies, any credential
    // challenge refused, the answer dropped.
    static void send(const ns::URLRequest& request);
    // Cancels every request still running (the chats' clean-up).
    static void cancelAll();
};
