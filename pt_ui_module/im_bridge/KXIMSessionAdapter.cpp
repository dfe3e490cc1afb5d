/*
 * Answers from the wrapped session at each call and keeps no copies. Messages are handed out in a
 * new KXIMMessageAdapter every time, so asking twice for one index gives two adapters.
 */
#include "im_bridge/KXIMSessionAdapter.h"

#include "adapters/KXAppAdapterBase.h"
#include "im_bridge/KXIMMessageAdapter.h"

#include "core/ISCVIMSession.h"

ns::Ref<KXIMSessionAdapter> KXIMSessionAdapter::initWithIMSession(ISCVIMSession* session)
{
    // A null session still gives an adapter, whose name is then nullopt, whose counts are 0 and
    // whose messages are null.
    return ns::make<KXIMSessionAdapter>(session);
}

std::optional<std::string> KXIMSessionAdapter::getSessionName() const
{
    if (!m_imSession)
        return std::nullopt;
    std::string name = KXAppAdapterBase::fromCoreString(m_imSession->GetSessionName());
    return name.empty() ? std::nullopt : std::optional(std::move(name));
}

int32_t KXIMSessionAdapter::getIMMessageAccount() const
{
    return m_imSession ? m_imSession->GetMessageCount() : 0;
}

ns::Ref<KXIMMessageAdapter> KXIMSessionAdapter::getIMMessageByIndex(uint64_t index) const
{
    if (!m_imSession)
        return nullptr;
    // The record may be null past the end; the adapter then answers nil.
    return ns::make<KXIMMessageAdapter>(m_imSession->GetMessageAt(uint32_t(index)));
}

int32_t KXIMSessionAdapter::getUnreadMessageAccount() const
{
    return m_imSession ? m_imSession->GetUnreadMessageCount() : 0;
}
