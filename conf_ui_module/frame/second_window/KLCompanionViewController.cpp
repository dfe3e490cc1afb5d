#include "frame/second_window/KLCompanionViewController.h"

#include "frame/layout/KXConfView.h"

#include "ns/View.h"

void KLCompanionViewController::initWithParentView(ns::View* parent)
{
    auto root = ns::make<KXConfView>();
    root->initWithController(this);
    root->setHidden(true);
    root->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    setView(root);
    if (!parent)
        return;
    root->setFrame(parent->bounds());
    parent->addSubview(root);
}

void KLCompanionViewController::cleanUp()
{
    if (ns::View* root = view()) {
        root->removeFromSuperview();
        if (auto* conf = dynamic_cast<KXConfView*>(root))
            conf->cleanUp();
    }
    KXViewController::cleanUp();
}

void KLCompanionViewController::showCompanionView()
{
    ns::View* root = view();
    if (!root)
        return;
    if (ns::View* parent = root->superview())
        root->setFrame(parent->bounds());
    root->setHidden(false);
}

void KLCompanionViewController::hideCompanionView()
{
    if (ns::View* root = view())
        root->setHidden(true);
}

bool KLCompanionViewController::isCompanionViewShowing() const
{
    ns::View* root = view();
    return root && !root->isHidden();
}
