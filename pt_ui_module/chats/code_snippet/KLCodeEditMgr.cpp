#include "chats/code_snippet/KLCodeEditMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

bool KLCodeEditMgr::isCodeEditorEnabled()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isCodeSnippetOptionEnabled() && messenger->isShowContentsOption() &&
           !messenger->isIMChatDisabled();
}
