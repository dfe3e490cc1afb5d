// Decides random add-on web commands as an app card's action does, for a
// bot's registered domain taken from the input. The command is either the
// parse of a random action text or a description with random keys and
// values. Whatever the input, a request goes only over https to the domain
// or a name under it, carries no credentials or cookies, a GET keeps its
// address and times out after 30 s, and a POST waits for the user, has no
// query in its address and sends the query as its form body.
#include "chats/message_view/KLAddonWebRequest.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzBytes.h"

#include "ns/String.h"
#include "ns/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

namespace keys = KLNewCommonAPIKeys;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

ns::Value randomValue(fuzzbytes::FuzzBytes& in)
{
    switch (in.pick(4)) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(in.pick(2) == 1);
    case 2:
        return ns::Value(int64_t(in.pick(5)) - 1);
    default:
        return ns::Value(in.text());
    }
}

ns::Dict randomCommand(fuzzbytes::FuzzBytes& in)
{
    ns::Dict command;
    for (const char* key : {keys::kBodyMessage, keys::kIsPost, keys::kType, keys::kCommandType}) {
        if (in.pick(4) == 0)
            continue;
        command[key] = std::string(key) == keys::kBodyMessage && in.pick(2) == 0
                           ? ns::Value("https://" + in.text() + "/" + in.text() + "?" + in.text())
                           : randomValue(in);
    }
    return command;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string domain = in.pick(3) == 0 ? std::string("hooks.example") : in.text();
    ns::Dict command;
    if (in.pick(2) == 0) {
        command = randomCommand(in);
    } else {
        const std::string rest(reinterpret_cast<const char*>(data) + std::min(size, size_t(2)),
                               size - std::min(size, size_t(2)));
        if (auto parsed = KLNewCommonAPI::commonAppCommandInfoFromString(rest))
            command = *parsed;
    }

    const KLAddonWebRequest::Decision decision = KLAddonWebRequest::decide(command, domain);
    if (!decision.request) {
        check(!decision.refusal.empty());
        return 0;
    }
    check(decision.refusal.empty());
    const ns::URLRequest& request = *decision.request;
    const std::optional<ns::URLParts> url = ns::parseURL(request.url);
    check(url && url->scheme == "https");
    check(KLAddonWebRequest::hostIsWithinDomain(url->host, domain));
    const size_t authorityEnd = request.url.find_first_of("/?#", 8);
    check(request.url.substr(0, authorityEnd).find('@') == std::string::npos);
    check(!request.headers.count("Cookie") && !request.headers.count("Authorization"));
    const ns::Value& post = ns::valueFor(command, keys::kIsPost);
    check(!post.isNil());
    if (post.toBool()) {
        check(decision.needsConfirmation && request.httpMethod == "POST");
        check(request.url.find('?') == std::string::npos);
        check(request.headers.at("Content-Type") == "application/x-www-form-urlencoded");
        const std::optional<ns::URLParts> asked = ns::parseURL(ns::valueFor(command, keys::kBodyMessage).toString());
        check(asked && std::string(request.body.begin(), request.body.end()) == asked->query);
    } else {
        check(!decision.needsConfirmation && request.httpMethod == "GET" && request.body.empty());
        check(request.timeoutInterval == KLAddonWebRequest::kGetTimeout);
        check(request.url == ns::valueFor(command, keys::kBodyMessage).toString());
    }
    return 0;
}
