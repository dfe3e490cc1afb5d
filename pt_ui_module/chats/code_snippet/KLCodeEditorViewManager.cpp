// Where KLCodeEditorView meets the code-snippet manager: the shared store,
// the editor's view class and the language list, and the manager's
// first-read flag. Tests give the view their own sources instead.
#include "chats/code_snippet/KLCodeEditorView.h"

KLCodeEditorView::Sources KLCodeEditorView::managerSources()
{
    // Least form: the manager's store, editor class and languages are not joined yet (no manager to ask).
    return {};
}

void KLCodeEditorView::managerPropertiesApplied()
{
    // Least form: the manager's first-read flag is not joined yet (no manager to tell).
}

PropSetFile* KLCodeEditorView::getProps() const
{
    // Taken from the manager when the view was set up: the manager's store
    // lives as long as the manager, which cleans its window up first.
    return sources_.props;
}
