#pragma once
// KXCMDWindowModel: what an incoming-call window shows of one invitation:
// the caller, the receiver, the texts and the invitation itself. The core's
// record lives only during its callback, so the model keeps its own copy of
// it and hands that out as meetingInfo for accepting or declining later.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <memory>
#include <string>

class KXInvitationItemAdapter;
struct InvitationItem;

class KXCMDWindowModel : public ns::Object {
public:
    // A model of the invitation adapter held by the value; null when it
    // holds none.
    static ns::Ref<KXCMDWindowModel> modelWithInvitation(const ns::Value& invitation);
    // The path of a person's avatar: with the own-account sign-in the
    // contact's downloaded picture, otherwise the core's picture file of
    // that id; the default avatar when there is none (or no id).
    static std::string getUserAvatarPathById(const std::string& jid);
    // The contact's name for an id or an e-mail address of a contact;
    // empty when unknown or without a messenger.
    static std::string getUsernameByJID(const std::string& jid);

    KXCMDWindowModel();
    ~KXCMDWindowModel() override;

    std::string friendId;
    std::string receiveJID;
    // The caller's avatar file.
    std::string photoUrl;
    // The caller's name; further callers of the same meeting join it with ",".
    std::string title;
    std::string desc;
    // desc with the whole group name, the tool tip of a shortened one.
    std::string fullDesc;
    int64_t meetingNumber = 0;
    bool isSingleButton = false;

    // The model's own copy of the invitation; null after cleanUp.
    KXInvitationItemAdapter* meetingInfo() const { return meetingInfo_.get(); }

    // Clears every value.
    void cleanUp();

private:
    std::unique_ptr<InvitationItem> item_;
    ns::Ref<KXInvitationItemAdapter> meetingInfo_;
};
