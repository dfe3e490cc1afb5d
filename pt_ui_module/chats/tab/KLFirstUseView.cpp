#include "chats/tab/KLFirstUseView.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"

KLFirstUseView::KLFirstUseView(ns::Rect frame) : ns::View(frame)
{
    setIdentifier("firstUseView");
    setWantsLayer(true);
}

ns::Ref<KLFirstUseView> KLFirstUseView::hintWithFrame(ns::Rect frame)
{
    auto hint = ns::make<KLFirstUseView>(frame);
    auto label = ns::TextField::labelWithString(KXBundleHelper::localizedString(kTextKey));
    label->setFrame(ns::Rect{12, 12, frame.size.width - 24, 18});
    hint->addSubview(label);
    return hint;
}

void KLFirstUseView::setHasShadow(bool shadow)
{
    hasShadow_ = shadow;
    if (ca::Layer* layer = this->layer())
        layer->setShadowOpacity(shadow ? 1 : 0);
}

void KLFirstUseView::closeView(ns::Object*)
{
    isClosed_ = true;
    setHidden(true);
    const ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(true, kNotFirstUserKey);
    defaults->synchronize();
}

void KLFirstUseView::cleanUp()
{
    removeFromSuperview();
}
