#include "chats/KLChatEmojiToolbarView.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLSkinToneButton.h"

#include "ns/Menu.h"

namespace {

KLChatEmojiWindowController* controllerOf(const ns::View& view)
{
    auto* window = dynamic_cast<KLChatEmojiListWindow*>(view.window());
    return window ? window->controller() : nullptr;
}

} // namespace

KLChatEmojiToolbarView::KLChatEmojiToolbarView(ns::Rect frame) : ns::View(frame) {}

KLChatEmojiToolbarView::~KLChatEmojiToolbarView() = default;

ns::Ref<KLChatEmojiToolbarView> KLChatEmojiToolbarView::create(ns::Rect frame)
{
    auto bar = ns::make<KLChatEmojiToolbarView>(frame);
    bar->initButtons();
    return bar;
}

void KLChatEmojiToolbarView::initButtons()
{
    currentBtnTag_ = kCommonEmojiTag;
    updateEditMode(false);
}

void KLChatEmojiToolbarView::setBtnSelectedWithTag(unsigned tag)
{
    if (!isCanEditable_ && (tag == kCommonEmojiTag || tag == kSavedEmojiTag || tag == kGiphyTag))
        currentBtnTag_ = int(tag);
    if (KLChatEmojiWindowController* controller = controllerOf(*this))
        controller->buttonClicked(int(tag));
}

void KLChatEmojiToolbarView::buttonClicked(ns::Object* sender)
{
    if (auto* control = dynamic_cast<ns::View*>(sender))
        setBtnSelectedWithTag(unsigned(control->tag()));
}

void KLChatEmojiToolbarView::updateEditMode(bool editable)
{
    isCanEditable_ = editable;
    if (!editable)
        setBtnSelectedWithTag(unsigned(currentBtnTag_));
    if (KLChatEmojiWindowController* controller = controllerOf(*this))
        controller->customEmojiUIEditTypeChanged();
}

void KLChatEmojiToolbarView::updateDeleteBtnText(unsigned /*count*/) {}

void KLChatEmojiToolbarView::setCustomEmojiBtnEnabled(bool savedEnabled, bool giphyEnabled)
{
    isCustomEmojiBtnEnabled_ = savedEnabled;
    isGiphyEmojiBtnEnabled_ = giphyEnabled;
}

void KLChatEmojiToolbarView::updateBtnPostion() {}
void KLChatEmojiToolbarView::popupEditMenu() {}
void KLChatEmojiToolbarView::initMenu() {}
void KLChatEmojiToolbarView::updateSettingMenu() {}
void KLChatEmojiToolbarView::onSettingMenuClicked(ns::MenuItem* /*item*/) {}

void KLChatEmojiToolbarView::cleanUp()
{
    settingMenu_.reset();
    skinToneBtn_.reset();
}

void KLChatEmojiToolbarView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
}
