/*
 * Shows one code editor over the chat that opened it and guards the text when the window closes or
 * moves on. Both show methods check their input and compare the request with attachedSession_ and
 * the view's msgId. If work would be lost, they give askBeforeDiscarding a callback that closes
 * the window and calls the same show method again; otherwise they prepare the view and end in
 * attachTo. An empty attachedSession_ means closed, and closeWindow leaves it so. initEditorWindow
 * has to run first, since the show methods do nothing without a view.
 */
#include "chats/code_snippet/KLCodeEditorWnd.h"

#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/code_snippet/KLFileNameTextField.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Event.h"
#include "ns/Perform.h"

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
    // With no manager, sources stays nullopt instead of holding empty members, and the view is
    // still built.
    if (KLCodeEditMgr* manager = KLCodeEditMgr::existingInstance())
        sources = KLCodeEditorView::Sources{manager->props(), manager->scintillaViewClass(),
                                            manager->supportLanguageArray()};
    codeEditView_ = ns::make<KLCodeEditorView>(ns::Rect{0, 0, content.size.width, content.size.height}, sources);
    codeEditView_->initWithFrame(isReadOnly_);
    setContentView(codeEditView_);
}

KLInvisiblePlainWindow* KLCodeEditorWnd::hostWindow() const
{
    // Once the chat window is gone the weak reference locks to null, so callers must be ready for
    // no host.
    ns::Ref<ns::Window> host = host_.lock();
    return host ? KLInvisiblePlainWindow::hostWindow(host.get()) : nullptr;
}

void KLCodeEditorWnd::showWindowOnAboveWindow(ns::Window* parent, const std::string& sessionId, bool resetStatus)
{
    if (!parent || sessionId.empty() || !codeEditView_)
        return;
    auto protect = ns::protect(this);
    if (!attachedSession_.empty() && attachedSession_ != sessionId) {
        // Another chat's work is dropped only when the user says so; the
        // new chat then starts empty.
        if (holdsUnsavedWork()) {
            ns::Weak<ns::Window> weakParent = ns::weakRef(parent);
            // The parent is held weakly because the chat may close while the question is up; then
            // the editor only closes. The bare this is covered by askBeforeDiscarding, which locks
            // a weak reference to the window before it schedules the callback.
            askBeforeDiscarding([this, weakParent, sessionId] {
                ns::Ref<ns::Window> host = weakParent.lock();
                // Closing empties attachedSession_, so the repeated call skips the other-chat
                // branch and does not ask twice.
                closeWindow();
                if (host)
                    showWindowOnAboveWindow(host.get(), sessionId, true);
            });
            return;
        }
        // Nothing unsaved does not mean an empty view: an unchanged edit from the other chat still
        // shows its text, so the reset is forced.
        closeWindow();
        resetStatus = true;
    }
    attachedSession_ = sessionId;
    editTitle_.clear();
    // An empty msgId marks a new snippet, which is what makes holdsUnsavedWork test for content
    // instead of changes.
    codeEditView_->sessionId.clear();
    codeEditView_->msgId.clear();
    codeEditView_->updateCreateBtnToSave(false);
    if (resetStatus)
        codeEditView_->reset();
    codeEditView_->resetCodeType();
    codeEditView_->updateUI(false, false, 0);
    attachTo(parent);
}

void KLCodeEditorWnd::attachTo(ns::Window* parent)
{
    auto protect = ns::protect(this);
    // Must come before hostWindow(), which looks the host up through host_.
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
    if (!parent || sessionId.empty() || msgId.empty() || !codeEditView_)
        return;
    // Without all its files the manager checks the package; a later
    // attempt opens once they are there.
    const std::optional<ns::Dict> files =
        KLCodeSnippetUploadDownloadMgr::sharedInstance()->getCodeSnippetFileDict(sessionId, msgId);
    if (!files)
        return;
    auto protect = ns::protect(this);
    // An edit is identified by session and message together; a new snippet in the same chat has an
    // empty msgId and so counts as other work.
    const bool sameEdit = attachedSession_ == sessionId && codeEditView_->msgId == msgId;
    if (!attachedSession_.empty() && !sameEdit && holdsUnsavedWork()) {
        ns::Weak<ns::Window> weakParent = ns::weakRef(parent);
        // The repeated call looks the package files up again, so it opens with what is on disk
        // after the answer, or not at all if they have gone.
        askBeforeDiscarding([this, weakParent, sessionId, msgId] {
            ns::Ref<ns::Window> host = weakParent.lock();
            closeWindow();
            if (host)
                showEditWindowOnAboveWindow(host.get(), sessionId, msgId);
        });
        return;
    }
    openForEdit(parent, sessionId, msgId, *files);
}

void KLCodeEditorWnd::openForEdit(ns::Window* parent, const std::string& sessionId, const std::string& msgId,
                                  const ns::Dict& files)
{
    using Files = KLCodeSnippetUploadDownloadMgr;
    auto protect = ns::protect(this);
    KLCodePreviewWnd::closeCodePreviewWithMsgID(msgId);
    KLCodeEditorView& view = *codeEditView_;
    view.tryToSetupCodeType(ns::valueFor(files, Files::kCodeTypeKey).toString());
    view.setCodeFileTitle(ns::valueFor(files, Files::kCodeFileNameKey).toString());
    view.setEditorStringByURI(ns::valueFor(files, Files::kCodeFilePathKey).toString());
    view.updateCreateBtnToSave(true);
    view.sessionId = sessionId;
    view.msgId = msgId;
    view.isCodeTypeEdited = false;
    // Comes after the text is loaded, so that loading does not count as a change; isCodeTypeEdited
    // is cleared after the language is set up for the same reason.
    view.setSavePoint();
    // Read back from the field, not from the package, so the later comparison is between two
    // values of the same field.
    editTitle_ = view.fileNameField() ? view.fileNameField()->stringValue() : std::string();
    // Leaves the former chat's host. closeWindow does not touch the view's contents, so what was
    // just filled in stays, but it clears attachedSession_, which must therefore be set
    // afterwards.
    if (!attachedSession_.empty() && attachedSession_ != sessionId)
        closeWindow();
    attachedSession_ = sessionId;
    view.updateUI(false, false, 0);
    attachTo(parent);
}

