#pragma once
// ISourceEditController: how the exporters and file writers reach the code
// editor without knowing its view: the property store, the document's
// length, a style's definition and the component's messages by number.
// Its owner frees the implementing object directly (hence no virtual
// destructor). Main thread only.

#include "chats/code_snippet/StyleDefinition.h"

#include <cstdint>

class PropSetFile;

class ISourceEditController {
public:
    virtual PropSetFile* GetPropertyStore() = 0;
    // The editor text's length in bytes.
    virtual int64_t GetDocumentLength() = 0;
    // An empty definition (nothing specified) when there is no editor.
    virtual StyleDefinition GetStyleDefinition(int64_t style) = 0;
    // A message with integer arguments.
    virtual int64_t SendEditorMessage(unsigned message, int64_t wParam, int64_t lParam) = 0;
    // A message whose lParam is a pointer the component fills or returns.
    virtual int64_t SendEditorMessageForPointer(unsigned message, int64_t wParam, void* lParam) = 0;
    // A message whose lParam is a text the component reads.
    virtual int64_t SendEditorMessageWithText(unsigned message, int64_t wParam, const char* lParam) = 0;
    // A message whose lParam is a buffer the component fills.
    virtual int64_t SendEditorMessageWithBuffer(unsigned message, int64_t wParam, char* lParam) = 0;

protected:
    ISourceEditController() = default;
    ~ISourceEditController() = default;
};
