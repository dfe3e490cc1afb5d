/*
 * Builds at most one tip view, chosen by the type given at creation, and sets it up at once. The
 * type never changes, but the view can go: after cleanUp, tipView is null and showType answers
 * false even for the manager's own type.
 */
#include "chats/message_view/KLTipViewMgr.h"

#include "chats/message_view/KLMyNoteWelcomeView.h"
#include "chats/message_view/KLSayHiChatView.h"
#include "chats/message_view/KLStarWelcomeView.h"

KLTipViewMgr::KLTipViewMgr(ns::Rect frame, uint64_t tipType, const std::string& sessionId,
                           const std::string& userName)
    : tipType_(tipType)
{
    switch (tipType) {
    case kTipTypeSayHi:
        sayHiView_ = ns::make<KLSayHiChatView>(frame, sessionId, userName);
        sayHiView_->setupSubviews();
        break;
    case kTipTypeStarred:
        starView_ = ns::make<KLStarWelcomeView>(frame);
        starView_->setupSubviews();
        break;
    case kTipTypeMyNotes:
        myNoteView_ = ns::make<KLMyNoteWelcomeView>(frame);
        myNoteView_->setupSubviews();
        break;
    // An unknown type is no error: the three references stay null and every method copes with
    // that.
    default:
        break;
    }
}

KLTipViewMgr::~KLTipViewMgr() = default;

ns::View* KLTipViewMgr::tipView() const
{
    switch (tipType_) {
    case kTipTypeSayHi:
        return sayHiView_.get();
    case kTipTypeStarred:
        return starView_.get();
    case kTipTypeMyNotes:
        return myNoteView_.get();
    default:
        return nullptr;
    }
}

bool KLTipViewMgr::showType(uint64_t type) const
{
    return tipView() && type == tipType_;
}

void KLTipViewMgr::updateUI()
{
    if (sayHiView_)
        sayHiView_->updateSayHiView();
}

void KLTipViewMgr::cleanUp()
{
    // The say-hi view needs its own cleanUp because its button's handler points back at it.
    // Dropping the references does not take a view out of its superview.
    if (sayHiView_) {
        sayHiView_->cleanUp();
        sayHiView_.reset();
    }
    myNoteView_.reset();
    starView_.reset();
}
