#include "chats/list/KLChatsSearchFieldCtrl.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/View.h"
#include "ns/Window.h"

ns::Ref<ns::View> KLChatsSearchFieldCtrl::loadView()
{
    auto root = ns::make<ns::View>(ns::Rect{0, 0, 240, kHeight});
    root->setIdentifier("jumpToView");
    searchField_ = ns::TextField::textFieldWithString("");
    searchField_->setIdentifier("jumpToField");
    searchField_->setFrame(ns::Rect{16, 12, 208, 28});
    searchField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    searchField_->setDelegate(this);
    backLabel_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kBackLabelKey));
    backLabel_->setIdentifier("jumpToLabel");
    backLabel_->setFrame(ns::Rect{22, 17, 180, 18});
    backLabel_->setTextColor(ns::Color::gray());
    root->addSubview(searchField_);
    root->addSubview(backLabel_);
    return root;
}

ns::TextField* KLChatsSearchFieldCtrl::searchField()
{
    view();
    return searchField_.get();
}

ns::TextField* KLChatsSearchFieldCtrl::backLabel()
{
    view();
    return backLabel_.get();
}

void KLChatsSearchFieldCtrl::textChanged()
{
    const std::string text = searchField_ ? searchField_->stringValue() : std::string();
    if (backLabel_)
        backLabel_->setHidden(!text.empty());
    if (searchByKey_) {
        SearchByKey handler = searchByKey_;
        handler(text);
    }
}

void KLChatsSearchFieldCtrl::controlTextDidChange(const ns::Notification&)
{
    textChanged();
}

bool KLChatsSearchFieldCtrl::controlTextViewDoCommandBySelector(ns::Control*, ns::TextView*,
                                                                const std::string& selector)
{
    if (selector == "moveUp:" || selector == "moveDown:") {
        if (selectNextCell_) {
            SelectNextCell handler = selectNextCell_;
            handler(selector == "moveUp:");
        }
        return true;
    }
    if (selector == "insertNewline:") {
        isOpenWithEnter = true;
        if (openSelectedSessoin_) {
            OpenSelectedSession handler = openSelectedSessoin_;
            handler();
        }
        return true;
    }
    return false;
}

void KLChatsSearchFieldCtrl::clearText()
{
    if (!searchField_ || searchField_->stringValue().empty())
        return;
    searchField_->setStringValue("");
    textChanged();
}

void KLChatsSearchFieldCtrl::startSearchChat()
{
    ns::TextField* field = searchField();
    if (ns::Window* window = field->window())
        window->makeFirstResponder(field);
}

void KLChatsSearchFieldCtrl::cleanUp()
{
    if (searchField_)
        searchField_->setDelegate(nullptr);
    searchByKey_ = nullptr;
    selectNextCell_ = nullptr;
    openSelectedSessoin_ = nullptr;
    KLBaseViewController::cleanUp();
}
