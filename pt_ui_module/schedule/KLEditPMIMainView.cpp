/*
 * Decides what happens to clicks and keys that land on the form itself: a click becomes the
 * close-menu notification, and a left or right arrow is offered to the page before the base view
 * gets it.
 */
#include "schedule/KLEditPMIMainView.h"

#include "schedule/KLEditPMIMgr.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"

namespace {

// The characters the arrow keys type, as the platform's function keys.
constexpr char32_t kEditPMILeftArrowCharacter = 0xF702;
constexpr char32_t kEditPMIRightArrowCharacter = 0xF703;

} // namespace

KLEditPMIMainView::KLEditPMIMainView(ns::Rect frame) : KLBaseView(frame)
{
    setBackgroundColor(ns::Color::white());
    setCornerRadius(8);
}

void KLEditPMIMainView::cleanUp()
{
    mgr_ = nullptr;
    KLBaseView::cleanUp();
}

void KLEditPMIMainView::mouseDown(ns::Event&)
{
    // A click on empty space only closes the page's open menus.
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLEditPMICloseMenu, nullptr);
}

void KLEditPMIMainView::keyDown(ns::Event& event)
{
    // Arrow keys carry the numeric-pad flag, so a key without it can skip the test below.
    if ((event.modifierFlags() & ns::EventModifier::NumericPad) == 0) {
        KLBaseView::keyDown(event);
        return;
    }
    const std::string characters = event.charactersIgnoringModifiers();
    if (characters.empty())
        return;
    // An arrow character such as 0xF702 is one UTF-16 unit but three bytes in UTF-8, so it is
    // measured in units and decoded before comparing.
    if (ns::str::utf16Length(characters) == 1) {
        size_t at = 0;
        const char32_t key = ns::str::decodeUtf8(characters, at);
        const bool arrow = key == kEditPMILeftArrowCharacter || key == kEditPMIRightArrowCharacter;
        if (arrow && mgr_ && mgr_->setOptionFirstResponderByArrow(key == kEditPMILeftArrowCharacter))
            return;
    }
    KLBaseView::keyDown(event);
}
