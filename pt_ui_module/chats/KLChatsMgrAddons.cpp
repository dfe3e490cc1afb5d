// The Chats tab controller's web pictures: add-on images of cards and web
// messages, link-preview pictures, and the card results that redraw them.
#include "chats/KLChatsMgr.h"

#include "ns/Image.h"
#include "ns/Notification.h"

ns::Ref<ns::Image> KLChatsMgr::requestToGetWebAddonImageWithURL(const std::string&, const std::string&,
                                                                const std::string&, bool)
{
    return nullptr;
}

void KLChatsMgr::onWebAddonImageDownloaded(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the add-on images.
}

void KLChatsMgr::onCommonAppSelectChange(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the add-on images.
}

void KLChatsMgr::onCommonAppEditChange(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the add-on images.
}

void KLChatsMgr::refreshUnsupportMessage(const ns::Notification&)
{
    // Least form: only logged on arrival; the handling joins with the add-on images.
}