// A new snippet counts as work with a single character of text or name. An edit is compared with
// its opening state: renaming a.cpp to b.cpp is unsaved work, and typing a.cpp again is not, if
// text and language are untouched. A closed window holds none, whatever its view still contains.
bool KLCodeEditorWnd::holdsUnsavedWork() const
{
    if (attachedSession_.empty() || !codeEditView_)
        return false;
    KLCodeEditorView& view = *codeEditView_;
    const std::string name = view.fileNameField() ? view.fileNameField()->stringValue() : std::string();
    if (view.msgId.empty())
        return !name.empty() || view.lengthDocument() > 0;
    return view.isModified() || view.isCodeTypeEdited || name != editTitle_;
}

void KLCodeEditorWnd::closeWindowAskingFirst()
{
    if (!holdsUnsavedWork()) {
        closeWindow();
        return;
    }
    askBeforeDiscarding([this] { closeWindow(); });
}

// Shows the question and returns at once; discard runs later, if at all. Without an alert manager
// or a popup it is dropped, so the editor stays open with its work.
void KLCodeEditorWnd::askBeforeDiscarding(std::function<void()> discard)
{
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    if (!alerts)
        return;
    ns::Weak<KLCodeEditorWnd> weakSelf = ns::weakRef(this);
    alerts->showPopAlertWithTitle(KXBundleHelper::localizedString(kCodeSnippetDiscardTitleKey),
                                  KXBundleHelper::localizedString(kCodeSnippetDiscardContentKey),
                                  KXBundleHelper::localizedString(kCodeSnippetDiscardButtonKey), true, nullptr);
    KLPopupAlertViewController* popup = alerts->popupAlertController();
    if (!popup)
        return;
    // Either button ends the question; only Discard drops the work.
    const ns::Weak<KLPopupAlertViewController> weakPopup = ns::weakRef(popup);
    // The popup owns this handler, so a strong reference to the popup in it would keep the popup
    // alive through itself.
    popup->setActionHandler([weakPopup, weakSelf, discard = std::move(discard)](int index) {
        if (auto controller = weakPopup.lock())
            controller->dismiss();
        ns::Ref<KLCodeEditorWnd> self = weakSelf.lock();
        // After the click is over: the button's window goes with it.
        if (self && index == KLPopupAlertViewController::kConfirmIndex && discard)
            ns::perform(self.get(), "discardUnsavedWork", 0, discard);
    });
    // Asked over the editor itself: its host's slot lies under it.
    KLInvisiblePlainWindow::dismissAlertView(popup->view());
    popup->showOverContentOf(this);
}

void KLCodeEditorWnd::closeWindow()
{
    auto protect = ns::protect(this);
    // The chat's window takes the keys back, so the next click there acts.
    const bool wasKey = isKeyWindow();
    // Taken as a strong reference now, because host_ is reset below and hostWindow() would then
    // find nothing.
    ns::Ref<ns::Window> giveKeysTo = ns::protect(static_cast<ns::Window*>(hostWindow()));
    // The host's slot is emptied only if it still holds this window, so an alert that has since
    // replaced it is left alone.
    if (KLInvisiblePlainWindow* host = hostWindow(); host && host->alertWindow() == this)
        host->setAlertWindow(nullptr);
    else if (ns::Window* parent = parentWindow())
        parent->removeChildWindow(this);
    host_.reset();
    orderOut();
    attachedSession_.clear();
    if (wasKey && giveKeysTo && giveKeysTo->isVisible())
        giveKeysTo->makeKeyWindow();
}

// Closes without the discard question, as the chat the work belonged to is gone.
void KLCodeEditorWnd::tryToCloseWndWhenSessionClosed(const std::string& sessionId)
{
    if (!sessionId.empty() && !attachedSession_.empty() && sessionId == attachedSession_)
        closeWindow();
}

void KLCodeEditorWnd::cleanUp()
{
    auto protect = ns::protect(this);
    closeWindow();
    // closeWindow takes just one of its two ways out, so a parent link can remain after it has
    // cleared the host's slot.
    if (ns::Window* parent = parentWindow()) {
        parent->removeChildWindow(this);
        orderOut();
    }
    // The local reference keeps the view alive through its own cleanUp and until a plain view of
    // the same size has taken its place. With codeEditView_ given up, later show calls return
    // early.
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
    // Escape is caught only while the code text has the focus; elsewhere, as in the name field, it
    // goes through normal handling.
    if (event.type() == ns::EventType::KeyDown && event.keyCode() == ns::KeyCode::Escape &&
        dynamic_cast<ns::CodeEditorView*>(firstResponder())) {
        closeWindowAskingFirst();
        return;
    }
    ns::Window::sendEvent(event);
}
