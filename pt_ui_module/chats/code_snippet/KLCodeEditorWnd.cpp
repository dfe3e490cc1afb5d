#include "chats/code_snippet/KLCodeEditorWnd.h"

#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "frame/PTModuleTrace.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Event.h"

KLCodeEditorWnd::KLCodeEditorWnd(ns::Rect contentRect, uint64_t /*styleMask*/, bool isReadOnly)
    : ns::Window(contentRect, ns::WindowStyleMask::Borderless), isReadOnly_(isReadOnly)
{
}

KLCodeEditorWnd::~KLCodeEditorWnd() = default;

void KLCodeEditorWnd::initEditorWindow()
{
    setOpaque(false);
    setHasShadow(true);
    setReleasedWhenClosed(false);
    setMovableByWindowBackground(false);
    setAutorecalculatesKeyViewLoop(true);
    setTitle(KXBundleHelper::localizedString(kCodeSnippetCreateWindowTitleKey));
    const ns::Rect content = contentRectForFrameRect(frame());
    // The view works from the manager's store, editor class and languages.
    std::optional<KLCodeEditorView::Sources> sources;
    if (KLCodeEditMgr* manager = KLCodeEditMgr::existingInstance())
        sources = KLCodeEditorView::Sources{manager->props(), manager->scintillaViewClass(),
                                            manager->supportLanguageArray()};
    codeEditView_ = ns::make<KLCodeEditorView>(ns::Rect{0, 0, content.size.width, content.size.height}, sources);
    codeEditView_->initWithFrame(isReadOnly_);
    setContentView(codeEditView_);
}

KLInvisiblePlainWindow* KLCodeEditorWnd::hostWindow() const
{
    ns::Ref<ns::Window> host = host_.lock();
    return host ? KLInvisiblePlainWindow::hostWindow(host.get()) : nullptr;
}

void KLCodeEditorWnd::showWindowOnAboveWindow(ns::Window* parent, const std::string& sessionId, bool resetStatus)
{
    if (!parent || sessionId.empty() || !codeEditView_)
        return;
    auto protect = ns::protect(this);
    // Moving to another chat keeps what was written for the first one.
    if (!attachedSession_.empty() && attachedSession_ != sessionId) {
        closeWindow();
        resetStatus = false;
    }
    attachedSession_ = sessionId;
    codeEditView_->sessionId.clear();
    codeEditView_->msgId.clear();
    codeEditView_->updateCreateBtnToSave(false);
    if (resetStatus)
        codeEditView_->reset();
    codeEditView_->resetCodeType();
    codeEditView_->updateUI(false, false, 0);

    host_ = ns::weakRef(parent);
    if (KLInvisiblePlainWindow* host = hostWindow())
        host->setAlertWindow(protect);
    else if (parentWindow() != parent)
        parent->addChildWindow(protect, ns::WindowOrderingMode::Above);
    makeKeyAndOrderFront();
}

void KLCodeEditorWnd::showEditWindowOnAboveWindow(ns::Window* parent, const std::string& sessionId,
                                                  const std::string& msgId)
{
    pttrace::record("KLCodeEditorWnd.showEditWindowOnAboveWindow(" + std::string(parent ? "window" : "nil") + ", " +
                    sessionId + ", " + msgId + ")");
}

void KLCodeEditorWnd::closeWindow()
{
    auto protect = ns::protect(this);
    if (KLInvisiblePlainWindow* host = hostWindow(); host && host->alertWindow() == this)
        host->setAlertWindow(nullptr);
    else if (ns::Window* parent = parentWindow())
        parent->removeChildWindow(this);
    host_.reset();
    orderOut();
    attachedSession_.clear();
}

void KLCodeEditorWnd::tryToCloseWndWhenSessionClosed(const std::string& sessionId)
{
    if (!sessionId.empty() && !attachedSession_.empty() && sessionId == attachedSession_)
        closeWindow();
}

void KLCodeEditorWnd::cleanUp()
{
    auto protect = ns::protect(this);
    closeWindow();
    if (ns::Window* parent = parentWindow()) {
        parent->removeChildWindow(this);
        orderOut();
    }
    if (ns::Ref<KLCodeEditorView> view = std::move(codeEditView_)) {
        view->cleanUp();
        setContentView(ns::make<ns::View>(view->frame()));
    }
}

void KLCodeEditorWnd::onMenuItemClicked(const std::string& entry)
{
    if (codeEditView_)
        codeEditView_->onMenuItemClicked(entry);
}

void KLCodeEditorWnd::sendEvent(ns::Event& event)
{
    if (event.type() == ns::EventType::KeyDown && event.keyCode() == ns::KeyCode::Escape &&
        dynamic_cast<ns::CodeEditorView*>(firstResponder())) {
        closeWindow();
        return;
    }
    ns::Window::sendEvent(event);
}
