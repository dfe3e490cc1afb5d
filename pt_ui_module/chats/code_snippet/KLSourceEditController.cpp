/*
 * Passes editor requests on to the objects the shared manager has at that moment. Most calls go
 * through view(), which is null when the manager, its window or the window's view is missing, and
 * the caller then gets a neutral answer.
 */
#include "chats/code_snippet/KLSourceEditController.h"

#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"

KLCodeEditorView* KLSourceEditController::view()
{
    KLCodeEditMgr* manager = KLCodeEditMgr::sharedInstance();
    KLCodeEditorWnd* window = manager ? manager->codeEditorWindow() : nullptr;
    return window ? window->codeEditView() : nullptr;
}

// Asks the manager directly rather than through view(), so reading the store does not bring an
// editor window into being.
PropSetFile* KLSourceEditController::GetPropertyStore()
{
    KLCodeEditMgr* manager = KLCodeEditMgr::sharedInstance();
    return manager ? manager->props() : nullptr;
}

// 0 can mean an empty document or no view at all; the result alone does not tell them apart.
int64_t KLSourceEditController::GetDocumentLength()
{
    KLCodeEditorView* v = view();
    return v ? v->lengthDocument() : 0;
}

StyleDefinition KLSourceEditController::GetStyleDefinition(int64_t style)
{
    KLCodeEditorView* v = view();
    return v ? v->styleDefinitionFor(style) : StyleDefinition::Empty();
}

int64_t KLSourceEditController::SendEditorMessage(unsigned message, int64_t wParam, int64_t lParam)
{
    KLCodeEditorView* v = view();
    return v ? v->call(message, wParam, lParam) : 0;
}

int64_t KLSourceEditController::SendEditorMessageForPointer(unsigned message, int64_t wParam, void* lParam)
{
    KLCodeEditorView* v = view();
    return v ? v->callReturnPointer(message, wParam, lParam) : 0;
}

int64_t KLSourceEditController::SendEditorMessageWithText(unsigned message, int64_t wParam, const char* lParam)
{
    KLCodeEditorView* v = view();
    return v ? v->callString(message, wParam, lParam) : 0;
}

// Ends in the same callString as the constant text above; here the caller owns a buffer that must
// be large enough for what the message writes.
int64_t KLSourceEditController::SendEditorMessageWithBuffer(unsigned message, int64_t wParam, char* lParam)
{
    KLCodeEditorView* v = view();
    return v ? v->callString(message, wParam, lParam) : 0;
}
