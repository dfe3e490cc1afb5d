/*
 * Gathers the session state from the login manager on the system bus, the session's state file and
 * the display connector files. read() merges them under the mutex: the bus comes first, the file
 * fills in session activity only if the bus gave none, and the connectors alone decide display
 * sleep. A source that fails leaves its value empty instead of raising an error. describe() takes
 * a new reading and puts into words where the values came from.
 */
#include "ns/SystemSessionStateBackend.h"

#include "ns/SessionStateParser.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <gio/gio.h>
#include <vector>

namespace ns {

namespace {

// Files here are a few lines; anything longer is read in part.
constexpr size_t kMaxFileSize = 64 * 1024;

std::optional<std::string> readSmallFile(const std::string& path)
{
    // The "e" flag closes the file on exec, so child processes do not inherit it.
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return std::nullopt;
    std::string text(kMaxFileSize, '\0');
    // Files under /proc and /sys do not report a useful size, so the buffer is filled up to its
    // limit and then cut to what was read.
    const size_t n = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    text.resize(n);
    return text;
}

std::string ownSessionId()
{
    // The id later becomes part of a file path, so it has to pass isSessionId. One that does not
    // is passed over for the kernel's id.
    if (const char* id = std::getenv("XDG_SESSION_ID"); id && session_state::isSessionId(id))
        return id;
    // The kernel's audit session, which the login manager's ids follow;
    // all ones means none.
    auto text = readSmallFile("/proc/self/sessionid");
    if (!text)
        return {};
    // A trailing newline would defeat both the comparison and the id check below.
    while (!text->empty() && (text->back() == '\n' || text->back() == ' '))
        text->pop_back();
    if (*text == "4294967295" || !session_state::isSessionId(*text))
        return {};
    return *text;
}

} // namespace

// The system bus and the login manager's session object of this process.
class SystemSessionStateBackend::Bus {
public:
    // The connection is attempted only here. If it fails, session() returns nothing for the life
    // of this object and problem_ keeps the reason.
    Bus()
    {
        GError* error = nullptr;
        connection_ = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
        if (!connection_) {
            problem_ = std::string("no system bus: ") + (error ? error->message : "unknown error");
            if (error)
                g_error_free(error);
        }
    }
    ~Bus()
    {
        if (connection_)
            g_object_unref(connection_);
    }
    // A copy would release the same connection reference twice.
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    bool connected() const { return connection_ != nullptr; }
    const std::string& problem() const { return problem_; }

    // The session's properties; none when the manager does not answer.
    std::optional<session_state::LogindSession> session()
    {
        if (!connection_)
            return std::nullopt;
        GError* error = nullptr;
        // "auto": the caller's own session, or its user's graphical one.
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
            "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", "org.freedesktop.login1.Session"),
            G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &error);
        if (!reply) {
            problem_ = std::string("the login manager did not answer: ") + (error ? error->message : "unknown error");
            if (error)
                g_error_free(error);
            return std::nullopt;
        }
        // An empty problem tells describe() that the last call was answered, so an earlier failure
        // must not linger.
        problem_.clear();
        session_state::LogindSession session;
        GVariantIter* properties = nullptr;
        g_variant_get(reply, "(a{sv})", &properties);
        const char* name = nullptr;
        GVariant* value = nullptr;
        // The loop call releases the previous value on each round and the name is only borrowed
        // from the reply, so nothing is freed in the body and strings are copied out. Leaving the
        // loop early would leak the current value.
        while (g_variant_iter_loop(properties, "{&sv}", &name, &value)) {
            const std::string key = name;
            // The typed getters require a matching type. A property of another type is skipped and
            // its field stays unset.
            if (key == "LockedHint" && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
                session.lockedHint = g_variant_get_boolean(value) != 0;
            else if (key == "Active" && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
                session.active = g_variant_get_boolean(value) != 0;
            else if (key == "State" && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                session.state = std::string(g_variant_get_string(value, nullptr));
        }
        g_variant_iter_free(properties);
        g_variant_unref(reply);
        return session;
    }

private:
    // The call blocks its thread for up to a second, and read() holds the mutex meanwhile, so
    // other callers wait as well.
    static constexpr int kTimeoutMs = 1000;
    GDBusConnection* connection_ = nullptr;
    std::string problem_;
};

SystemSessionStateBackend::SystemSessionStateBackend(Places places) : places_(std::move(places))
{
    if (places_.sessionId.empty())
        places_.sessionId = ownSessionId();
    if (places_.useBus)
        bus_ = std::make_unique<Bus>();
}

// Defined here because destroying the unique_ptr needs the complete Bus type, which the header
// only declares.
SystemSessionStateBackend::~SystemSessionStateBackend() = default;

std::optional<bool> SystemSessionStateBackend::readSessionFile() const
{
    // Checked again because the id may have come from the caller's Places, or may still be empty
    // after the search.
    if (!session_state::isSessionId(places_.sessionId))
        return std::nullopt;
    auto text = readSmallFile(places_.sessionsDir + "/" + places_.sessionId);
    return text ? session_state::sessionActiveFromSessionFile(*text) : std::nullopt;
}

std::optional<bool> SystemSessionStateBackend::readConnectors() const
{
    DIR* dir = ::opendir(places_.connectorsDir.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<session_state::Connector> connectors;
    while (const dirent* entry = ::readdir(dir)) {
        // Connectors are "cardN-NAME"; the cards themselves have no dash.
        const std::string name = entry->d_name;
        // "card0-HDMI-A-1" passes, while "card0" and "renderD128" are skipped.
        if (name.rfind("card", 0) != 0 || name.find('-') == std::string::npos || name.find('/') != std::string::npos)
            continue;
        const std::string base = places_.connectorsDir + "/" + name;
        auto status = readSmallFile(base + "/status");
        auto dpms = readSmallFile(base + "/dpms");
        // A connector counts only when both of its files could be read.
        if (status && dpms)
            connectors.push_back({*status, *dpms});
    }
    ::closedir(dir);
    return session_state::displaysAsleepFromConnectors(connectors);
}

SessionStateReading SystemSessionStateBackend::read()
{
    std::lock_guard lock(mutex_);
    SessionStateReading reading;
    if (bus_)
        if (auto session = bus_->session())
            reading = session_state::readingFromLogindSession(*session);
    // Reached without a bus, without an answer, or with an answer that did not settle the
    // activity.
    if (!reading.sessionActive)
        reading.sessionActive = readSessionFile();
    reading.displaysAsleep = readConnectors();
    return reading;
}

std::string SystemSessionStateBackend::describe()
{
    const SessionStateReading reading = read();
    // Locked only after read() has returned: read() takes the same mutex, which is not recursive,
    // so locking earlier would deadlock. The lock here covers the bus problem text.
    std::lock_guard lock(mutex_);
    std::string out;
    const std::string busProblem = bus_ ? bus_->problem() : std::string("the system bus is not used");
    out += reading.screenLocked ? "screen lock from the login manager"
                                : "screen lock unknown (" + busProblem + "), kept as scripted";
    if (reading.sessionActive)
        out += busProblem.empty() ? "; session from the login manager"
                                  : "; session from " + places_.sessionsDir + "/" + places_.sessionId;
    else
        out += "; session unknown (" + (places_.sessionId.empty() ? std::string("no session id")
                                                                  : "no state for session " + places_.sessionId) +
               "), kept as scripted";
    out += reading.displaysAsleep ? "; display sleep from " + places_.connectorsDir
                                  : "; display sleep unknown (no connected display in " + places_.connectorsDir +
                                        "), kept as scripted";
    return out;
}

} // namespace ns
