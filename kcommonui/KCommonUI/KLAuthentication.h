#pragma once
// KLAuthentication: the operations that would need an administrator's
// password (removing or copying paths the user may not write, running a
// tool or a script as administrator, signalling another account's process).
// This client never asks for that password: each such operation answers
// kKLAuthenticationNotPermitted at once, with the reason in lastError(), and
// nothing changes on the machine. Looking a process up by name needs no
// rights and is answered from the process table.
//
// sharedInstance() lives for the process. Its delegate is held weakly, set
// by a caller for the one operation it runs. Main thread.

#include "ns/Delegate.h"

#include "ns/Error.h"
#include "ns/Object.h"

#include <string>
#include <vector>

// The answer of every operation that is not permitted here.
inline constexpr int kKLAuthenticationNotPermitted = -60005;

class KLAuthenticationDelegate {
public:
    virtual ~KLAuthenticationDelegate() = default;
    // The text a password prompt would show; kept for the log line.
    virtual std::string authenticationGetPromptText() { return {}; }
    // The outcome of killProcess, on a later pass of the main run loop.
    virtual void authenticationDidFinish(int /*result*/) {}
};

class KLAuthentication : public ns::Object {
public:
    static KLAuthentication* sharedInstance();

    void setDelegate(KLAuthenticationDelegate* delegate) { delegate_.set(delegate); }
    KLAuthenticationDelegate* delegate() const { return delegate_.get(); }

    // --- Operations that need an administrator ---------------------------------

    bool authRemovePath(const std::string& path);
    bool authCopyPath(const std::string& path, const std::string& toPath);
    // The tool's run as administrator: kKLAuthenticationNotPermitted.
    int authenticate(const std::string& toolPath);
    int executeCommandSynced(const std::string& toolPath, const std::vector<std::string>& arguments);
    int runAppleScript(const std::string& script, std::string* errorDescription);
    // Reports kKLAuthenticationNotPermitted to the delegate.
    void killProcess(const std::string& processName, int signal);

    // --- Without rights --------------------------------------------------------

    // The id of the lowest-numbered process with that name; 0 when none runs.
    int getPID(const std::string& processName) const;

    // Why the last operation was refused.
    const ns::Error& lastError() const { return lastError_; }

private:
    // Records the refusal of `what` and logs it.
    int refuse(const std::string& what);

    ns::WeakDelegate<KLAuthenticationDelegate> delegate_;
    ns::Error lastError_;
};
