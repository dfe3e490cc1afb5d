/*
 * Plays scenario steps that stand for the host, the machine, the network and a web page. Each step
 * function checks its words first, then acts on a shared service or the given view, and returns
 * false with a reason when it cannot. install-app and url-serve first make sure that the recording
 * or simulated backend is in use. scenarioWebPage runs scenarioWebPageIsValid before anything else
 * and relies on it when it later indexes and parses the words.
 */
#include "ScenarioHostSteps.h"

#include "ScenarioWords.h"

#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SimulatedURLTransport.h"
#include "ns/URLRequest.h"
#include "ns/URLTransport.h"
#include "ns/Workspace.h"
#include "ns/Value.h"
#include "ns/View.h"
#include "wk/Navigation.h"
#include "wk/WebView.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace host {

namespace {

// Observers match these names and the key by their text, so a change here must be made on their
// side too.
constexpr char kChangeDomainNotification[] = "Noti_KeloOnPrem_Change_Domain";
constexpr char kWaitingForHostNotification[] = "Noti_KeloAM_Waiting_For_Host";
constexpr char kWaitingForHostMeetingKey[] = "meetingID";
// Larger documents than any screen are still pages; this only keeps the
// numbers sane.
constexpr double kMaxDocumentSide = 100000;

bool parseDocumentSize(const std::vector<std::string>& words, size_t first, wk::PageContent& page, std::string& error)
{
    // No words after the keyword is valid and leaves the page's default size alone.
    if (words.size() == first)
        return true;
    double width = 0;
    double height = 0;
    // The count is tested first so that the two words exist before they are read: for "finish 800
    // 600", first is 1 and the size must be 3.
    if (words.size() != first + 2 || !parseScenarioDecimal(words[first], width) ||
        !parseScenarioDecimal(words[first + 1], height) || width < 0 || height < 0 || width > kMaxDocumentSide ||
        height > kMaxDocumentSide) {
        error = "web-page " + words[0] + " takes the document's width and height in points (0 to 100000) or nothing";
        return false;
    }
    page.documentSize = ns::Size(width, height);
    return true;
}

// The raw value of the query parameter name of url; empty when it has none.
std::string queryValue(const std::string& url, const std::string& name)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    if (!parts)
        return {};
    // The view points into parts, which therefore has to live until the loop ends; results are
    // copied out as strings.
    std::string_view query = parts->query;
    query = query.substr(0, query.find('#'));
    // For the name "state" in "a=1&state=xy", the first round drops "a=1&" and the second returns
    // "xy". The first match wins, a parameter without "=" gives an empty string, and percent
    // escapes stay as they are.
    while (!query.empty()) {
        const std::string_view pair = query.substr(0, query.find('&'));
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name)
            return equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
        // The last pair has no "&" after it, so the extra 1 would run past the end, which
        // remove_prefix does not allow.
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
    }
    return {};
}

// url with every {NAME} replaced by that parameter of the requested address.
bool expandRedirect(const std::string& url, const std::string& requested, std::string& out, std::string& error)
{
    out.clear();
    // With "cb?s={state}" and a requested query "state=xy", out becomes "cb?s=xy". Inserted values
    // are not scanned again, so braces inside them stay, and a parameter that is not found becomes
    // empty text.
    for (size_t at = 0; at < url.size();) {
        const size_t open = url.find('{', at);
        if (open == std::string::npos) {
            out += url.substr(at);
            break;
        }
        const size_t close = url.find('}', open);
        // An unclosed brace and an empty name, "{}", are both refused; out may then hold part of
        // the result.
        if (close == std::string::npos || close == open + 1) {
            error = "web-page redirect: \"{\" must open a parameter name closed by \"}\"";
            return false;
        }
        out += url.substr(at, open - at);
        out += queryValue(requested, url.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return true;
}

} // namespace

bool scenarioHostNotify(const std::vector<std::string>& words, std::string& error)
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // Holds its own string, whose life the reference extends, so a step without words reaches the
    // error below and does not read words[0].
    const std::string& what = words.empty() ? std::string() : words[0];
    if (what == "change-domain" && words.size() == 1) {
        center.postNotificationName(kChangeDomainNotification, nullptr);
        return true;
    }
    int64_t meeting = 0;
    if (what == "waiting-for-host" && words.size() == 2 && parseScenarioInteger(words[1], meeting) && meeting >= 0) {
        center.postNotificationName(kWaitingForHostNotification, nullptr,
                                    ns::Dict{{kWaitingForHostMeetingKey, ns::Value(meeting)}});
        return true;
    }
    error = "expected \"host-notify change-domain\" or \"host-notify waiting-for-host MEETING-ID\"";
    return false;
}

bool scenarioInstallApp(const std::vector<std::string>& words, std::string& error)
{
    auto& workspace = ns::Workspace::shared();
    // Checked before anything is registered, so a refused step leaves the workspace as it was.
    if (!std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(workspace.backend())) {
        error = "install-app needs the recording workspace: the host runs on the machine's (--system-machine)";
        return false;
    }
    // Accepts 1 to 200 characters. Only schemes may hold "+" and only identifiers "_"; neither may
    // hold "/", so an identifier stays a single folder name in the path built below.
    const auto wellFormed = [](const std::string& word, bool scheme) {
        if (word.empty() || word.size() > 200)
            return false;
        return std::all_of(word.begin(), word.end(), [scheme](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || (scheme ? c == '+' : c == '_');
        });
    };
    if (words.empty() || !wellFormed(words[0], false)) {
        error = "install-app takes a bundle identifier (letters, digits, \".\", \"-\", \"_\"), then URL schemes";
        return false;
    }
    // All schemes are checked before the application is registered, so a bad last one does not
    // leave a half-done installation. The length test in wellFormed also has to come before
    // words[i][0] is read.
    for (size_t i = 1; i < words.size(); ++i) {
        if (!wellFormed(words[i], true) || !std::isalpha(static_cast<unsigned char>(words[i][0]))) {
            error = "install-app: " + words[i] + " is not a URL scheme (a letter, then letters, digits, \"+\", \".\", \"-\")";
            return false;
        }
    }
    const std::string& identifier = words[0];
    // For "org.demo" the path is "/opt/org.demo/bin/org.demo".
    workspace.registerApplication({identifier, "/opt/" + identifier + "/bin/" + identifier, identifier});
    for (size_t i = 1; i < words.size(); ++i)
        workspace.setHandlersForURLScheme(words[i], {identifier});
    return true;
}

