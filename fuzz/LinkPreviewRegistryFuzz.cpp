// Link keys of fuzzed texts, and the link-preview registry asked about
// fuzzed links for messages at fuzzed times (and messages the core does not
// know). Keys: nil exactly for an empty text or one no address can be made
// of; the host's case and one closing slash never change a key. Registry:
// a message that owns a link's record is granted it again; an answer of NO
// leaves the record as it was; a YES makes the asking message the owner; a
// message known to be older than the owner is never granted; the records
// of a conversation go when it is emptied.
#include "chats/message_view/KLLinkPreviewMgr.h"
#include "chats/message_view/KLLinkPreviewSessionMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "simcore/SimCore.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

constexpr const char* kPeer = "peer@xmpp.corvane.example";
constexpr int64_t kStart = 1700000000000;

bool isAddressText(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7f || std::strchr("\"<>\\^`{|}", c) != nullptr)
            return false;
        if (c == '%' && (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return false;
    }
    return true;
}

std::string fuzzLink(fuzzbytes::FuzzBytes& in)
{
    static const char* const kStarts[] = {"https://", "HTTP://", "https://A.Example/", "a.example/", "", "mailto:",
                                          "https://a.example/?u=https://"};
    return std::string(kStarts[in.pick(sizeof kStarts / sizeof kStarts[0])]) + in.text() + (in.byte() & 1 ? "/" : "");
}

void checkKey(const std::string& link)
{
    const std::optional<std::string> key = KLLinkPreviewSessionMgr::simpleURLString(link);
    check(key.has_value() == (!link.empty() && isAddressText(link)));
    if (!key)
        return;
    check(key->size() <= link.size());
    if (link.rfind("https://", 0) == 0) {
        // The host in capitals, and one more closing slash, file under the same key.
        std::string upper = link;
        const size_t end = std::min(upper.find_first_of("/?#@", 8), upper.size());
        if (upper.find('@') == std::string::npos)
            std::transform(upper.begin() + 8, upper.begin() + std::ptrdiff_t(end), upper.begin() + 8,
                           [](unsigned char c) { return char(std::toupper(c)); });
        check(KLLinkPreviewSessionMgr::simpleURLString(upper) == key);
        if (link.back() != '/')
            check(KLLinkPreviewSessionMgr::simpleURLString(link + "/") == key);
    }
}

void runRegistry(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    modulefuzz::addPeerChats(core, {kPeer});
    std::map<std::string, int64_t> times;
    std::string error;
    for (int n = in.byte() % 8; n > 0; --n) {
        const std::string id = "m" + std::to_string(times.size());
        const int64_t time = kStart + int64_t(in.pick(4 * 3600)) * 1000;
        const std::string stamp = std::to_string(time);
        if (core.fireEvent("im-set", {"message", kPeer, id, "body=x", "time=" + stamp, "server-time=" + stamp}, error))
            times[id] = time / 1000;
    }
    KLLinkPreviewMgr* registry = KLLinkPreviewMgr::sharedInstance();
    KLLinkPreviewSessionMgr* records = registry->linkPreviewSessionMgr(kPeer);
    check(records != nullptr);
    static const char* const kLinks[] = {"https://a.example/x", "A.EXAMPLE/x/", "https://b.example"};
    for (int n = in.byte() % 24; n > 0 && !in.empty(); --n) {
        const uint8_t what = in.byte();
        const std::string link = what & 1 ? fuzzLink(in) : kLinks[in.pick(3)];
        const std::string message = what & 2 ? "gone" + std::to_string(in.byte() % 2) : "m" + std::to_string(in.pick(8));
        if (what % 13 == 0) {
            registry->removeAllLink2MSGItemsWithSessionID(kPeer);
            check(records->recordCount() == 0);
            continue;
        }
        checkKey(link);
        const std::optional<std::string> before = records->recordedMessage(link);
        const bool shows = registry->isNeedShowLinkPreview(link, kPeer, message);
        const std::optional<std::string> after = records->recordedMessage(link);
        if (!shows) {
            check(after == before);
            continue;
        }
        check(after == message);
        check(registry->isNeedShowLinkPreview(link, kPeer, message));
        if (before && *before != message && times.count(message) && times.count(*before))
            check(times[message] >= times[*before]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    for (int n = in.byte() % 4; n > 0; --n)
        checkKey(fuzzLink(in));
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) { runRegistry(core, in); });
    return 0;
}
