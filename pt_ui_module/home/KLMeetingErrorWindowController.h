#pragma once
// KLMeetingErrorWindowController: the window that tells why a meeting could
// not be started or joined, or why it was left. Owned by the conference UI
// helper (its errorWindowController) from its construction to its cleanup.
// It shows the error's text (the helper's table) and keeps the meeting
// address for the window's link; the reason a meeting was left is kept for
// the leave notice. Main thread only.

#include "frame/KLWindowMgr.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class TextField;
}

class KLMeetingErrorWindowController : public KLWindowMgr {
public:
    static constexpr const char* kWindowClassName = "KLMeetingErrorWindow";

    void manualLoadWindow() override;

    virtual void showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo, const std::string& webURL);
    virtual void showLeaveMeetingReason(int32_t reason) { leaveReason_ = reason; }
    void cleanUp();

    const std::string& errorText() const { return errorText_; }
    const std::string& webURL() const { return webURL_; }
    const std::optional<int32_t>& leaveReason() const { return leaveReason_; }

private:
    ns::TextField* textField_ = nullptr;
    std::string errorText_;
    std::string webURL_;
    std::optional<int32_t> leaveReason_;
};
