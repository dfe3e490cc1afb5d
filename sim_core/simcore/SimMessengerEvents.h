#pragma once
// The simulated core's messaging lines, for scenarios (the host's "core
// EVENT" step) and tests. "im-set" changes the messaging model silently;
// the others change it as the event says and then call the messenger's
// callback object (IKeloMessengerUI) as a real core would, when a module
// has registered one:
//
//   im-set buddy JID FIELD=VALUE...  a contact (made when new); no callback
//   im-set me FIELD=VALUE...         the own contact (jid=... changes my JID)
//   im-set messenger KEY=VALUE...    connected, conflict, force-signout,
//                                    myself, accept-presence (0|1), add-email,
//                                    the policies by name (chat, copy, ...),
//                                    encryption and idle answers, the file
//                                    policies (file-transfer-off, contents)
//                                    and the marketplace address
//                                    (messengerSettingNames())
//   im-set group GID FIELD=VALUE...  a group (made when new): name, owner,
//                                    admins and members (JIDs separated by
//                                    ","; members are contacts, made when
//                                    new), in-group, channel, named-channel,
//                                    flag
//   im-set public-room GID FIELD=VALUE... a public channel the server lists
//                                    (made when new, in order): name,
//                                    owner, members (a count), flag; a
//                                    search finds it by name
//   im-set session ID FIELD=VALUE... a conversation (made when new): group,
//                                    peer, unread, marked, draft, pages,
//                                    send errors... (sessionFieldNames() in
//                                    SimChat.h)
//   im-set message SESSION MSGID FIELD=VALUE...
//                                    a message of a conversation (both made
//                                    when new): type, state, body, sender,
//                                    ... (messageFieldNames() in SimChat.h)
//   im-set card SESSION MSGID FILE   the message's card template, read from
//                                    a JSON file ("-": none;
//                                    SimMessageTemplate.h describes it)
//   im-set opened ID...              the last-opened conversations, in
//                                    order (none: an empty list)
//   im-set web-content URL FILE      what a download of the address
//                                    (DownloadFileByUrl) writes ("-":
//                                    nothing)
//   im-connect CODE                  begin connect (slot 1), then the result
//                                    (slot 2); the link is up when CODE is 0
//   im-presence JID P [S]            a contact's presence and sub-status
//                                    (slot 10); for my own JID, my presence
//                                    (slot 3); for a contact with an
//                                    availability alert, also its
//                                    information (slot 8, with that JID)
//   im-alert add|remove JID...       the availability alert set (messenger
//                                    slots 264 to 266); no callback
//   im-buddy JID FIELD=VALUE...      a contact's information (slot 6); a new
//                                    contact also changes the list (slot 4)
//   im-message SESSION SENDER MSGID [FIELD=VALUE...]
//                                    a message arrives: it is added (unread,
//                                    from SENDER; the fields of im-set
//                                    message) and counts in the
//                                    conversation's unread count (slot 76)
//   im-sent SESSION MSGID [RESULT]   my message is confirmed (slot 70)
//   im-sessions-updated [unread [SESSION...]]
//                                    the session list changed (slot 51), or
//                                    with the conversations whose unread
//                                    marks changed, none for the empty set
//                                    (slot 54)
//   im-typing SESSION STATUS         the peer's typing state (slot 77)
//   im-call 79|80 PEER CALLID [FIELD=VALUE...]
//                                    a call placed through chat, or its line
//                                    (the call record's fields)
//   im-recall SESSION GUID DELETER [FIELD=VALUE...]
//                                    a message deleted for everyone (slot
//                                    130; flag=0 for a failure)
//   im-history count SESSION REQUEST COUNT [ERROR]
//   im-history page SESSION REQUEST [FIELD=VALUE...]
//                                    a history request ended (slot 81), a
//                                    page of it arrived (slot 120)
//   im-file set FILE FIELD=VALUE...  a web file of the file manager's model
//                                    (owner, name, type, state, image, size,
//                                    time, shares=SESSION:MSGID,...)
//   im-file delete FILE BY [time=MS] another user deleted the file: it leaves
//                                    the model and slot 112 reports it with
//                                    the conversations it was shared in
//   im-file query-sent 0|1           file queries also ask the server
//   im-file integration TYPE NAME [SAVED]
//                                    a cloud-storage integration offered
//   im-link set URL FIELD=VALUE...   a preview the link crawler has cached
//                                    (site, title, desc, image, favicon,
//                                    image-path, favicon-path)
//   im-link remove URL               the crawler forgets it
//   im-people-found [JID...]         the known people the next directory
//                                    search answer (slot 26 or 27) reports
//   im-callback SLOT [ARG...]        any callback slot (messengerCallbackUsage());
//                                    pages of search hits, file matches and
//                                    link records are FIELD=VALUE words
//                                    (SimMessengerSearchEvents.cpp);
//                                    a slot whose arguments are not read yet
//                                    is called bare
//                                    (the group slots 38, 39, 43, 44 and 47
//                                    take their record as FIELD=VALUE words,
//                                    members as JID:NAME,JID:NAME)
//   im-service-callback SERVICE SLOT [ARG...]
//                                    a slot of the callback object a module
//                                    registered with room-search, crawler,
//                                    member-reader, unsupported, search,
//                                    common-app or sticker
//                                    (messengerServiceCallbackUsage())
//   im-star, im-buddy-group, im-request
//                                    stored stars, contact groups and
//                                    contact requests, silently
//                                    (SimMessengerListEvents.cpp)
//   im-content KIND ...              what the messenger answers about
//                                    animated images, the emoji data and
//                                    the bots of a conversation, silently
//                                    (SimMessengerContent.cpp lists them)
//
// Texts are words, "-" for the empty text; flags 1, 0, yes or no. A bad
// line fails with a reason and changes nothing.

#include <string>
#include <vector>

namespace simcore {

class SimCore;

// Adds the lines to the core (SimCore's constructor does).
void installMessengerEvents(SimCore& core);

// "name arguments" lines, one per line of the family.
std::vector<std::string> messengerEventUsage();
// The keys of "im-set messenger".
std::string messengerSettingNames();
// "SLOT arguments" lines, one per callback slot im-callback can fire.
std::vector<std::string> messengerCallbackUsage();
// "SERVICE SLOT arguments" lines, one per slot im-service-callback can fire.
std::vector<std::string> messengerServiceCallbackUsage();

} // namespace simcore
