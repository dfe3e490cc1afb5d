#include "ScenarioRunner.h"

#include "HostApp.h"

#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/WindowTreeDump.h"
#include "render/WindowPicture.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

namespace host {

namespace {

std::vector<std::string> scenarioWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool scenarioNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool scenarioInteger(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

const std::map<std::string, HostMessage>& scenarioMessageNames()
{
    static const std::map<std::string, HostMessage> names = {
        {"registry", HostMessage::ClientRegistry},
        {"unregistry", HostMessage::ClientUnregistry},
        {"after-init", HostMessage::AfterInit},
        {"before-term", HostMessage::BeforeTerm},
    };
    return names;
}

} // namespace

ScenarioRunner::ScenarioRunner(HostApp& app, std::ostream& out) : app_(app), out_(out)
{
    passObserver_ = ns::RunLoop::main().addObserver(ns::RunLoopActivity::EndOfPass,
                                                    [this](ns::RunLoopActivity) { printWindowTreeIfChanged(); });
    notificationObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        "", nullptr, [this](const ns::Notification& notification) {
            if (notification.name().rfind("NS", 0) == 0)
                return;
            std::string line = notification.name();
            if (!notification.userInfo().empty())
                line += " " + ns::Value(notification.userInfo()).description();
            notifications_.push_back(std::move(line));
        });
}

ScenarioRunner::~ScenarioRunner()
{
    ns::RunLoop::main().removeObserver(passObserver_.get());
    ns::NotificationCenter::defaultCenter().removeObserver(notificationObserver_.get());
}

bool ScenarioRunner::readFile(const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    // A folder opens as a stream that reads nothing; it is no scenario.
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(path, ec);
    std::ifstream in(path);
    if (!in || folder) {
        error = "cannot read the scenario " + path + (folder ? ": it is a folder" : "");
        return false;
    }
    lines.clear();
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (in.bad()) {
        error = "cannot read the scenario " + path;
        return false;
    }
    return true;
}

bool ScenarioRunner::run(const std::vector<std::string>& lines, const std::string& source)
{
    printWindowTreeIfChanged();
    for (size_t i = 0; i < lines.size() && !quit_; ++i) {
        std::string error;
        if (!runStep(lines[i], error)) {
            out_ << source << ":" << (i + 1) << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

bool ScenarioRunner::runInteractive(std::istream& in)
{
    printWindowTreeIfChanged();
    bool allPassed = true;
    for (std::string line; !quit_ && std::getline(in, line);) {
        std::string error;
        if (!runStep(line, error)) {
            out_ << "error: " << error << "\n";
            allPassed = false;
        }
    }
    return allPassed;
}

bool ScenarioRunner::runStep(const std::string& line, std::string& error)
{
    const std::vector<std::string> words = scenarioWords(line);
    if (words.empty() || words[0][0] == '#')
        return true;
    const std::string& step = words[0];
    const size_t argumentCount = words.size() - 1;
    ++stepNumber_;
    auto expectArguments = [&](size_t count, const char* form) {
        if (argumentCount == count)
            return true;
        error = std::string("expected \"") + form + "\"";
        return false;
    };

    if (step == "wait") {
        double seconds = 0;
        if (!expectArguments(1, "wait SECONDS"))
            return false;
        if (!scenarioNumber(words[1], seconds) || seconds < 0 || seconds > kMaxWait) {
            error = "wait takes a number of seconds from 0 to 3600, not " + words[1];
            return false;
        }
        ns::RunLoop::main().runFor(seconds);
    } else if (step == "dump") {
        if (!expectArguments(0, "dump"))
            return false;
        printWindowTree(ns::dumpWindowTree());
    } else if (step == "calls") {
        if (!expectArguments(0, "calls"))
            return false;
        printNewCalls();
    } else if (step == "notifications") {
        if (!expectArguments(0, "notifications"))
            return false;
        printNewNotifications();
    } else if (step == "echo") {
        const size_t start = line.find("echo") + 4;
        const size_t text = line.find_first_not_of(" \t", start);
        out_ << (text == std::string::npos ? "" : line.substr(text)) << "\n";
    } else if (step == "message") {
        if (!expectArguments(1, "message registry|unregistry|after-init|before-term"))
            return false;
        const auto it = scenarioMessageNames().find(words[1]);
        if (it == scenarioMessageNames().end()) {
            error = "no host message " + words[1];
            return false;
        }
        app_.sendToAll(it->second);
    } else if (step == "show-ui") {
        long long what = 0;
        long long type = 0;
        if (!expectArguments(2, "show-ui WHAT TYPE"))
            return false;
        if (!scenarioInteger(words[1], what) || what < 0 || what > 0xFFFFFFFFll || !scenarioInteger(words[2], type) ||
            type < INT32_MIN || type > INT32_MAX) {
            error = "show-ui takes an unsigned and a signed 32-bit number";
            return false;
        }
        app_.showUI(uint32_t(what), int32_t(type));
    } else if (step == "core") {
        if (argumentCount < 1) {
            error = "expected \"core EVENT [ARGUMENT...]\"";
            return false;
        }
        if (!app_.core().fireEvent(words[1], std::vector<std::string>(words.begin() + 2, words.end()), error))
            return false;
    } else if (step == "pictures") {
        if (!expectArguments(1, "pictures DIR"))
            return false;
        if (!savePictures(words[1], error))
            return false;
    } else if (step == "quit") {
        quit_ = true;
    } else {
        error = "unknown step " + step;
        return false;
    }
    printWindowTreeIfChanged();
    return true;
}

void ScenarioRunner::printWindowTreeIfChanged()
{
    const std::string tree = ns::dumpWindowTree();
    if (treePrinted_ && tree == lastTree_)
        return;
    printWindowTree(tree);
    if (picturesDir_.empty())
        return;
    std::string error;
    if (!savePictures(picturesDir_, error))
        out_ << "pictures: " << error << "\n";
}

bool ScenarioRunner::savePictures(const std::string& dir, std::string& error)
{
    // Pictures taken at the end of a run-loop pass carry the number of the
    // step that ran the loop.
    error.clear();
    std::vector<std::string> skipped;
    render::WindowPicture::writeVisibleWindows(dir, stepNumber_, 1, &error, &skipped);
    for (const auto& reason : skipped)
        out_ << "pictures: " << reason << "\n";
    return error.empty();
}

void ScenarioRunner::printWindowTree(const std::string& tree)
{
    lastTree_ = tree;
    treePrinted_ = true;
    out_ << "--- windows ---\n" << (tree.empty() ? "(no visible windows)\n" : tree);
}

void ScenarioRunner::printNewNotifications()
{
    if (notifications_.empty())
        out_ << "posted: nothing\n";
    for (const auto& line : notifications_)
        out_ << "posted: " << line << "\n";
    notifications_.clear();
}

void ScenarioRunner::printNewCalls()
{
    const auto& calls = app_.core().recorder().calls();
    if (callsShown_ > calls.size())
        callsShown_ = 0;
    if (callsShown_ == calls.size()) {
        out_ << "core: no new calls\n";
        return;
    }
    size_t i = callsShown_;
    while (i < calls.size()) {
        const std::string description = calls[i].description();
        size_t repeats = 1;
        while (i + repeats < calls.size() && calls[i + repeats].description() == description)
            ++repeats;
        out_ << "core: " << description;
        if (repeats > 1)
            out_ << " (x" << repeats << ")";
        out_ << "\n";
        i += repeats;
    }
    callsShown_ = calls.size();
}

} // namespace host
