/*
 * Holds a scripted trust state: a prompt raises showing_, and an answer, preset or scripted,
 * lowers it and settles trusted_ and denied_.
 */
#include "ns/SimulatedPermissionsBackend.h"

#include "ns/Permissions.h"
#include "ns/RunLoop.h"

namespace ns {

void SimulatedPermissionsBackend::promptForAccessibilityTrust()
{
    if (trusted_ || showing_)
        return;
    showing_ = true;
    ++shown_;
    if (!answer_)
        return;
    // The user answers after the asking call has returned, as on the system.
    RunLoop::main().async([granted = *answer_] {
        // The backend is looked up again when the task runs, because the one that queued it may
        // have been replaced by then.
        if (auto* simulated = Permissions::simulated())
            simulated->answerPrompt(granted);
    });
}

bool SimulatedPermissionsBackend::answerPrompt(bool granted)
{
    if (!showing_)
        return false;
    showing_ = false;
    setTrusted(granted);
    // Set after setTrusted, which clears denied_.
    denied_ = !granted;
    return true;
}

void SimulatedPermissionsBackend::setTrusted(bool trusted)
{
    trusted_ = trusted;
    denied_ = false;
}

} // namespace ns
