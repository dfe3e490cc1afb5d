/*
 * Runs a stored action on a weakly held target, keeping both alive until it returns.
 */
#include "contacts/KLContactActionItem.h"

KLContactActionItem::~KLContactActionItem()
{
    target_.reset();
    action_ = nullptr;
}

void KLContactActionItem::perform()
{
    ns::Ref<ns::Object> target = target_.lock();
    if (!target || !action_)
        return;
    auto protect = ns::protect(this);
    action_(target.get(), this);
}
