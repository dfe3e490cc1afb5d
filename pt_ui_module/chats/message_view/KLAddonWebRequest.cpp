#include "chats/message_view/KLAddonWebRequest.h"

#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Alert.h"
#include "ns/Format.h"
#include "ns/String.h"
#include "ns/URLTransport.h"
#include "ns/Window.h"

#include <set>

namespace {

namespace keys = KLNewCommonAPIKeys;

constexpr const char kConfirmTitle[] = "Send information to %@?";
constexpr const char kConfirmMessage[] =
    "This card's action sends data to that address. Send it only if you trust the app.";

KLAddonWebRequest::Decision refused(std::string why)
{
    KLAddonWebRequest::Decision decision;
    decision.refusal = std::move(why);
    return decision;
}

// The user part of "scheme://user:password@host/...": credentials written
// into the address are never sent on.
bool hasUserInfo(std::string_view address)
{
    const size_t start = address.find("://");
    if (start == std::string_view::npos)
        return false;
    const std::string_view rest = address.substr(start + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return authority.find('@') != std::string_view::npos;
}

// Ignores whatever the server says; refuses any request for credentials.
class AddonRequestClient : public ns::URLTransportClient {
public:
    ns::Ref<ns::URLTransportTask> task;

    void transportDidReceiveChallenge(const ns::URLProtectionSpace&, int) override
    {
        if (auto running = std::move(task))
            running->cancel();
        release();
    }
    void transportDidReceiveResponse(const ns::URLResponse&) override {}
    void transportDidReceiveData(const std::string&) override {}
    void transportDidComplete(const std::optional<ns::Error>&) override
    {
        task.reset();
        release();
    }
    void release();
};

// The requests still running: cancelled when the chats go away, so that no
// answer reaches code that was unloaded.
std::set<ns::Ref<AddonRequestClient>>& runningRequests()
{
    static std::set<ns::Ref<AddonRequestClient>> running;
    return running;
}

void AddonRequestClient::release()
{
    auto& running = runningRequests();
    for (auto it = running.begin(); it != running.end(); ++it) {
        if (it->get() == this) {
            running.erase(it);
            return;
        }
    }
}

} // namespace

bool KLAddonWebRequest::hostIsWithinDomain(const std::string& host, const std::string& domain)
{
    std::string wanted = ns::str::lowercase(domain);
    while (!wanted.empty() && wanted.back() == '.')
        wanted.pop_back();
    const std::string name = ns::str::lowercase(host);
    if (wanted.empty() || name.empty())
        return false;
    if (name == wanted)
        return true;
    return name.size() > wanted.size() + 1 && ns::str::hasSuffix(name, "." + wanted);
}

KLAddonWebRequest::Decision KLAddonWebRequest::decide(const ns::Dict& command, const std::string& registeredDomain)
{
    const ns::Value& post = ns::valueFor(command, keys::kIsPost);
    if (post.isNil())
        return refused("no method");
    const ns::Value& body = ns::valueFor(command, keys::kBodyMessage);
    if (!body.isString() || body.stringValue().empty())
        return refused("no address");
    const std::string& address = body.stringValue();
    const std::optional<ns::URLParts> url = ns::parseURL(address);
    if (!url)
        return refused("not a web address");
    if (url->scheme != "https")
        return refused("not https");
    if (hasUserInfo(address))
        return refused("credentials in the address");
    if (!hostIsWithinDomain(url->host, registeredDomain))
        return refused("not the bot's registered domain");

    Decision decision;
    if (post.toBool()) {
        // The query goes as the form body, not in the address.
        std::optional<ns::URLRequest> request =
            ns::URLRequest::make(ns::str::formatv("%@://%@%@", url->scheme, url->host, url->path));
        if (!request)
            return refused("no target address");
        request->httpMethod = "POST";
        request->headers["Content-Type"] = "application/x-www-form-urlencoded";
        if (!url->query.empty())
            request->body = ns::Data(url->query.begin(), url->query.end());
        decision.request = std::move(request);
        decision.needsConfirmation = true;
        return decision;
    }
    decision.request =
        ns::URLRequest::make(address, ns::URLRequestCachePolicy::UseProtocolCachePolicy, kGetTimeout);
    if (!decision.request)
        return refused("no request");
    return decision;
}

bool KLAddonWebRequest::confirmPostToHost(const std::string& host)
{
    auto alert = ns::make<ns::Alert>();
    alert->setMessageText(ns::str::formatv(KXBundleHelper::localizedString(kConfirmTitle), host));
    alert->setInformativeText(KXBundleHelper::localizedString(kConfirmMessage));
    alert->addButtonWithTitle(KXBundleHelper::localizedString("Send"));
    alert->addButtonWithTitle(KXBundleHelper::localizedString("Cancel"));
    return alert->runModal() == ns::ModalResponse::FirstButton;
}

void KLAddonWebRequest::send(const ns::URLRequest& request)
{
    ns::URLRequest plain = request;
    // Only what the command itself carries: no cookies, no credentials.
    for (const char* header : {"Cookie", "Authorization", "Proxy-Authorization"})
        plain.headers.erase(header);
    auto client = ns::make<AddonRequestClient>();
    runningRequests().insert(client);
    client->task = ns::URLTransport::sharedRef()->start(plain, client);
}

void KLAddonWebRequest::cancelAll()
{
    auto running = std::move(runningRequests());
    runningRequests().clear();
    for (const auto& client : running) {
        if (auto task = std::move(client->task))
            task->cancel();
    }
}
