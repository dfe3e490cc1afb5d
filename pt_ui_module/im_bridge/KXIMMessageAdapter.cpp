#include "im_bridge/KXIMMessageAdapter.h"

ns::Ref<KXIMMessageAdapter> KXIMMessageAdapter::adapterWithIMMessage(ISCVIMMessage* message)
{
    if (!message)
        return nullptr;
    return ns::make<KXIMMessageAdapter>(message);
}
