/*
 * Turns down work that would need an administrator's password. Each such method words its own
 * request and passes it to refuse(), which stores the reason in lastError_, logs it and returns
 * the code that the caller passes on, turns into false or hands to the delegate. getPID stays out
 * of that path: it only reads the process table and leaves lastError_ alone.
 */
#include "KCommonUI/KLAuthentication.h"

#include "ns/Log.h"
#include "ns/ProcessTable.h"
#include "ns/RunLoop.h"

namespace klauth_detail {

constexpr std::string_view kAuthenticationDomain = "KLAuthenticationErrorDomain";

} // namespace klauth_detail

KLAuthentication* KLAuthentication::sharedInstance()
{
    // Never destroyed: a late caller at exit still finds it.
    static ns::Ref<KLAuthentication>& shared = *new ns::Ref<KLAuthentication>(ns::make<KLAuthentication>());
    return shared.get();
}

int KLAuthentication::refuse(const std::string& what)
{
    // Each refusal replaces the one before, so lastError() must be read before the next call.
    // Removing /a gives "Removing /a needs an administrator's password: not permitted here".
    lastError_ = ns::Error{std::string(klauth_detail::kAuthenticationDomain), kKLAuthenticationNotPermitted,
                           what + " needs an administrator's password: not permitted here"};
    ns::Log::write(ns::LogSeverity::Warning, "KLAuthentication", lastError_.message);
    return kKLAuthenticationNotPermitted;
}

bool KLAuthentication::authRemovePath(const std::string& path)
{
    refuse("Removing " + path);
    return false;
}

bool KLAuthentication::authCopyPath(const std::string& path, const std::string& toPath)
{
    refuse("Copying " + path + " to " + toPath);
    return false;
}

int KLAuthentication::authenticate(const std::string& toolPath)
{
    return refuse("Running " + toolPath + " as administrator");
}

int KLAuthentication::executeCommandSynced(const std::string& toolPath, const std::vector<std::string>&)
{
    return refuse("Running " + toolPath + " as administrator");
}

int KLAuthentication::runAppleScript(const std::string&, std::string* errorDescription)
{
    const int result = refuse("Running a script as administrator");
    // A null errorDescription is allowed; the message stays in lastError_ either way.
    if (errorDescription)
        *errorDescription = lastError_.message;
    return result;
}

void KLAuthentication::killProcess(const std::string& processName, int signal)
{
    // No signal is sent. The block below holds the delegate weakly, so one that is gone by that
    // pass is skipped.
    const int result = refuse("Sending signal " + std::to_string(signal) + " to " + processName);
    // The delegate set now hears it after this call, as after a prompt.
    ns::RunLoop::main().async([delegate = delegate_, result] {
        if (auto locked = delegate.lock())
            locked->authenticationDidFinish(result);
    });
}

int KLAuthentication::getPID(const std::string& processName) const
{
    // The first match is taken as the lowest-numbered, which relies on the order processesNamed
    // gives.
    const auto found = ns::ProcessTable::shared().processesNamed(processName);
    return found.empty() ? 0 : found.front().processIdentifier;
}
