#pragma once
// KLLinkPreviewSessionMgr: one conversation's link-preview records: for
// each link (in its simplified form) the message that shows its preview.
// A link previews on the recorded message and on messages an hour or more
// after it; a newer message within the hour and an older message show none.
// Messages are compared by the times the conversation gives them. Made by
// the registry (KLLinkPreviewMgr) on the first question about its
// conversation; main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class KLMessageSessionAdapter;

class KLLinkPreviewSessionMgr : public ns::Object {
public:
    // A later message shows the preview again once this long has passed.
    static constexpr double kRepeatInterval = 3600;

    // The key of a link: nil for an empty text or one no address can be
    // made of. The leading "scheme://" goes, the host is lower-cased and
    // one trailing "/" goes; the path, query and user part keep their case.
    static std::optional<std::string> simpleURLString(std::string_view url);

    // --- Lifecycle ----------------------------------------------------------------------------
    // Takes the conversation of the id, whose messages' times are compared.
    void initWithSessionID(const std::string& sessionId);
    // Drops every record and the conversation.
    void cleanUp();

    // --- Questions ----------------------------------------------------------------------------
    // YES when the message shows the link's preview; the message then
    // owns the link's record.
    bool isNeedShowLinkPreview(const std::string& link, const std::string& msgGuid);
    // Records the message for the link; NO (nothing recorded) for an empty
    // link or message, or a link without a key.
    bool updateLink(const std::string& link, const std::string& msgGuid);

    // --- Removing -----------------------------------------------------------------------------
    // Records of no message, and of messages known to be older than the date.
    void removeUnusedLink2MSGItems(ns::Date date);
    // Every record of the message (nothing for an empty id).
    void removeLink2MsgItemBy(const std::string& msgGuid);
    void removeAllLink2MSGItems();

    // --- State --------------------------------------------------------------------------------
    // The message recorded for the link's key; nil when none.
    std::optional<std::string> recordedMessage(const std::string& link) const;
    size_t recordCount() const { return link2MSGGuidDict_ ? link2MSGGuidDict_->size() : 0; }
    KLMessageSessionAdapter* sessionAdapter() const { return sessionAdapter_.get(); }

private:
    std::optional<ns::Date> messageTime(const std::string& msgGuid) const;
    // The link's record, made empty when missing; nil for an empty link or
    // message, or a link without a key.
    std::string* recordFor(const std::string& link, const std::string& msgGuid);

    ns::Ref<KLMessageSessionAdapter> sessionAdapter_;
    std::optional<std::unordered_map<std::string, std::string>> link2MSGGuidDict_;
};
