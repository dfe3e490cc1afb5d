#pragma once
// The simulated core's table of messenger callback slots that "im-callback"
// fires with arguments, and the word readers its messaging lines share.
// Internal to the messaging lines (SimMessengerEvents.cpp and
// SimMessengerChatEvents.cpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ns_kelo_messager {
class IKeloMessengerUI;
}

namespace simcore {

class SimCore;

// One callback slot: its usage text, how many words it takes (at least
// that many when more is set) and how it reads them and calls the sink.
struct MessengerCallbackSlot {
    int slot;
    const char* usage;
    size_t arguments;
    bool (*fire)(ns_kelo_messager::IKeloMessengerUI& sink, const std::vector<std::string>& words, std::string& error);
    bool more = false;
};

// The slots about conversations, messages and calls.
const std::vector<MessengerCallbackSlot>& chatCallbackSlots();
// The named lines about them (im-message, im-sent, ...).
void installChatEvents(SimCore& core);
std::vector<std::string> chatEventUsage();
// The slots about people (presence, contacts, groups, requests, blocking,
// profiles, availability alerts) and their line (im-alert).
const std::vector<MessengerCallbackSlot>& peopleCallbackSlots();
void installPeopleEvents(SimCore& core);
std::vector<std::string> peopleEventUsage();
// The slots about groups and channels (the group records by FIELD=VALUE).
const std::vector<MessengerCallbackSlot>& groupCallbackSlots();
// The slots about files, and the "im-file" line.
const std::vector<MessengerCallbackSlot>& fileCallbackSlots();
void installFileEvents(SimCore& core);
// im-set file WEBID FIELD=VALUE...: adds or changes a web file.
bool setFileLine(SimCore& core, const std::vector<std::string>& words, std::string& error);
std::string setFileFieldNames();
std::vector<std::string> fileEventUsage();
// The "im-content" line: animated images, emoji data and bots
// (SimMessengerContent.cpp).
void installContentEvents(SimCore& core);
// The lines that shape the chat list's special groups: stored stars,
// contact groups and contact requests (SimMessengerListEvents.cpp).
void installListEvents(SimCore& core);
std::vector<std::string> listEventUsage();
// The line of a channel's members changed by someone else
// (SimMessengerChannelEvents.cpp).
void installChannelEvents(SimCore& core);
std::vector<std::string> channelEventUsage();

// The slots about searches, link previews, messages that can be shown
// now and chatbot cards, and the "im-link" line (the crawler's cache).
const std::vector<MessengerCallbackSlot>& searchCallbackSlots();
void installSearchEvents(SimCore& core);
std::vector<std::string> searchEventUsage();
// The same answers through the services' own callback objects, for
// "im-service-callback": the service's name, the slot, its usage text, how
// many words it takes (at least that many when more is set) and how it
// reads them and calls the service's callback object.
struct MessengerServiceSlot {
    const char* service;
    int slot;
    const char* usage;
    size_t arguments;
    bool (*fire)(SimCore& core, const std::vector<std::string>& words, std::string& error);
    bool more = false;
};
const std::vector<MessengerServiceSlot>& searchServiceCallbackSlots();

namespace imwords {
bool readInt32(const std::string& word, int32_t& value, std::string& error);
bool readUInt32(const std::string& word, uint32_t& value, std::string& error);
bool readInt64(const std::string& word, int64_t& value, std::string& error);
// "-" is the empty text.
std::string textWord(const std::string& word);
// FIELD=VALUE words from index first on, checked before anything changes.
bool readPairs(const std::vector<std::string>& words, size_t first,
               std::vector<std::pair<std::string, std::string>>& pairs, std::string& error);
} // namespace imwords

} // namespace simcore
