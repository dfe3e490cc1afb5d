#pragma once
// Accessibility trust as tests and scenarios script it. Untrusted at first.
// A prompt stays on screen until answered: at once (on a later pass of the
// main run loop) when an answer was set in advance, else by answerPrompt().
// While one is on screen further prompts show nothing new. The answer is
// remembered until resetForTesting, as the system remembers it across
// launches. Main thread.

#include "ns/PermissionsBackend.h"

#include <optional>

namespace ns {

class SimulatedPermissionsBackend : public PermissionsBackend {
public:
    bool isAccessibilityTrusted() const override { return trusted_; }
    bool isAccessibilityTrustDenied() const override { return denied_; }
    void promptForAccessibilityTrust() override;

    // --- Scripting -----------------------------------------------------------

    // What the user will answer to the next prompts; nullopt leaves them on
    // screen until answerPrompt().
    void setPromptAnswer(std::optional<bool> granted) { answer_ = granted; }
    // Answers the prompt on screen; false when none is.
    bool answerPrompt(bool granted);
    // The user changed the setting in the system's settings.
    void setTrusted(bool trusted);
    bool isPromptShowing() const { return showing_; }
    int promptsShown() const { return shown_; }

private:
    bool trusted_ = false;
    bool denied_ = false;
    bool showing_ = false;
    int shown_ = 0;
    std::optional<bool> answer_;
};

} // namespace ns
