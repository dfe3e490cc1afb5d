/*
 * Fills the view with a title and a detail line from kl_welcome::makeLabel; title_ marks them as
 * built, so a second setup adds nothing.
 */
#include "chats/message_view/KLStarWelcomeView.h"

#include "chats/message_view/KLWelcomeLabel.h"

KLStarWelcomeView::KLStarWelcomeView(ns::Rect frame) : ns::View(frame)
{
    setIdentifier("starWelcomeView");
}

void KLStarWelcomeView::setupSubviews()
{
    if (title_)
        return;
    title_ = kl_welcome::makeLabel(*this, kTitleTop, kl_welcome::LabelKind::Title, kTitleKey);
    detail_ = kl_welcome::makeLabel(*this, kDetailTop, kl_welcome::LabelKind::Detail, kDetailKey);
}
