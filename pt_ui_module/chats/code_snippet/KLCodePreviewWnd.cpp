/*
 * Runs the life of a single preview window that sits in a static reference: made at the first
 * successful request path, hidden by closing, ended by releaseInstance. Showing loads the text
 * first and only then stores the ids, sizes the ruler, sets the title and attaches to the host, so
 * a file that cannot be loaded leaves an open preview as it was. The two close calls compare a
 * given id with the stored ones, which closeWindow clears while it undoes what attachTo set up.
 */
#include "chats/code_snippet/KLCodePreviewWnd.h"

#include "chats/code_snippet/KLCodePreview.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

KLCodePreviewWnd::KLCodePreviewWnd(ns::Rect contentRect) : ns::Window(contentRect, ns::WindowStyleMask::Borderless) {}

KLCodePreviewWnd::~KLCodePreviewWnd() = default;

ns::Ref<KLCodePreviewWnd>& KLCodePreviewWnd::shared()
{
    static ns::Ref<KLCodePreviewWnd> window;
    return window;
}

KLCodePreviewWnd* KLCodePreviewWnd::existingInstance()
{
    return shared().get();
}

void KLCodePreviewWnd::initPreviewWindow()
{
    setOpaque(false);
    setHasShadow(true);
    // The shared reference owns the window, so closing must not release it as well.
    setReleasedWhenClosed(false);
    setAutorecalculatesKeyViewLoop(true);
    setMovableByWindowBackground(false);
    setLevel(ns::WindowLevel::Floating);
    setMinSize(ns::Size{kWidth, kHeight});
    const ns::Rect content = contentRectForFrameRect(frame());
    codePreview_ = ns::make<KLCodePreview>(ns::Rect{0, 0, content.size.width, content.size.height});
    codePreview_->initPreview();
    setContentView(codePreview_);
}

void KLCodePreviewWnd::showCodePreviewWithRTFPath(const std::string& rtfPath, const std::string& fileName,
                                                  ns::Window* parentWnd, int64_t linesNumber,
                                                  const std::string& sessionId, const std::string& msgId)
{
    if (rtfPath.empty() || fileName.empty())
        return;
    ns::Ref<KLCodePreviewWnd>& window = shared();
    if (!window) {
        window = ns::make<KLCodePreviewWnd>(ns::Rect{0, 0, kWidth, kHeight});
        window->initPreviewWindow();
    }
    // A reference of its own, so the window outlives this call even if the shared slot is emptied
    // meanwhile.
    ns::Ref<KLCodePreviewWnd> keep = window;
    KLCodePreview* preview = keep->codePreview();
    if (!preview || !preview->loadRTFFile(rtfPath, fileName))
        return;
    keep->attachedSessionID_ = sessionId;
    keep->attachedMsgID_ = msgId;
    preview->updateTotalLines(linesNumber);
    keep->setTitle(fileName);
    keep->attachTo(parentWnd);
}

void KLCodePreviewWnd::attachTo(ns::Window* parent)
{
    if (!parent)
        return;
    auto protect = ns::protect(this);
    host_ = ns::weakRef(parent);
    // A host window takes the preview as its alert window; otherwise it becomes a child of parent,
    // unless it is one already.
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(parent))
        host->setAlertWindow(protect);
    else if (parentWindow() != parent)
        parent->addChildWindow(protect, ns::WindowOrderingMode::Above);
    makeKeyAndOrderFront();
}

void KLCodePreviewWnd::closeCodePreviewWithMsgID(const std::string& msgId)
{
    KLCodePreviewWnd* window = existingInstance();
    if (window && window->isVisible() && !msgId.empty() && window->attachedMsgID_ == msgId)
        window->closeWindow();
}

void KLCodePreviewWnd::closeCodePreviewWithSessionID(const std::string& sessionId)
{
    KLCodePreviewWnd* window = existingInstance();
    if (window && window->isVisible() && !sessionId.empty() && window->attachedSessionID_ == sessionId)
        window->closeWindow();
}

void KLCodePreviewWnd::releaseInstance()
{
    // Emptied before the closing starts, so existingInstance no longer finds a window that is
    // being taken down; the local reference keeps it alive to the end.
    ns::Ref<KLCodePreviewWnd> window = std::move(shared());
    if (!window)
        return;
    window->closeWindow();
    window->cleanUp();
}

void KLCodePreviewWnd::closeWindow()
{
    auto protect = ns::protect(this);
    ns::Ref<ns::Window> host = host_.lock();
    KLInvisiblePlainWindow* plain = host ? KLInvisiblePlainWindow::hostWindow(host.get()) : nullptr;
    // The alert slot is cleared only while it still holds this window, so another alert of the
    // same host stays.
    if (plain && plain->alertWindow() == this)
        plain->setAlertWindow(nullptr);
    else if (ns::Window* parent = parentWindow())
        parent->removeChildWindow(this);
    host_.reset();
    attachedSessionID_.clear();
    attachedMsgID_.clear();
    // The chat's window takes the keys back, so the next click there acts.
    const bool wasKey = isKeyWindow();
    orderOut();
    if (wasKey && host && host->isVisible())
        host->makeKeyWindow();
}

void KLCodePreviewWnd::cleanUp()
{
    attachedSessionID_.clear();
    attachedMsgID_.clear();
    // Moving the reference out makes a second cleanUp do nothing here. A plain view of the same
    // frame then replaces the emptied preview as content.
    if (ns::Ref<KLCodePreview> preview = std::move(codePreview_)) {
        preview->cleanUp();
        setContentView(ns::make<ns::View>(preview->frame()));
    }
}