bool scenarioServeURL(const std::string& url, const std::string& path, const std::string& chunk, std::string& error)
{
    auto* transport = dynamic_cast<ns::SimulatedURLTransport*>(&ns::URLTransport::shared());
    if (!transport) {
        error = "url-serve needs the simulated network";
        return false;
    }
    if (!ns::parseURL(url)) {
        error = "url-serve: " + url + " is not an absolute URL";
        return false;
    }
    size_t chunkSize = 1024;
    if (!chunk.empty()) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(chunk.c_str(), &end, 10);
        // strtoull would skip leading spaces and take a sign, turning "-1" into a huge number,
        // hence the test that the first character is a digit. "12k" fails because end stops at the
        // "k", and an overflowing number comes back as the largest value, above the limit of
        // 16777216.
        if (*end != '\0' || value == 0 || value > (1u << 24) || !std::isdigit(static_cast<unsigned char>(chunk[0]))) {
            error = "url-serve: the chunk size is a byte count from 1 to 16777216, not " + chunk;
            return false;
        }
        chunkSize = size_t(value);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "url-serve: cannot read " + path;
        return false;
    }
    // The whole file is read now, so later changes to it do not affect the route. The extra
    // parentheses keep this from being parsed as a function declaration.
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    transport->route(url, ns::SimulatedResponse::withBody(body, chunkSize));
    return true;
}

bool scenarioWebPageIsValid(const std::vector<std::string>& words, std::string& error)
{
    // Only takes the parsed size, which is thrown away here; scenarioWebPage parses it again when
    // the step is played.
    wk::PageContent page;
    if (words.empty()) {
        error = "web-page takes finish, redirect, submit or fail after the target";
        return false;
    }
    if (words[0] == "finish")
        return parseDocumentSize(words, 1, page, error);
    if (words[0] == "redirect") {
        std::string ignored;
        if (words.size() < 2 || !ns::parseURL(words[1])) {
            error = "web-page redirect takes an absolute URL";
            return false;
        }
        // The requested address is not known yet, so an empty one stands in: this checks the
        // braces only, not whether the parameters exist.
        return expandRedirect(words[1], "", ignored, error) && parseDocumentSize(words, 2, page, error);
    }
    if (words[0] == "submit") {
        if (words.size() != 2 || !ns::parseURL(words[1])) {
            error = "web-page submit takes an absolute URL";
            return false;
        }
        return true;
    }
    if (words[0] == "fail") {
        int64_t code = 0;
        // The size test also guards words[1]. The description must be a single word of the step,
        // so three words are the most allowed.
        if (words.size() < 2 || words.size() > 3 || !parseScenarioInteger(words[1], code)) {
            error = "web-page fail takes an error code and optionally its description";
            return false;
        }
        return true;
    }
    error = "web-page takes finish, redirect, submit or fail after the target, not " + quoteScenarioWord(words[0]);
    return false;
}

bool scenarioWebPage(ns::View& view, const std::vector<std::string>& words, std::string& error)
{
    if (!scenarioWebPageIsValid(words, error))
        return false;
    auto* webView = dynamic_cast<wk::WebView*>(&view);
    if (!webView) {
        error = "web-page: the target is no web view";
        return false;
    }
    // Handled before the loading test, because a submit starts a navigation, while the other kinds
    // need one in progress.
    if (words[0] == "submit") {
        // The user sends the page's form: a navigation the client decides on.
        wk::NavigationAction action;
        action.request = ns::URLRequest(words[1]);
        action.navigationType = wk::NavigationType::FormSubmitted;
        action.targetFrame.request = action.request;
        webView->pageNavigates(action);
        return true;
    }
    if (!webView->isLoading()) {
        error = "web-page: the web view loads nothing now";
        return false;
    }
    wk::PageContent page;
    if (words[0] == "fail") {
        int64_t code = 0;
        // The result can be ignored, here and in the size parsing below, because the validation
        // above already accepted the same words.
        parseScenarioInteger(words[1], code);
        webView->failNavigation(ns::urlError(code, words.size() == 3 ? words[2] : std::string()));
        return true;
    }
    if (words[0] == "finish") {
        parseDocumentSize(words, 1, page, error);
        webView->finishNavigation(page);
        return true;
    }
    parseDocumentSize(words, 2, page, error);
    const auto& requests = webView->loadedRequests();
    std::string url;
    // The address comes from the latest request; with none, every placeholder becomes empty.
    if (!expandRedirect(words[1], requests.empty() ? std::string() : requests.back().url, url, error))
        return false;
    // A redirect the client refuses ends the navigation: nothing to finish.
    if (webView->redirectNavigation(url) && webView->isLoading())
        webView->finishNavigation(page);
    // A redirect that the client refused still counts as a played step.
    return true;
}

} // namespace host
