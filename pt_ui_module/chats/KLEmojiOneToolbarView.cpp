#include "chats/KLEmojiOneToolbarView.h"

#include "chats/KLEmojiBtn.h"

KLEmojiOneToolbarView::KLEmojiOneToolbarView(ns::Rect frame) : ns::View(frame) {}
KLEmojiOneToolbarView::~KLEmojiOneToolbarView() = default;

ns::Ref<KLEmojiOneToolbarView> KLEmojiOneToolbarView::create(ns::Rect frame)
{
    auto bar = ns::make<KLEmojiOneToolbarView>(frame);
    bar->initButtons();
    return bar;
}

void KLEmojiOneToolbarView::initButtons() {}

void KLEmojiOneToolbarView::cleanUp()
{
    actionDelegate_ = nullptr;
}

void KLEmojiOneToolbarView::updateSelectedTagWhenScroll(int tag)
{
    if (tag <= kLastTag)
        selectedTag_ = tag;
}

void KLEmojiOneToolbarView::moveSelectionToNextPositionRight(bool /*right*/) {}
void KLEmojiOneToolbarView::updateSelectedBtnBackgroundColor(unsigned /*tag*/) {}

void KLEmojiOneToolbarView::onBtnClicked(ns::Object* sender)
{
    auto* view = dynamic_cast<ns::View*>(sender);
    if (!view || !actionDelegate_)
        return;
    selectedTag_ = int(view->tag());
    actionDelegate_->onTagSelected(selectedTag_);
}

const std::vector<std::string>& KLEmojiOneToolbarView::iconNameArray()
{
    static const std::vector<std::string> names;
    return names;
}

const std::vector<std::string>& KLEmojiOneToolbarView::hoverIconNameArray()
{
    static const std::vector<std::string> names;
    return names;
}

const std::vector<std::string>& KLEmojiOneToolbarView::tooltipArray()
{
    static const std::vector<std::string> names;
    return names;
}
