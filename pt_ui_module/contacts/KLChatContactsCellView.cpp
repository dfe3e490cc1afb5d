#include "contacts/KLChatContactsCellView.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

KLChatContactsCellView::KLChatContactsCellView(ns::Rect frame) : KLBaseTableCellView(frame) {}
KLChatContactsCellView::~KLChatContactsCellView() = default;

KLBuddyAdapter* KLChatContactsCellView::getBuddy() const { return nullptr; }
bool KLChatContactsCellView::isHoverSelected() const { return KLBaseTableCellView::isHoverSelected(); }

// Least form: the row's parts are not built yet.
void KLChatContactsCellView::setup() {}
void KLChatContactsCellView::ensureSetup()
{
    if (isSetup_)
        return;
    isSetup_ = true;
    setup();
}
void KLChatContactsCellView::updateUI()
{
    ensureSetup();
    KLBaseTableCellView::updateUI();
}
void KLChatContactsCellView::updateTextColor() {}
void KLChatContactsCellView::updateButtonStateWhenHover() {}
void KLChatContactsCellView::updateToolButtons() {}
void KLChatContactsCellView::updateButtonState() {}
void KLChatContactsCellView::updateAvatar() {}
double KLChatContactsCellView::nameTrailingConstraint() const { return toolButtonTrailingConstant(); }
bool KLChatContactsCellView::isShowCallButton() const { return false; }
void KLChatContactsCellView::backgroundColorDidChange() {}
void KLChatContactsCellView::viewWillMoveToWindow(ns::Window* newWindow) { KLBaseTableCellView::viewWillMoveToWindow(newWindow); }
void KLChatContactsCellView::onMouseEntered() {}
void KLChatContactsCellView::layoutToolButtons() {}
void KLChatContactsCellView::chatButtonClick(ns::Object* /*sender*/) {}
void KLChatContactsCellView::meetButtonClick(ns::Object* /*sender*/) {}
void KLChatContactsCellView::callButtonClick(ns::Object* /*sender*/) {}
void KLChatContactsCellView::moreButtonClick(ns::Object* /*sender*/) {}
ns::Ref<ns::Button> KLChatContactsCellView::getToolButton(void (KLChatContactsCellView::*)(ns::Object*)) { return {}; }
