#pragma once
// KLSourceEditController: the code-snippet manager's one ISourceEditController.
// It holds nothing: each call fetches the shared manager and, but for the
// store, the view of the manager's editor window (making the window when
// there is none) and forwards to it. Without a manager or a view a call
// answers 0 (an empty style definition, a null store).

#include "chats/code_snippet/ISourceEditController.h"

class KLCodeEditorView;

class KLSourceEditController final : public ISourceEditController {
public:
    PropSetFile* GetPropertyStore() override;
    int64_t GetDocumentLength() override;
    StyleDefinition GetStyleDefinition(int64_t style) override;
    int64_t SendEditorMessage(unsigned message, int64_t wParam, int64_t lParam) override;
    int64_t SendEditorMessageForPointer(unsigned message, int64_t wParam, void* lParam) override;
    int64_t SendEditorMessageWithText(unsigned message, int64_t wParam, const char* lParam) override;
    int64_t SendEditorMessageWithBuffer(unsigned message, int64_t wParam, char* lParam) override;

private:
    static KLCodeEditorView* view();
};
