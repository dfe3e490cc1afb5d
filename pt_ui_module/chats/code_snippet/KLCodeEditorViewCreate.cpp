// The code editor view's create and save: the snippet of the editor's text
// is written as a package by the code-snippet manager, then sent to the
// chat the window serves, or handed to the messenger as a new version of a
// sent snippet, whose answer arrives as "kIM_NotifyCodeSnippetEditUpdated".
#include "chats/code_snippet/KLCodeEditorView.h"

#include "chats/code_snippet/CodeEditorMessages.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/code_snippet/KLFileNameTextField.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include "StringExtensions.h"

#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/RunLoop.h"

#include <utility>

// File-local helpers in a namespace of their own: a unity batch may hold
// neighbours with helpers of the same names.
namespace editorcreate {

// Failure codes of onUploadFailed.
constexpr int kWriteOrRequestFailed = -1;
constexpr int kAnswerMissing = 0;

std::string lastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs work on a later pass of the main loop (the progress row is drawn
// first), unless the view is gone by then.
template <class Work>
void later(KLCodeEditorView* view, Work work)
{
    ns::Weak<KLCodeEditorView> weak = ns::weakRef(view);
    ns::RunLoop::main().async([weak, work = std::move(work)] {
        if (const ns::Ref<KLCodeEditorView> self = weak.lock())
            work(*self);
    });
}

} // namespace editorcreate

void KLCodeEditorView::onCreateBtnClicked()
{
    auto protect = ns::protect(this);
    zipFullPath.clear();
    editReqId.clear();
    ns::cancelPerforms(this, kEditAnswerTimeoutName);
    const int64_t length = call(SCI_GETTEXTLENGTH, 0, 0);
    const std::string typed = tfTextTitle_ ? tfTextTitle_->stringValue() : std::string();
    const std::string name = ext::trimWhitespaceAndNewline(typed.empty() ? std::string(kUntitledName) : typed);
    const int64_t lines = call(SCI_GETLINECOUNT, 0, 0);
    updateCreateButtonStatus(1);
    setCancelBtnEnabled(false);
    updateUI(true, false, 0);
    if (!sessionId.empty() && !msgId.empty()) {
        onEditCodeSnippetWithTitle(name, length, lines);
        return;
    }
    editorcreate::later(this, [name, length, lines](KLCodeEditorView& self) {
        self.createCodeSnippet(name, length, lines);
    });
}

void KLCodeEditorView::createCodeSnippet(const std::string& title, int64_t fileLength, int64_t totalLine)
{
    KLCodeEditMgr* manager = KLCodeEditMgr::sharedInstance();
    if (!manager ||
        !manager->createCodeSnippetFile(title, fileLength, codeTypeExtension, totalLine, getFullLanguageName())) {
        onUploadFailed(editorcreate::kWriteOrRequestFailed);
        return;
    }
    if (auto* editorWindow = dynamic_cast<KLCodeEditorWnd*>(window()))
        KLCodeSnippetUploadDownloadMgr::sharedInstance()->sendCodeSnippetMsg(editorWindow->attachedSession(),
                                                                             zipFullPath);
    if (progressBar_)
        progressBar_->setDoubleValue(100);
    onCancelBtnClicked();
}

void KLCodeEditorView::onEditCodeSnippetWithTitle(const std::string& title, int64_t fileLength, int64_t totalLine)
{
    editorcreate::later(this, [title, fileLength, totalLine](KLCodeEditorView& self) {
        self.saveEditedCodeSnippet(title, fileLength, totalLine);
    });
}

void KLCodeEditorView::saveEditedCodeSnippet(const std::string& title, int64_t fileLength, int64_t totalLine)
{
    KLCodeEditMgr* manager = KLCodeEditMgr::sharedInstance();
    const bool written = manager && manager->createEditCodeSnippetFile(title, fileLength, codeTypeExtension,
                                                                       totalLine, getFullLanguageName(), msgId);
    if (auto* editorWindow = written ? dynamic_cast<KLCodeEditorWnd*>(window()) : nullptr)
        editReqId = KLCodeSnippetUploadDownloadMgr::sharedInstance()
                        ->editCodeSnippetMsgContentWithSessionId(editorWindow->attachedSession(), msgId, zipFullPath,
                                                                 editorcreate::lastPathComponent(zipFullPath))
                        .value_or(std::string());
    if (editReqId.empty()) {
        onUploadFailed(editorcreate::kWriteOrRequestFailed);
        return;
    }
    // An answer that never comes must not leave the window waiting with
    // both buttons off.
    ns::Weak<KLCodeEditorView> weak = ns::weakRef(this);
    ns::perform(
        this, kEditAnswerTimeoutName, kEditAnswerTimeout,
        [weak](const ns::Value& request) {
            if (const ns::Ref<KLCodeEditorView> self = weak.lock())
                self->editAnswerTimedOut(request.toString());
        },
        ns::Value(editReqId));
}

void KLCodeEditorView::editAnswerTimedOut(const std::string& requestId)
{
    if (editReqId.empty() || requestId != editReqId)
        return;
    // A late answer finds no edit waiting.
    editReqId.clear();
    onUploadFailed(editorcreate::kAnswerMissing);
}

void KLCodeEditorView::onUploadFailed(int code)
{
    updateCreateButtonStatus(2);
    updateUI(false, true, code == 3 ? 3 : 2);
}

void KLCodeEditorView::onCancelBtnAskFirst()
{
    if (auto* editorWindow = dynamic_cast<KLCodeEditorWnd*>(window()))
        editorWindow->closeWindowAskingFirst();
    else
        onCancelBtnClicked();
}
