#include "schedule/KLEditPMIMainView.h"

#include "schedule/KLEditPMIMgr.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"

KLEditPMIMainView::KLEditPMIMainView(ns::Rect frame) : KLBaseView(frame)
{
    setBackgroundColor(ns::Color::white());
    setCornerRadius(8);
}

void KLEditPMIMainView::cleanUp()
{
    KLBaseView::cleanUp();
    mgr_ = nullptr;
}

void KLEditPMIMainView::mouseDown(ns::Event& event)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLEditPMICloseMenu, nullptr);
    KLBaseView::mouseDown(event);
}

void KLEditPMIMainView::keyDown(ns::Event& event)
{
    const bool numericPad = (event.modifierFlags() & ns::EventModifier::NumericPad) != 0;
    if (numericPad && event.characters().empty())
        return;
    const bool arrow = event.keyCode() == ns::KeyCode::LeftArrow || event.keyCode() == ns::KeyCode::RightArrow;
    if (numericPad && arrow && ns::str::utf16Length(event.characters()) == 1 && mgr_ &&
        mgr_->setOptionFirstResponderByArrow(event.keyCode() == ns::KeyCode::LeftArrow))
        return;
    KLBaseView::keyDown(event);
}
