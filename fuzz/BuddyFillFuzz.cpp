// Fills contacts of the simulated messaging core with random texts (any
// bytes), flags and numbers, and reads them through the module's buddy
// adapter, the messenger adapter's look-ups and friend lists and the
// contacts cache, with the module loaded through its real entry points as
// the host does (ModuleFuzzProcess.h). Whatever the core holds, what the
// module shows is well-formed text, the presence kinds are the known ones,
// chatting follows its rule, and the sorted friend list is sorted.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXFriend.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "ns/String.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A trap stops the process at the broken rule, so the fuzzer keeps the input that led there;
// unlike assert, it also works in builds that define NDEBUG.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Overwrites part of a contact from the input. Texts that are not picked keep their value, so a
// JID drawn twice can mix fields from both fills.
void fillContact(simcore::SimBuddy& b, fuzzbytes::FuzzBytes& in)
{
    Rnx::CStringT<char>* texts[] = {&b.phoneNumber, &b.sipPhoneNumber, &b.screenName, &b.firstName, &b.lastName,
                                    &b.email, &b.picturePath, &b.statusText, &b.profilePhoneNumber,
                                    &b.profileCountryCode, &b.extension, &b.companyNumber, &b.introduction};
    // One byte picks among thirteen texts, so bits 0 to 4 each govern two: with the value 1, i = 0
    // and i = 8 match, and phoneNumber and profilePhoneNumber are both read.
    const uint32_t which = in.byte();
    for (size_t i = 0; i < std::size(texts); ++i) {
        if (which & (1u << (i % 8)))
            *texts[i] = in.text();
    }
    const uint8_t flags = in.byte(), more = in.byte();
    b.robot = flags & 1;
    b.roomDevice = flags & 2;
    b.keloRoom = flags & 4;
    b.pending = flags & 8;
    b.mobileOnline = flags & 16;
    b.desktopOnline = flags & 32;
    b.myContact = flags & 64;
    // Inverted, so that a zero byte leaves the contact listed.
    b.listed = !(flags & 128);
    b.hasCloudPhone = more & 1;
    // The step through int8_t keeps the sign: byte 0xFF gives -1, and the range is -128 to 127, so
    // negative and unknown codes occur too.
    b.presence = int32_t(int8_t(in.byte()));
    b.presenceStatus = int32_t(int8_t(in.byte()));
    // The high four bits give -2 to 13; for example 0x30 gives 3 - 2 = 1.
    b.accountStatus = int32_t(more >> 4) - 2;
    // Either number may be empty here, while checkAdapter demands that no empty one reaches the
    // adapter.
    if (more & 2)
        b.directNumbers = {in.text(), in.text()};
    b.roomDeviceInfo.strName = in.text();
}

void checkAdapter(const KLBuddyAdapter& a)
{
    for (const std::string* text : {&a.m_jID, &a.m_screenName, &a.m_email, &a.m_phoneNumber, &a.m_firstName,
                                    &a.m_lastName, &a.statusString, &a.extension, &a.companyNumber})
        check(ns::str::isValidUtf8(*text));
    for (const std::string& number : a.directNumbers)
        check(!number.empty() && ns::str::isValidUtf8(number));
    // A robot can be chatted with once it is a buddy; a room device cannot, whatever the other
    // flags say.
    check(a.canChat == ((!a.isRobot || a.isBuddy) && !a.isRoomDevice));
    // The gaps matter: 1, 10 and 11 fail just as a value above 12 does.
    static const uint64_t kinds[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 12};
    check(std::find(std::begin(kinds), std::end(kinds), a.presenceType) != std::end(kinds));
    check(a.status() <= 6);
    // An implication: terminated requires deactivated, but a deactivated account need not be
    // terminated.
    check(!a.isTerminated || a.isDeactivated);
    // With no other name the address stands in.
    check(!a.m_screenName.empty() || a.m_email.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        simcore::SimMessenger& model = core.messenger();
        model.connectionGood = in.byte() & 1;
        std::vector<std::string> jids;
        // All contacts are filled before the first is read, so a repeated JID is checked in its
        // final state, once for each time it was drawn.
        for (int step = 0; step < 16 && !in.empty(); ++step) {
            const std::string jid = in.text();
            jids.push_back(jid);
            simcore::SimBuddy& buddy = model.contact(jid);
            model.change(buddy, [&](simcore::SimBuddy& b) { fillContact(b, in); });
        }
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        for (const std::string& jid : jids) {
            // The same contact is read by three routes: a fresh adapter, the messenger's look-up
            // and the users' cache. The last two may give nothing, which is accepted.
            auto adapter = ns::make<KLBuddyAdapter>();
            adapter->initWithKeloBuddy(model.findContact(jid));
            checkAdapter(*adapter);
            if (ns::Ref<KLBuddyAdapter> found = messenger ? messenger->getBuddyByJID(jid) : nullptr)
                checkAdapter(*found);
            if (KLUserModule* users = KLUserModule::shareInstance()) {
                if (ns::Ref<KLBuddyAdapter> cached = users->getBuddyByKeloBuddy(model.findContact(jid)))
                    checkAdapter(*cached);
                users->didBuddyPresenceUpdate(jid);
            }
        }
        if (messenger) {
            const auto friends = messenger->getAllFriendsSortWithAlphabet();
            // Starting at 1 lets an empty or one-entry list pass. Names are compared in lower
            // case, and equal neighbours are allowed.
            for (size_t i = 1; i < friends.size(); ++i)
                check(!(ns::str::lowercase(friends[i]->friendName()) < ns::str::lowercase(friends[i - 1]->friendName())));
            for (const auto& person : messenger->getAllFriends())
                check(!person->JID.empty() && ns::str::isValidUtf8(person->friendName()));
        }
        // Gives work still queued on the main loop, such as any from the presence updates, time to
        // run while the core is alive.
        ns::RunLoop::main().runFor(0.1);
    });
    return 0;
}
