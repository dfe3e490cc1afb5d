// Fills the core's invitation and chat deep-link records with random texts
// and numbers, wraps them as the app sink does, then overwrites the core's
// records: the adapters answer from their own copies, texts are nil only
// when empty, and a deep link keeps the non-empty texts of its record.
#include "im_bridge/KXDropBoxDeepLink.h"
#include "im_bridge/KXInvitationItemAdapter.h"

#include "FuzzBytes.h"

#include "core/AppSinkRecords.h"
#include "core/InvitationItem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// Traps rather than asserting, so a broken rule stops the run at once even in a build where assert
// is compiled out.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// An empty text has to come back as no value at all: for an expected "", a returned "" fails just
// as "x" would. For a non-empty text, a missing value compares unequal and fails too.
void checkText(const std::optional<std::string>& got, const std::string& expected)
{
    check(expected.empty() ? !got.has_value() : got == expected);
}

// Takes eight bytes, the highest first, so 0,0,0,0,0,0,1,2 gives 258 and eight 0xff bytes give -1.
// The shifting is done unsigned because a signed value could overflow on the way.
int64_t number(fuzzbytes::FuzzBytes& in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | in.byte();
    return static_cast<int64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    InvitationItem item;
    item.strSenderJID = in.text();
    item.strReceiverJID = in.text();
    item.strMeetingID = in.text();
    item.strPassword = in.text();
    item.nMeetingOption = number(in);
    item.nMeetingNumber = number(in);
    item.strSenderUserName = in.text();
    item.groupInfo.strGroupID = in.text();
    item.groupInfo.strGroupName = in.text();
    item.groupInfo.nGroupCount = in.byte();
    // Zero to three copies of a single number, so the empty list is covered as well.
    item.numbers.assign(in.byte() % 4, number(in));
    const InvitationItem expected = item;
    auto adapter = KXInvitationItemAdapter::adapterWithInvitationItem(&item);
    // The reset happens while the adapter is alive, so one that still pointed into this record
    // would now answer wrongly. The sender becomes "gone" rather than empty so that this shows
    // even when the random sender was empty.
    item = InvitationItem{};
    item.strSenderJID = "gone";
    check(adapter && adapter->getInvitationItem() != &item);
    checkText(adapter->senderJID(), expected.strSenderJID);
    checkText(adapter->receiverJID(), expected.strReceiverJID);
    checkText(adapter->meetingID(), expected.strMeetingID);
    checkText(adapter->password(), expected.strPassword);
    checkText(adapter->senderUserName(), expected.strSenderUserName);
    checkText(adapter->groupId(), expected.groupInfo.strGroupID);
    checkText(adapter->groupName(), expected.groupInfo.strGroupName);
    check(adapter->meetingOption() == expected.nMeetingOption);
    check(adapter->meetingNumber() == expected.nMeetingNumber);
    check(adapter->groupCount() == expected.groupInfo.nGroupCount);
    check(adapter->getInvitationItem()->numbers == expected.numbers);

    auto link = ns::make<KXDropBoxDeepLink>();
    // Both rounds use the same link, so the second starts from the texts the first one left. If
    // round one gives the session "s1" and round two an empty one, "s1" must remain.
    for (int round = 0; round < 2; ++round) {
        const std::string before[] = {link->sessionId(), link->uid(), link->email(), link->targetEmail()};
        DataLunchRequest_s request;
        request.strSessionID = in.text();
        request.strUserID = in.text();
        request.strEmail = in.text();
        request.nSnsType = static_cast<int32_t>(number(in));
        request.strTargetEmail = in.text();
        // Ranges from -1 to 254, so a negative event is tried too.
        const int32_t event = static_cast<int32_t>(in.byte()) - 1;
        const DataLunchRequest_s copy = request;
        link->initWithDeepLinkInfo(request, event);
        request = DataLunchRequest_s{};
        const std::string* given[] = {&copy.strSessionID, &copy.strUserID, &copy.strEmail, &copy.strTargetEmail};
        const std::string got[] = {link->sessionId(), link->uid(), link->email(), link->targetEmail()};
        for (size_t i = 0; i < 4; ++i)
            check(got[i] == (given[i]->empty() ? before[i] : *given[i]));
        // Unlike the texts, the type and the event are replaced in each round, even by zero.
        check(link->snsType() == copy.nSnsType && link->chatEvent() == event);
    }
    link->cleanUp();
    check(link->sessionId().empty() && link->uid().empty() && link->email().empty() && link->targetEmail().empty());
    return 0;
}
