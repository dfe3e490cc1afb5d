// Where KLCodeEditorView meets the code-snippet manager: the shared store,
// the editor's view class and the language list, and the manager's
// first-read flag. Tests give the view their own sources instead.
#include "chats/code_snippet/KLCodeEditorView.h"

#include "chats/code_snippet/KLCodeEditMgr.h"

KLCodeEditorView::Sources KLCodeEditorView::managerSources()
{
    KLCodeEditMgr* manager = KLCodeEditMgr::sharedInstance();
    if (!manager)
        return {};
    return {manager->props(), manager->scintillaViewClass(), manager->supportLanguageArray()};
}

void KLCodeEditorView::managerPropertiesApplied()
{
    if (KLCodeEditMgr* manager = KLCodeEditMgr::existingInstance())
        manager->setIsFirstReadProperty(false);
}

PropSetFile* KLCodeEditorView::getProps() const
{
    // Taken from the manager when the view was set up: the manager's store
    // lives as long as the manager, which cleans its window up first.
    return sources_.props;
}
