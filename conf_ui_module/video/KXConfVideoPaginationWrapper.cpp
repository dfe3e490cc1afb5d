#include "video/KXConfVideoPaginationWrapper.h"

void KXConfVideoPaginationWrapper::onUserUpdated()
{
    if (userUpdatedHandler)
        userUpdatedHandler();
}

void KXConfVideoPaginationWrapper::onPageCountIndexChanged()
{
    if (pageCountIndexChangedHandler)
        pageCountIndexChangedHandler();
}

void KXConfVideoPaginationWrapper::onPageSizeChanged()
{
    if (pageSizeChangedHandler)
        pageSizeChangedHandler();
}
