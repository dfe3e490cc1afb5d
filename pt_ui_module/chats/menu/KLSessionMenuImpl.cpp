#include "chats/menu/KLSessionMenuImpl.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/View.h"

void KLSessionMenuImpl::tellOwner(bool open)
{
    if (menuWillShowOrClose_) {
        MenuWillShowOrClose handler = menuWillShowOrClose_;
        handler(open);
    }
}

void KLSessionMenuImpl::showMenuForSession(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    currentSessionId_ = sessionId;
    if (open_)
        return;
    open_ = true;
    tellOwner(true);
}

KLHMenu* KLSessionMenuImpl::sessionMenu()
{
    if (!sessionMenu_) {
        sessionMenu_ = ns::make<KLHMenu>();
        sessionMenu_->setMenuDelegate(this);
    }
    return sessionMenu_.get();
}

void KLSessionMenuImpl::showSession(const std::string& sessionId, ns::View* view, ns::Point localPoint,
                                    bool hasCloseSessionMenuItem)
{
    if (!view || sessionId.empty())
        return;
    auto protect = ns::protect(this);
    currentSessionId_ = sessionId;
    std::vector<ns::Ref<ns::MenuItem>> items;
    if (hasCloseSessionMenuItem && !KLNewCommonAPI::isSessionStarred(sessionId)) {
        auto close = ns::make<KLHMenuItem>(KXBundleHelper::localizedString("LN_CloseThisChat_NewIM"));
        close->setTag(kCloseItemTag);
        close->setRepresentedObject(ns::Value(sessionId));
        const ns::Weak<ns::Object> weak = weak_from_this();
        close->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLSessionMenuImpl>(weak.lock()))
                self->onRemoveSession(sender);
        });
        items.push_back(close);
    }
    if (items.empty())
        return;
    KLHMenu* menu = sessionMenu();
    menu->setItems(items);
    postionView_ = ns::weakRef(view);
    if (menu->popupAtPosition(localPoint, view, KLHMenu::kAnchorTopLeft) && !open_)
        menuWillShow(menu);
}

void KLSessionMenuImpl::onRemoveSession(ns::Object* sender)
{
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    const ns::Value& id = item ? item->representedObject() : ns::Value();
    if (!id.isString() || id.stringValue().empty())
        return;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (KLChatsMainListViewController* list = chats ? chats->listViewCtrl() : nullptr)
        list->removeSession(id.stringValue(), KLChatsMainListViewController::kMaskRecent);
}

void KLSessionMenuImpl::menuWillShow(KLHMenu* menu)
{
    if (menu != sessionMenu_.get() || open_)
        return;
    open_ = true;
    tellOwner(true);
}

void KLSessionMenuImpl::menuWillClose(KLHMenu* menu)
{
    if (menu != sessionMenu_.get() || !open_)
        return;
    open_ = false;
    tellOwner(false);
}

void KLSessionMenuImpl::closeMenu()
{
    if (sessionMenu_ && sessionMenu_->shown()) {
        sessionMenu_->close();
        return;
    }
    if (!open_)
        return;
    open_ = false;
    tellOwner(false);
}

void KLSessionMenuImpl::cleanUp()
{
    menuWillShowOrClose_ = nullptr;
    open_ = false;
    currentSessionId_.clear();
    postionView_.reset();
    if (sessionMenu_) {
        sessionMenu_->setMenuDelegate(nullptr);
        sessionMenu_->cleanUp();
        sessionMenu_.reset();
    }
}
