// The typing line under a one-to-one chat's list, and files dropped on the
// list, which go to the session as a send from the composer would.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLIsTypingView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"

#include "ns/DraggingDestination.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"

namespace {

using TypingLog = KLChatCallLog;

constexpr const char* kTypingHideName = "hideTypingView";

} // namespace

// --- Typing line ----------------------------------------------------------------------------------

KLIsTypingView* KLChatSessionContentViewCtrl::typingView()
{
    if (!typingView_ && view_) {
        const double width = view_->bounds().size.width;
        typingView_ = ns::make<KLIsTypingView>(ns::Rect{0, 0, width, KLIsTypingView::kHeight});
        typingView_->viewWillLoad();
        typingView_->setIdentifier("typingView");
        typingView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MaxYMargin);
        typingView_->setHidden(true);
        view_->addSubview(typingView_);
    }
    return typingView_.get();
}

void KLChatSessionContentViewCtrl::inputStatusChangedWithStatus(uint32_t status)
{
    calls_.record("inputStatusChangedWithStatus", {TypingLog::number(status)});
    if (status != kInputStatusTyping) {
        ns::cancelPerforms(this, kTypingHideName);
        hideTypingView();
        return;
    }
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users && !sessionId_.empty() ? users->getBuddyByJId(sessionId_) : nullptr;
    // Nobody to name: a line already up still hides in its time.
    if (!buddy || buddy->m_screenName.empty())
        return;
    KLIsTypingView* line = typingView();
    if (!line)
        return;
    if (line->isHidden()) {
        line->setName(buddy->m_screenName);
        line->setHidden(false);
        line->setNeedsDisplay(true);
    }
    // Each typing event keeps the line up that much longer.
    ns::cancelPerforms(this, kTypingHideName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kTypingHideName, kTypingLineDuration, [weak] {
        if (auto self = weak.lock())
            self->hideTypingView();
    });
}

void KLChatSessionContentViewCtrl::hideTypingView()
{
    if (typingView_)
        typingView_->setHidden(true);
}

// --- Dropped files ------------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::performDragOperation(ns::DraggingInfo& info, ns::OutlineView* /*outline*/)
{
    if (sessionId_.empty())
        return false;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && messenger->isFileTransferDisabled())
        return false;
    // Only file URLs, each as its path.
    const std::vector<std::string> paths = info.draggingPasteboard().readFilePaths();
    if (paths.empty() || paths.size() > kMaxDroppedFiles)
        return false;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
    if (!chats)
        return false;
    auto protect = ns::protect(this);
    chats->sendFiles(paths, sessionId_);
    return true;
}
