#include "chats/code_snippet/KLCodePreviewWnd.h"

#include "frame/PTModuleTrace.h"

void KLCodePreviewWnd::showCodePreviewWithRTFPath(const std::string& rtfPath, const std::string& fileName,
                                                  ns::Window* parentWnd, int64_t linesNumber,
                                                  const std::string& sessionId, const std::string& msgId)
{
    pttrace::record("KLCodePreviewWnd.showCodePreview(" + rtfPath + ", " + fileName + ", " +
                    (parentWnd ? "window" : "nil") + ", " + std::to_string(linesNumber) + ", " + sessionId + ", " +
                    msgId + ")");
}
