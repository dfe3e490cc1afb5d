#pragma once
// KLCodePreviewWnd: the read-only preview window of a code snippet, opened
// from the snippet's view-more area in a message list. Main thread only.

#include <cstdint>
#include <string>

namespace ns {
class Window;
}

class KLCodePreviewWnd {
public:
    // Opens the preview of the rich text at rtfPath titled fileName over
    // parent, for the snippet of that message (linesNumber lines beyond the
    // message's preview).
    // Least form: no window opens yet; the request is written to the module
    // trace ("KLCodePreviewWnd.showCodePreview(...)").
    static void showCodePreviewWithRTFPath(const std::string& rtfPath, const std::string& fileName,
                                           ns::Window* parentWnd, int64_t linesNumber, const std::string& sessionId,
                                           const std::string& msgId);
};
