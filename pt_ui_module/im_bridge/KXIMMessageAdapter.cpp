/*
 * Passes each read and write straight to the wrapped record and caches nothing, so calls must come
 * while the core still keeps that record. The text getters share imTextOrNone, which makes an
 * empty text look the same as a missing record.
 */
#include "im_bridge/KXIMMessageAdapter.h"

#include "core/ISCVIMMessage.h"

namespace {

std::optional<std::string> imTextOrNone(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

ns::Ref<KXIMMessageAdapter> KXIMMessageAdapter::adapterWithIMMessage(ISCVIMMessage* message)
{
    // Null is refused here but accepted by the constructor, which KXIMSessionAdapter calls
    // directly; that is why each method tests m_imMessage again.
    if (!message)
        return nullptr;
    return ns::make<KXIMMessageAdapter>(message);
}

std::optional<std::string> KXIMMessageAdapter::getFromScreenName() const
{
    return m_imMessage ? imTextOrNone(m_imMessage->GetFromScreenName()) : std::nullopt;
}

std::optional<std::string> KXIMMessageAdapter::getToScreenName() const
{
    return m_imMessage ? imTextOrNone(m_imMessage->GetToScreenName()) : std::nullopt;
}

std::optional<std::string> KXIMMessageAdapter::getMessage() const
{
    return m_imMessage ? imTextOrNone(m_imMessage->GetMessage()) : std::nullopt;
}

std::optional<ns::Date> KXIMMessageAdapter::getMessageTime() const
{
    if (!m_imMessage)
        return std::nullopt;
    return ns::Date::dateWithTimeIntervalSince1970(double(m_imMessage->GetMessageTime()));
}

int32_t KXIMMessageAdapter::getMessageType() const
{
    return m_imMessage ? m_imMessage->GetMessageType() : 0;
}

bool KXIMMessageAdapter::isOfflineMessage() const
{
    // Only the value 1 counts as offline; any other number from the record gives false.
    return !m_imMessage || m_imMessage->IsOfflineMessage() == 1;
}

void KXIMMessageAdapter::setUnread(bool unread)
{
    if (m_imMessage)
        m_imMessage->SetUnread(unread);
}

void KXIMMessageAdapter::setFromScreenName(const std::string& name)
{
    if (m_imMessage)
        m_imMessage->SetFromScreenName(name.c_str());
}

void KXIMMessageAdapter::setToScreenName(const std::string& name)
{
    if (m_imMessage)
        m_imMessage->SetToScreenName(name.c_str());
}

void KXIMMessageAdapter::setMessage(const std::string& text)
{
    if (m_imMessage)
        m_imMessage->SetMessage(text.c_str());
}

void KXIMMessageAdapter::setMessageTime(const ns::Date& time)
{
    // The cast cuts toward zero: 12.9 is stored as 12 and -0.5 as 0, so the fraction is lost to a
    // later getMessageTime.
    if (m_imMessage)
        m_imMessage->SetMessageTime(static_cast<int64_t>(time.timeIntervalSince1970()));
}

void KXIMMessageAdapter::setMessageType(int32_t type)
{
    if (m_imMessage)
        m_imMessage->SetMessageType(type);
}
