// The simulated messenger answers from its messaging model and records
// every call; the messaging lines change the model and call the registered
// callback object as a core would, and a bad line changes nothing.
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerEvents.h"
#include "simcore/SimMessengerServices.h"

#include "core/ICVPTAppAPI.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloMessengerUI.h"
#include "ns/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using simcore::SimBuddy;
using simcore::SimCore;
using simcore::SimMessenger;

// Records "slot[:argument]" for each callback.
class RecordingMessengerUI final : public ns_kelo_messager::IKeloMessengerUI {
public:
    // In the order the callbacks came, which the tests compare as well as the text.
    std::vector<std::string> calls;

    void OnDataReady() override { calls.push_back("0"); }
    void OnBeginConnect() override { calls.push_back("1"); }
    void OnConnectReturn(int32_t error) override { calls.push_back("2:" + std::to_string(error)); }
    void OnMyPresenceChanged() override { calls.push_back("3"); }
    void OnBuddyListUpdated() override { calls.push_back("4"); }
    void OnBuddyInfoUpdated(const Rnx::CStringT<char>& jid) override { calls.push_back("6:" + jid); }
    void OnBuddyPresenceUpdated(const Rnx::CStringT<char>& jid) override { calls.push_back("10:" + jid); }
    // Joined by hand, so an empty key stays visible as "25::0". The slots that go through j() lose
    // an empty first part instead, as slot 27 does with "27:4".
    void OnSearchBuddy(const Rnx::CStringT<char>& key, uint32_t result) override
    {
        calls.push_back("25:" + key + ":" + std::to_string(result));
    }
    using Text = Rnx::CStringT<char>;
    // Joins with commas, but the separator depends on the text so far and not on the position. An
    // empty id after a filled one keeps its place, so a, empty, b gives "a,,b", while empty ids at
    // the front leave no trace. Sets arrive sorted, so rows fed "s2", "s1" expect "s1,s2".
    static std::string ids(const auto& list)
    {
        std::string out;
        for (const auto& id : list)
            out += (out.empty() ? "" : ",") + std::string(id);
        return out;
    }
    // The parts joined with ":".
    static std::string j(std::initializer_list<std::string> parts)
    {
        // Uses the same rule as ids(): empty parts at the front vanish, later ones keep their
        // colon. The parts "g1" and "" give "g1:", while "" and "4" give "4". Slots that put a
        // number first therefore show each of their empty fields.
        std::string out;
        for (const std::string& part : parts)
            out += (out.empty() ? "" : ":") + part;
        return out;
    }
    // Takes 64 bits so that signed and unsigned 32-bit codes, sizes and times all print without
    // change; a bool prints as 1 or 0.
    static std::string n(int64_t value) { return std::to_string(value); }
    // Leaves out the colon when there is nothing to show, so a slot with a single empty argument
    // reads like a slot without arguments: "35" for an empty JID.
    void record(int slot, const std::string& arguments = {})
    {
        calls.push_back(std::to_string(slot) + (arguments.empty() ? "" : ":" + arguments));
    }
    // People.
    void OnBuddyInfoUpdated7(const Text& jid) override { record(7, jid); }
    void OnLargeBuddyInfoUpdated(const std::vector<Text>& l) override { record(8, ids(l)); }
    void OnBuddyGroupsRemoved(const std::vector<Text>& l) override { record(9, ids(l)); }
    void OnBuddyGroupAdded(const Text& g) override { record(11, g); }
    void OnBuddyGroupInfoUpdated(const Text& g) override { record(12, g); }
    void OnBuddyGroupMembersAdded(const Text& g, const std::vector<Text>& l) override { record(13, j({g, ids(l)})); }
    void OnBuddyGroupMembersRemoved(const Text& g, const std::vector<Text>& l) override { record(14, j({g, ids(l)})); }
    void OnBuddiesInfoUpdated(int32_t first, const std::vector<Text>& l) override { record(15, j({n(first), ids(l)})); }
    // Separates groups with ";" and writes "=" after each id, so the text is no longer empty after
    // the first group and a later group with an empty id still gets its separator:
    // "g1=a@x,,b@x;=c@x".
    void OnBuddyGroupsReloaded(const std::vector<ns_kelo_messager::BuddyGroupReload_s>& groups) override
    {
        std::string text;
        for (const auto& g : groups)
            text += (text.empty() ? "" : ";") + std::string(g.strGroupID) + "=" + ids(g.memberList);
        record(16, text);
    }
    // The groups are a set, so the line's "g2 g1" is recorded as "g1,g2".
    void OnBuddyJoinedGroups(const Text& jid, const std::set<Text>& g) override { record(17, j({jid, ids(g)})); }
    // Two lists share one record. An empty second list leaves a trailing colon, "18:a@x,b@x:", but
    // an empty first list disappears, so "19:c@x" is how a lone second list looks in the next
    // slot.
    void OnBuddiesPresenceUpdated(const std::vector<Text>& a, const std::vector<Text>& b) override
    {
        record(18, j({ids(a), ids(b)}));
    }
    void OnBuddiesPresenceSynced(const std::vector<Text>& a, const std::vector<Text>& b) override
    {
        record(19, j({ids(a), ids(b)}));
    }
    void OnBuddiesPresenceUpdated20(const std::vector<Text>& l) override { record(20, ids(l)); }
    void OnBuddiesPresenceUpdated21(const std::vector<Text>& l) override { record(21, ids(l)); }
    // Shows the list before the number, although the line gives the number first: the words "3
    // a@x" come out as "22:a@x:3".
    void OnSubscribedPresenceExpired(const std::vector<Text>& l, int32_t t) override { record(22, j({ids(l), n(t)})); }
    void OnAddLocalPendingBuddy(const Text& jid, int32_t r, const Text& g) override { record(23, j({jid, n(r), g})); }
    // The last text is not recorded, so no expectation in these tests depends on it.
    void OnRemoveBuddyResult(const Text& jid, int32_t r, const Text&) override { record(24, j({jid, n(r)})); }
    void OnSearchBuddyByKey(const Text& k, uint32_t r) override { record(26, j({k, n(r)})); }
    void OnSearchBuddyByKeyV2(const Text& k, uint32_t r) override { record(27, j({k, n(r)})); }
    void OnSubscribeRequest(const Text& jid) override { record(31, jid); }
    void OnSubscriptionAccepted(const Text& jid) override { record(32, jid); }
    void OnSubscriptionDenied(const Text& jid) override { record(33, jid); }
    void OnSubscribeRequestUpdated(const Text& jid) override { record(35, jid); }
    void OnAddBuddyRestricted(const Text& jid, bool r) override { record(36, j({jid, r ? "1" : "0"})); }
    void OnAddBuddyRequestSent(const Text& jid) override { record(37, jid); }
    void OnBuddyInfoUpdated128(const Text& jid, int32_t) override { record(128, jid); }
    void OnBuddyAccountStateChanged(const Text& jid, int32_t kind) override { record(129, j({jid, n(kind)})); }
    void OnBlockUsersUpdated() override { record(133); }
    void OnUsersBlocked(const std::vector<Text>& l) override { record(134, ids(l)); }
    void OnUsersUnblocked(const std::vector<Text>& l) override { record(135, ids(l)); }
    // The result number leads, so the text is never empty when the later fields are added and each
    // of them keeps its own place between colons.
    void OnProfileFetched(const ns_kelo_messager::UserProfileResult_s& p) override
    {
        record(136, j({n(p.nResult), p.strPeerJID, p.strName, p.strPhone, p.strCountryCode, p.strEmail,
                       n(p.nPersonalMeetingNumber), p.strPersonalLink}));
    }
    // All nine fields are written in a fixed order with the action number first. A field that the
    // line leaves out shows as an empty place or 0, which keeps mixed-up fields from passing
    // unnoticed.
    void OnCustomGroupCallback(const ns_kelo_messager::CustomGroupCallback_s& r) override
    {
        record(148, j({n(r.nActionType), r.strGroupID, r.strRequestID, n(r.nResult), ids(r.memberIDs),
                       n(r.nMaxCountFor41), n(r.nMaxCountFor40), r.strSourceGroupID, r.strTargetGroupID}));
    }
    void OnCustomGroupNotify(int32_t a, const Text& g, const std::vector<Text>& l) override
    {
        record(150, j({n(a), g, ids(l)}));
    }
    void OnAvailableAlertSetReady() override { record(151); }
    void OnBuddyInfoUpdated152(const Text& jid) override { record(152, jid); }
    void OnAvailableAlertBuddyUpdated(const Text& jid) override { record(153, jid); }
    void OnBuddyInfoUpdated154(const Text& jid) override { record(154, jid); }
    void OnBuddyChanged(const Text& jid, int32_t kind) override { record(155, j({jid, n(kind)})); }
    void OnAvailableAlertCheck(const std::vector<Text>& l) override { record(182, ids(l)); }

    void OnChatSessionListUpdated() override { record(51); }
    void OnSessionUnreadCountReset(const Text& s) override { record(53, s); }
    void OnSessionsMarkUnreadUpdated(const std::set<Text>& s) override { record(54, ids(s)); }
    void OnStarMessageDataUpdate() override { record(55); }
    void OnSessionUnreadUpdated(const Text& s) override { record(56, s); }
    // Each session of the map adds ":session=ids" in the map's sorted order, giving for example
    // "58:r1:0:s1=m1,m2".
    void OnStarMessagesSynced(const Text& r, int32_t result, const std::map<Text, std::vector<Text>>& m) override
    {
        std::string text = j({r, n(result)});
        for (const auto& [session, list] : m)
            text += ":" + std::string(session) + "=" + ids(list);
        record(58, text);
    }
    void OnSessionListLoaded() override { record(59); }
    void OnJIDUpdated() override { record(60); }
    void OnGroupListReady() override { record(61); }
    void OnRecentChatReady() override { record(62); }
    void OnSessionUnreadCountReady(const std::set<Text>& s) override { record(63, ids(s)); }
    void OnRobotCommandsReset() override { record(65); }
    void OnSignedInDevicesChanged66() override { record(66); }
    void OnSignedInDevicesChanged67() override { record(67); }
    void OnSignedInDevicesChanged68() override { record(68); }
    void OnSignedInDevicesChanged69() override { record(69); }
    void OnMessageSentConfirm(const Text& s, const Text& m, uint32_t r) override { record(70, j({s, m, n(r)})); }
    void OnMessageReceived(const Text& s, const Text& f, const Text& m) override { record(76, j({s, f, m})); }
    void OnInputStateChanged(const Text& s, uint32_t status) override { record(77, j({s, n(status)})); }
    // Shared by slots 79 and 80 so both show the same six fields. A call line without a session,
    // meeting or time reads "ann@x:c1::55:0:0": the empty session keeps its colon because the peer
    // comes before it.
    static std::string call(const ns_kelo_messager::IMCallMessage_s& c)
    {
        return j({c.strPeerID, c.strCallID, c.strSessionID, n(c.nMsgType), n(c.nMeetingNumber), n(c.time.GetValue())});
    }
    void OnCallMessageReceived(const ns_kelo_messager::IMCallMessage_s& c) override { record(79, call(c)); }
    void OnCallMessageUpdated(const ns_kelo_messager::IMCallMessage_s& c) override { record(80, call(c)); }
    // The last two numbers arrive in the opposite order to the words of the history line: "count
    // s1 r1 20 3" is recorded as "81:r1:s1:3:20". The request also comes before the session here.
    void OnHistoryRequestComplete(const Text& r, const Text& s, int32_t e, int32_t c) override
    {
        record(81, j({r, s, n(e), n(c)}));
    }
    void OnCallInvitationReceived(const Text& s, const Text& f, const InvitationItem& item) override
    {
        record(82, j({s, f, n(item.nMeetingNumber)}));
    }
    // Writes the first-page flag as a word, so it can't be mistaken for the result number just
    // before it.
    void OnHistoryMessagesBack(const ns_kelo_messager::HistoryMessagesResult_s& r) override
    {
        record(120, j({r.strSessionID, r.strRequestID, n(r.nResult), r.bFirstPage ? "first" : "more", ids(r.messageIDs)}));
    }
    // The 64-bit argument in the middle is left out of the record; the tests can't see its value.
    void OnE2ESessionStateUpdate(const Text& s, int64_t, uint32_t state) override { record(124, j({s, n(state)})); }
    void OnE2EMessageStateUpdate(const Text& s, const Text& m, uint32_t state) override
    {
        record(125, j({s, m, n(state)}));
    }
    void OnE2EKeyBindingFailed(const Text& s, const std::vector<Text>& m) override { record(127, j({s, ids(m)})); }
    void OnMessageRecalled(const ns_kelo_messager::RecallMessageInfo_s& r, int32_t flag) override
    {
        record(130, j({r.strSessionID, r.strXMPPGuid, r.strDeleterID, n(r.nKind), n(flag)}));
    }
    // The outcome comes as a separate bool and not as part of the record, and is written last as 1
    // or 0.
    void OnMessageEdited(const ns_kelo_messager::EditMessageResult_s& e, bool result) override
    {
        record(131, j({e.strOwner, e.strSessionID, e.strXMPPGuid, result ? "1" : "0"}));
    }
    void OnGiphyInfoGot(const ns_kelo_messager::GiphyInfoResult_s& r) override
    {
        record(137, j({n(r.nResult), r.strRequestID, ids(r.giphyIDs)}));
    }
    void OnGiphySearchBack(const ns_kelo_messager::GiphyInfoResult_s& r) override
    {
        record(138, j({n(r.nResult), r.strRequestID, ids(r.giphyIDs)}));
    }
    void OnGiphyDownloaded(const ns_kelo_messager::GiphyDownloadResult_s& r) override
    {
        record(139, j({n(r.nResult), r.strRequestID, r.strLocalPath, r.strSessionID, r.strGiphyID}));
    }
    void OnOutdatedHistoryRemoved(const std::vector<Text>& s) override { record(141, ids(s)); }
    void OnChatNotAllowed(const Text& id, uint32_t kind) override { record(145, j({id, n(kind)})); }
    void OnStarredSessionsUpdated() override { record(147); }
    void OnFileIntegrationShareSelected(const Text& s, const ns_kelo_messager::FileIntegrationShareInfo_s& i) override
    {
        record(156, j({s, i.strFileName, n(i.nFileSize)}));
    }
    void OnBringToFront(const Text& id) override { record(157, id); }
    // The context pointer is left unnamed and is not followed, so the recorder works whether or
    // not one is passed.
    void OnOpenLink(const Text& id, const ns_kelo_messager::OpenLinkContext_s*, const Text& a, int32_t f) override
    {
        record(158, j({id, a, n(f)}));
    }
    // Files.
    static std::string pairs(const std::map<Text, Text>& m)
    {
        // Writes session=message pairs in the map's sorted order. The "=" is written for an empty
        // message too, so "s2:m2 s1:-" ends up as "s1=,s2=m2".
        std::string out;
        for (const auto& [session, message] : m)
            out += (out.empty() ? "" : ",") + std::string(session) + "=" + std::string(message);
        return out;
    }
    void OnMessageFileDownloaded(const Text& s, const Text& m, int32_t r) override { record(71, j({s, m, n(r)})); }
    void OnMessageFilePreviewDownloaded(const Text& s, const Text& m, int32_t r) override
    {
        record(72, j({s, m, n(r)}));
    }
    // Puts the result before the pairs, so an empty map still leaves a visible result.
    void OnMessageFilesDownloaded(const std::map<Text, Text>& m, int32_t r) override { record(73, j({n(r), pairs(m)})); }
    void OnMessageFileSent(const Text& s, const Text& m, uint32_t r) override { record(84, j({s, m, n(r)})); }
    void OnMessageFileProgress(const Text& s, const Text& m, uint32_t a, uint32_t b, uint32_t c) override
    {
        record(85, j({s, m, n(a), n(b), n(c)}));
    }
    void OnWebFileDownloadProgress(const Text& r, const Text& f, uint32_t a, uint32_t b, uint32_t c) override
    {
        record(87, j({r, f, n(a), n(b), n(c)}));
    }
    void OnUploadFileProgress(const Text& r, uint32_t a, uint32_t b, uint32_t c) override
    {
        record(89, j({r, n(a), n(b), n(c)}));
    }
    // Drops the trailing number, as the upload timeout below does; the line for these slots has no
    // word for it either.
    void OnMessageFileDownloadTimeout(const Text& s, const Text& m, int32_t) override { record(90, j({s, m})); }
    void OnMessageFileUploadTimeout(const Text& s, const Text& m, int32_t) override { record(91, j({s, m})); }
    void OnWebFileDownloadTimeout(const Text& r, const Text& f) override { record(92, j({r, f})); }
    void OnDownloadFileByUrlDone(const Text& r, int32_t result) override { record(95, j({r, n(result)})); }
    void OnWebFileDeleted(const Text& r, const Text& f, uint32_t x) override { record(96, j({r, f, n(x)})); }
    // Records four of the six arguments. The two unnamed texts have no word in the line, whose
    // form is FILE SESSION MSGID RESULT.
    void OnWebFileShared(const Text&, const Text& f, const Text&, const Text& s, const Text& m, int32_t r) override
    {
        record(97, j({f, s, m, n(r)}));
    }
    void OnMessageFileShared(const Text&, const Text& s, const Text& m, const Text&, int32_t r) override
    {
        record(98, j({s, m, n(r)}));
    }
    void OnWebFileUnshared(const Text& r, const Text& f, int32_t x) override { record(99, j({r, f, n(x)})); }
    void OnUploadFileDone(const Text& r, const Text& f, uint32_t x) override { record(100, j({r, f, n(x)})); }
    void OnWebFileDownloaded(const Text& r, const Text& f, uint32_t x) override { record(101, j({r, f, n(x)})); }
    void OnWebFilePreviewDownloaded(const Text& r, const Text& f, uint32_t x) override
    {
        record(102, j({r, f, n(x)}));
    }
    // The file list has no fixed length, so it goes last, after the time. With no files the record
    // ends in a colon, as in "105:r1:0:5:" for the image slot, which uses the same layout.
    void OnQueryFilesBack(const Text& r, int32_t x, const std::vector<Text>& f, int32_t, int64_t t) override
    {
        record(103, j({r, n(x), n(t), ids(f)}));
    }
    void OnSessionQueryFilesBack(const Text& r, const Text& s, int32_t x, const std::vector<Text>& f, int64_t a,
                                 int64_t b) override
    {
        record(104, j({r, s, n(x), n(a), n(b), ids(f)}));
    }
    void OnQueryImagesBack(const Text& r, int32_t x, const std::vector<Text>& f, int32_t, int64_t t) override
    {
        record(105, j({r, n(x), n(t), ids(f)}));
    }
    // The result is the first argument here, unlike in the neighbouring file slots, and the line
    // and the record both follow that order.
    void OnWebFileRenamed(int32_t x, const Text& r, const Text& f) override { record(107, j({n(x), r, f})); }
    void OnFileStatusUpdated(const Text& f) override { record(108, f); }
    void OnNewFileSharedByOthers(const Text& f) override { record(109, f); }
    void OnNewPersonalFile(const Text& f) override { record(110, f); }
    void OnFileMessageDeleted(const Text& s, const Text& m) override { record(111, j({s, m})); }
    // Ten fields in a fixed order. The sessions and the session=message pairs are written
    // separately because they can differ: a row may name s1 and s2 but carry a message for s1
    // alone.
    void OnFileAction(const ns_kelo_messager::FileActionInfo_s& a) override
    {
        record(112, j({n(a.nAction), a.strFileID, a.strActionOwner, a.strFileName, a.strMessageID, ids(a.sessionIDs),
                       pairs(a.sessionMessages), n(a.nFlags), n(a.nFileSize), n(a.nServerSideTime)}));
    }
    // The unnamed number is not recorded. The pairs come last, so an empty map shows as a trailing
    // colon.
    void OnCodeSnippetEdited(const Text& f, const Text& e, int32_t r, int32_t, const std::map<Text, Text>& m) override
    {
        record(113, j({f, e, n(r), pairs(m)}));
    }
    void OnFileAttachInfoUpdate(const Text& r, const Text& f, uint32_t x) override { record(159, j({r, f, n(x)})); }

    // Searches, link previews, showable messages and cards.
    static std::string positions(const std::vector<ns_kelo_messager::HighlightPosItem_s>& list)
    {
        // Each position is written start-end. A negative start keeps its own minus sign, so "-1-2"
        // means from -1 to 2.
        std::string out;
        for (const auto& p : list)
            out += (out.empty() ? "" : ",") + n(p.start) + "-" + n(p.end);
        return out;
    }
    static std::string page(const ns_kelo_messager::MessageSearchRecord_s& r)
    {
        // The page's own six fields come first and each hit follows after a "|". With an empty
        // prefix and suffix the first two parts vanish, so a page of zeros reads "0:0:0:0". A hit
        // starts with its message id, so its empty fields keep their colons, as in "m1::::0::::0".
        std::string out = j({r.cutPrefix, r.cutSuffix, n(r.searchTime), n(r.lastRecordTime), n(r.hasMore), n(r.scope)});
        for (const auto& h : r.hits)
            out += "|" + j({h.messageId, h.sessionId, h.senderJid, h.senderName, n(h.sendTime), h.key, h.content,
                            positions(h.positions), n(h.cutType)});
        return out;
    }
    static std::string files(const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& list)
    {
        // Files are set off by "|" and the matches inside a file by ":". A file without matches
        // and without a key is therefore "w2:", which still tells it apart from a missing file.
        std::string out;
        for (const auto& f : list) {
            out += "|" + j({f.webFileId, f.key});
            for (const auto& m : f.items)
                out += ":" + j({n(m.kind), m.content, positions(m.positions)});
        }
        return out;
    }
    // Leaves out the first number. The messages are a set, so "m2 m1" is recorded as "m1,m2".
    void OnMessageContextBack(int32_t, const Text& r, const Text& s, const std::set<Text>& l) override
    {
        record(118, j({r, s, ids(l)}));
    }
    void OnMessageSearchBack(const Text& r, uint32_t x, const ns_kelo_messager::MessageSearchRecord_s& p) override
    {
        record(166, j({r, n(x)}) + "|" + page(p));
    }
    // The page is added after an explicit "|" and not through j(), so the request id and the page
    // stay apart even if the page begins with empty parts.
    void OnLocalMessageSearchBack(const Text& r, const ns_kelo_messager::MessageSearchRecord_s& p) override
    {
        record(167, std::string(r) + "|" + page(p));
    }
    void OnLocalMessageContextBack(const Text& r, const std::vector<Text>& l) override { record(168, j({r, ids(l)})); }
    void OnFileSearchBack(const Text& r, uint32_t x, const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& f) override
    {
        record(169, j({r, n(x)}) + files(f));
    }
    void OnLocalFileSearchBack(const Text& r, const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& f) override
    {
        record(170, std::string(r) + files(f));
    }
    // Each link has eight parts led by its address, so a link with nothing but an address ends in
    // seven colons.
    void OnCrawlLinkBack(const ns_im_crawler::CrawlLinkResult_s& c) override
    {
        std::string out = j({c.sessionId, c.messageId});
        for (const auto& l : c.links)
            out += "|" + j({l.url, l.siteName, l.title, l.desc, l.imageUrl, l.faviconUrl, l.imagePath, l.faviconPath});
        record(171, out);
    }
    void OnLinkPreviewImageDownloaded(int32_t x, const Text& r) override { record(172, j({n(x), r})); }
    void OnLinkPreviewFaviconDownloaded(int32_t x, const Text& r) override { record(173, j({n(x), r})); }
    void OnUnsupportMessageRefresh(int32_t x, int32_t, const Text& s, const Text& m) override
    {
        record(175, j({n(x), s, m}));
    }
    // An option's text comes before its value, so an option with an empty text shows its value
    // alone: "A=a -=b" gives "|A:a|b".
    void OnCommonAppSelectionChanged(bool x, const ns_kelo_messager::CommonAppSelectionChange_s& c) override
    {
        std::string out = j({n(x), c.sessionId, c.messageId, c.eventId});
        for (const auto& o : c.options)
            out += "|" + j({o.text, o.value});
        record(178, out);
    }
    void OnCommonAppEditChanged(bool x, const ns_kelo_messager::CommonAppEditChange_s& c) override
    {
        record(179, j({n(x), c.sessionId, c.messageId}));
    }
    void OnCommonAppEditChanged180(bool x, const ns_kelo_messager::CommonAppEditChange_s& c) override
    {
        record(180, j({n(x), c.sessionId, c.messageId}));
    }
    // Groups and channels.
    static std::string members(const std::vector<ns_kelo_messager::GroupMember_s>& list)
    {
        // Joins id and name with "/", which is written for a wholly empty member too, so such a
        // member stays visible: "b@x/Bo,/".
        std::string out;
        for (const auto& m : list)
            out += (out.empty() ? "" : ",") + std::string(m.strJID) + "/" + std::string(m.strName);
        return out;
    }
    // The shared layout of the group slots that carry a whole operation record. Its thirteen parts
    // begin with the result, so none of the empty ones can vanish. Adding or moving a part changes
    // the expected text of the rows for slots 38 and 39.
    static std::string op(const ns_kelo_messager::GroupOperation_s& o)
    {
        return j({n(o.nResult), o.strActorID, o.strActorName, o.strGroupID, o.strNewName, members(o.members),
                  n(o.time.GetValue()), members(o.notAllowed), o.strRequestID, o.strMessageID, n(o.nServerSideTime),
                  n(o.nPrevMsgTime), n(o.nMaxCount)});
    }
    void OnGroupCreated(const ns_kelo_messager::GroupOperation_s& o) override { record(38, op(o)); }
    void OnGroupRenamed(const ns_kelo_messager::GroupOperation_s& o) override { record(39, op(o)); }
    void OnGroupFlagModified(int32_t r, const Text& a, const Text& g, int64_t f, const Rnx::Time& t) override
    {
        record(40, j({n(r), a, g, n(f), n(t.GetValue())}));
    }
    // The name-changed flag is recorded apart from the name, since a modification can carry a name
    // without it.
    void OnGroupModified(int32_t r, const ns_kelo_messager::GroupModify_s& m) override
    {
        record(41, j({n(r), m.strActorID, m.strGroupID, m.strMessageID, m.strNewName, m.strRequestID, n(m.nFlag),
                      n(m.bNameChanged)}));
    }
    // The time is not recorded, although the line must still supply a word for it.
    void OnGroupLeft(int32_t r, const Text& a, const Text& g, const Rnx::Time&) override { record(42, j({n(r), a, g})); }
    void OnGroupMembersAdded(const ns_kelo_messager::GroupOperation_s& o) override { record(43, op(o)); }
    void OnGroupMembersRemoved(const ns_kelo_messager::GroupOperation_s& o) override { record(44, op(o)); }
    void OnGroupDeleted(const Text& g, const Text& name, const Rnx::Time& t) override
    {
        record(45, j({g, name, n(t.GetValue())}));
    }
    void OnGroupDisbanded(int32_t r, const Text& a, const Text& g, int32_t, const Rnx::Time&) override
    {
        record(46, j({n(r), a, g}));
    }
    void OnGroupAdminsAssigned(const ns_kelo_messager::GroupOperation_s& o) override { record(47, op(o)); }
    void OnGroupInfoUpdated(const Text& g) override { record(48, g); }
    void OnGroupInfoUpdated52(const Text& g) override { record(52, g); }
    void OnPublicRoomSearchResult(uint32_t r, uint32_t s, uint32_t c) override { record(164, j({n(r), n(s), n(c)})); }
    void OnPublicRoomJoined(const Text& g, int32_t r) override { record(165, j({g, n(r)})); }
    void OnGroupInfoUpdated174(const Text& g) override { record(174, g); }
};

// Gives each test its own core and recorder, joined in SetUp(). The usual pattern is to fire a
// line, then take the callbacks it caused, and last read the model through the messenger.
class SimMessengerTest : public ::testing::Test {
protected:
    // Registers through the messenger's own slot, as a module would. That call is itself recorded,
    // so each test starts with one registration already in the core's recorder.
    void SetUp() override { messenger().RegisterUISink(&sink_); }

    SimMessenger& messenger() { return core_.messenger(); }
    // Clears the reason before the call, so the text checked after a failed line can't be left
    // over from the line before.
    bool fire(const std::string& name, std::vector<std::string> words)
    {
        error_.clear();
        return core_.fireEvent(name, words, error_);
    }
    // Hands over the recorded callbacks and leaves the list empty. Each check therefore covers
    // what happened since the last take, and a test whose setup line calls back has to take those
    // callbacks before it expects silence.
    std::vector<std::string> takeCallbacks() { return std::exchange(sink_.calls, {}); }

    SimCore core_;
    RecordingMessengerUI sink_;
    std::string error_;
};

TEST_F(SimMessengerTest, AppInterfaceHandsOutTheMessengerThatKeepsItsCallbackObject)
{
    EXPECT_EQ(core_.appAPI()->GetMessenger(), &messenger());
    EXPECT_EQ(messenger().uiSink(), &sink_);
    // Exactly one call is expected, the one from SetUp(). This has to be read before the null
    // registration below, which goes through the same slot.
    const auto calls = core_.recorder().callsTo(SimMessenger::kInterface, 0, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].description(), "IKeloMessenger slot 0 RegisterUISink(<IKeloMessengerUI>)");
    // Null takes the callback object away. A line that changes the model still succeeds without
    // one, and the recorder, now cut off, must stay empty.
    messenger().RegisterUISink(nullptr);
    EXPECT_TRUE(fire("im-buddy", {"ann@x"}));
    EXPECT_TRUE(takeCallbacks().empty());
}

TEST_F(SimMessengerTest, LinesChangeTheModelAndCallWhatACoreCalls)
{
    // One messaging line, name first, with the full list of callbacks it must cause. An empty list
    // means that the line has to be silent.
    struct Case {
        const char* name;
        std::vector<std::string> line;
        std::vector<std::string> callbacks;
    };
    // The rows share one model and their order matters. Ann exists after the silent first row, so
    // her "im-buddy" reports slot 6 alone, while Bo is new and reports 6 and then 4. The failed
    // connection comes before the good one, so the connection ends good. The user's own JID takes
    // the presence line to slot 3 in place of slot 10.
    const Case cases[] = {
        {"silent contact", {"im-set", "buddy", "ann@x", "name=Ann Lee", "email=Ann@X.example", "phone=555"}, {}},
        {"contact info", {"im-buddy", "ann@x", "first=Ann"}, {"6:ann@x"}},
        {"new contact", {"im-buddy", "bo@x", "name=Bo"}, {"6:bo@x", "4"}},
        {"presence", {"im-presence", "ann@x", "2", "3"}, {"10:ann@x"}},
        {"my presence", {"im-presence", SimMessenger::kDemoJid, "1"}, {"3"}},
        {"connect failed", {"im-connect", "5"}, {"1", "2:5"}},
        {"connected", {"im-connect", "0"}, {"1", "2:0"}},
        {"raw callback", {"im-callback", "10", "bo@x"}, {"10:bo@x"}},
        {"raw callback without arguments", {"im-callback", "0"}, {"0"}},
        {"search ended", {"im-callback", "25", "ann", "0"}, {"25:ann:0"}},
        {"message arrives", {"im-message", "ann@x", "ann@x", "m1", "body=hi"}, {"76:ann@x:ann@x:m1"}},
        {"send confirmed", {"im-sent", "ann@x", "m2", "4"}, {"70:ann@x:m2:4"}},
        {"session list", {"im-sessions-updated"}, {"51"}},
        {"marked unread", {"im-sessions-updated", "unread", "s2", "s1"}, {"54:s1,s2"}},
        {"no marks", {"im-sessions-updated", "unread"}, {"54"}},
        {"typing", {"im-typing", "ann@x", "1"}, {"77:ann@x:1"}},
        {"call", {"im-call", "79", "ann@x", "c1", "session=s1", "type=54", "meeting=9000000000", "time=5000"},
         {"79:ann@x:c1:s1:54:9000000000:5000"}},
        {"call line", {"im-call", "80", "ann@x", "c1", "type=55"}, {"80:ann@x:c1::55:0:0"}},
        {"recall", {"im-recall", "s1", "g1", "bo@x", "kind=2", "flag=0"}, {"130:s1:g1:bo@x:2:0"}},
        {"history count", {"im-history", "count", "s1", "r1", "20", "3"}, {"81:r1:s1:3:20"}},
        {"history page", {"im-history", "page", "s1", "r1", "first=1", "ids=m1,-,m2"}, {"120:s1:r1:0:first:m1,,m2"}},
        {"star sync", {"im-callback", "58", "r1", "0", "s1=m1,m2"}, {"58:r1:0:s1=m1,m2"}},
        {"invitation", {"im-callback", "82", "s1", "ann@x", "meeting=42"}, {"82:s1:ann@x:42"}},
        {"giphy", {"im-callback", "138", "0", "r1", "g1", "g2"}, {"138:0:r1:g1,g2"}},
        {"giphy downloaded", {"im-callback", "139", "0", "r1", "/tmp/g", "s1", "g1"}, {"139:0:r1:/tmp/g:s1:g1"}},
        {"shared file", {"im-callback", "156", "s1", "name=a.pdf", "size=12"}, {"156:s1:a.pdf:12"}},
        {"link", {"im-callback", "158", "a", "https://x.example", "0"}, {"158:a:https://x.example:0"}},
        {"edit", {"im-callback", "131", "me@x", "s1", "g1", "yes"}, {"131:me@x:s1:g1:1"}},
        {"tip", {"im-callback", "145", "ann@x", "4"}, {"145:ann@x:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first word is the line's name, which fire() takes separately, so the copy starts at
        // the second.
        const std::vector<std::string> words(c.line.begin() + 1, c.line.end());
        EXPECT_TRUE(fire(c.line[0], words)) << error_;
        // Comparing the whole list checks the order as well, and that no extra callback came
        // along.
        EXPECT_EQ(takeCallbacks(), c.callbacks);
    }
    // The arrived message is an unread one from Ann in her conversation; my
    // confirmed one failed (result 4).
    simcore::SimChatSession* chat = messenger().findSession("ann@x");
    // The conversation was never set up by a line of its own; the arriving message created it. The
    // pointer is followed below, so the test stops here if it is null.
    ASSERT_NE(chat, nullptr);
    // One and not two: the confirmed message m2 is the user's own and does not count as unread.
    EXPECT_EQ(chat->data.unread, 1u);
    EXPECT_EQ(std::string(chat->data.peer), "ann@x");
    EXPECT_EQ(std::string(chat->findMessage("m1")->data.body), "hi");
    EXPECT_TRUE(chat->findMessage("m1")->data.unread);
    // A confirmation for a message the conversation did not have adds it, with the user as sender,
    // and keeps the failure.
    EXPECT_TRUE(chat->findMessage("m2")->data.sendingFailed);
    EXPECT_EQ(std::string(chat->findMessage("m2")->data.sender), SimMessenger::kDemoJid);
    SimBuddy* ann = messenger().findContact("ann@x");
    ASSERT_NE(ann, nullptr);
    // The first row set the full name and the second the first name alone. Both values are still
    // there, so a line leaves the fields it doesn't name as they were.
    EXPECT_EQ(std::string(ann->screenName) + "/" + std::string(ann->firstName), "Ann Lee/Ann");
    EXPECT_EQ(ann->presence, 2);
    EXPECT_EQ(ann->presenceStatus, 3);
    EXPECT_EQ(messenger().myPresence, 1);
    EXPECT_TRUE(messenger().connectionGood);
    // Ann and Bo. The presence line for the user's own JID adds no contact.
    EXPECT_EQ(messenger().GetBuddyCount(), 2u);
    // The indexes follow the fields: e-mail ignoring case, phone.
    std::vector<Rnx::CStringT<char>> jids;
    EXPECT_TRUE(messenger().GetJidsByEmail("ann@x.EXAMPLE", jids));
    EXPECT_EQ(jids, std::vector<Rnx::CStringT<char>>{"ann@x"});
    EXPECT_EQ(messenger().GetBuddyByPhoneNumber("555"), ann);
    // Changing a field has to drop the old entry from the look-up as well as add the new one: 555
    // must stop finding Ann once she has 556, and "-" clears the address so that it finds nobody.
    ASSERT_TRUE(fire("im-set", {"buddy", "ann@x", "phone=556", "email=-"}));
    EXPECT_EQ(messenger().GetBuddyByPhoneNumber("555"), nullptr);
    EXPECT_EQ(messenger().GetBuddyByPhoneNumber("556"), ann);
    EXPECT_FALSE(messenger().GetJidsByEmail("ann@x.example", jids));
}

// Every people slot fires through im-callback with its records; the alert
// set changes silently, and a presence change of a watched contact also
// reports its information.
TEST_F(SimMessengerTest, PeopleSlotsFireWithTheirRecordsAndTheAlertSetIsKept)
{
    // "-" means empty, but what is empty depends on the slot. In slot 8 it is an empty id within
    // the list, giving "a@x,,b@x". In slots 18 and 19 each word is a whole comma-separated list,
    // so it is an empty list. In slot 16, "-=c@x" is a group with an empty id.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"7", "a@x"}, "7:a@x"},
        {{"8", "a@x", "-", "b@x"}, "8:a@x,,b@x"},
        {{"9"}, "9"},
        {{"11", "g1"}, "11:g1"},
        {{"12", "g1"}, "12:g1"},
        {{"13", "g1", "a@x", "b@x"}, "13:g1:a@x,b@x"},
        {{"14", "g1"}, "14:g1:"},
        {{"15", "7", "a@x"}, "15:7:a@x"},
        {{"16", "g1=a@x,-,b@x", "-=c@x"}, "16:g1=a@x,,b@x;=c@x"},
        {{"17", "a@x", "g2", "g1"}, "17:a@x:g1,g2"},
        {{"18", "a@x,b@x", "-"}, "18:a@x,b@x:"},
        {{"19", "-", "c@x"}, "19:c@x"},
        {{"20", "a@x"}, "20:a@x"},
        {{"21"}, "21"},
        {{"22", "3", "a@x"}, "22:a@x:3"},
        {{"23", "a@x", "0", "g1"}, "23:a@x:0:g1"},
        {{"24", "a@x", "2"}, "24:a@x:2"},
        {{"26", "ann", "0"}, "26:ann:0"},
        {{"27", "-", "4"}, "27:4"},
        {{"31", "a@x"}, "31:a@x"},
        {{"32", "a@x"}, "32:a@x"},
        {{"33", "a@x"}, "33:a@x"},
        {{"35", "-"}, "35"},
        {{"36", "a@x", "yes"}, "36:a@x:1"},
        {{"37", "a@x"}, "37:a@x"},
        {{"128", "a@x"}, "128:a@x"},
        {{"129", "a@x", "3"}, "129:a@x:3"},
        {{"133"}, "133"},
        {{"134", "a@x", "-"}, "134:a@x,"},
        {{"135", "b@x"}, "135:b@x"},
        {{"136", "result=2", "jid=a@x", "name=Ann", "phone=5", "country=+1", "email=e", "pmn=845", "purl=p"},
         "136:2:a@x:Ann:5:+1:e:845:p"},
        {{"148", "action=6", "group=g1", "request=r", "result=40", "members=a@x,b@x", "max41=1", "max40=2", "source=g0",
          "target=g2"},
         "148:6:g1:r:40:a@x,b@x:1:2:g0:g2"},
        {{"150", "4", "g1", "a@x"}, "150:4:g1:a@x"},
        {{"151"}, "151"},
        {{"152", "a@x"}, "152:a@x"},
        {{"153", "a@x"}, "153:a@x"},
        {{"154", "a@x"}, "154:a@x"},
        {{"155", "a@x", "1"}, "155:a@x:1"},
        {{"182", "a@x", "b@x"}, "182:a@x,b@x"},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(words[0]);
        std::vector<std::string> line = {words};
        EXPECT_TRUE(fire("im-callback", line)) << error_;
        // The expected list has one entry, so a slot that fired twice or also set off another
        // would fail here.
        EXPECT_EQ(takeCallbacks(), std::vector<std::string>{expected});
    }
    // A field the record doesn't have is refused, and so is slot 18 with one list when it needs
    // two.
    EXPECT_FALSE(fire("im-callback", {"148", "size=3"}));
    EXPECT_FALSE(fire("im-callback", {"18", "a@x"}));

    ASSERT_TRUE(fire("im-buddy", {"ann@x", "name=Ann"}));
    // Ann is new, so the line above calls back. Those callbacks are dropped here so that the
    // silence expected after the alert line is about that line alone.
    takeCallbacks();
    // zed@x is no contact, yet it is kept in the alert set, as the query further down shows. The
    // set and the flag on a contact are separate things that have to agree.
    ASSERT_TRUE(fire("im-alert", {"add", "ann@x", "zed@x"}));
    EXPECT_TRUE(messenger().findContact("ann@x")->availableAlert);
    EXPECT_TRUE(takeCallbacks().empty());
    ASSERT_TRUE(fire("im-presence", {"ann@x", "3"}));
    // A watched contact causes two callbacks, first the presence and then the information in slot
    // 8. Without the alert, as in the earlier presence row, slot 10 comes alone.
    EXPECT_EQ(takeCallbacks(), (std::vector<std::string>{"10:ann@x", "8:ann@x"}));
    std::set<Rnx::CStringT<char>> watched;
    EXPECT_TRUE(messenger().QueryAvailableAlertBuddyAll(watched));
    EXPECT_EQ(watched, (std::set<Rnx::CStringT<char>>{"ann@x", "zed@x"}));
    // The result tells whether something was removed, so the same call gives 1 and then 0. It must
    // clear the contact's flag too, which is checked next.
    EXPECT_EQ(messenger().RemoveAvailableAlertBuddy("ann@x"), 1);
    EXPECT_EQ(messenger().RemoveAvailableAlertBuddy("ann@x"), 0);
    EXPECT_FALSE(messenger().findContact("ann@x")->availableAlert);
    EXPECT_FALSE(fire("im-alert", {"keep", "ann@x"}));
}

TEST_F(SimMessengerTest, BadLinesFailWithAReasonAndChangeNothing)
{
    // Gives Ann known values before the bad lines. The checks at the end compare against these.
    ASSERT_TRUE(fire("im-set", {"buddy", "ann@x", "name=Ann", "presence=3"}));
    struct Case {
        std::vector<std::string> line;
        const char* reason;
    };
    // Several rows put a valid name=Changed before the word that is wrong. If a line were applied
    // word by word, Ann would be renamed before the failure, so the name check after the loop
    // proves that a line is checked in full first. Other rows aim at ranges: 99999999999 is above
    // the largest signed 32-bit number, 2147483647, and a score can't be negative.
    const Case cases[] = {
        {{"im-set", "buddy", "ann@x", "name=Changed", "presence=high"}, "presence takes a signed 32-bit number"},
        {{"im-set", "buddy", "ann@x", "name=Changed", "colour=red"}, "no contact field \"colour\""},
        {{"im-set", "buddy", "ann@x", "name"}, "expected FIELD=VALUE"},
        {{"im-set", "buddy", "-", "name=X"}, "a contact needs a JID"},
        {{"im-set", "friend", "ann@x"}, "expected \"im-set buddy JID"},
        {{"im-set", "buddy", "ann@x", "name=Changed", "robot=maybe"}, "robot takes 1, 0, yes or no"},
        {{"im-set", "buddy", "ann@x", "device=a:b"}, "device takes NAME:IP:E164:TYPE:ENCRYPT"},
        {{"im-set", "me", "jid=ann@x"}, "already a contact's JID"},
        {{"im-set", "messenger", "online=1"}, "no messenger setting \"online\""},
        {{"im-buddy", "ann@x", "score=-1"}, "score takes an unsigned 32-bit number"},
        {{"im-presence", "nobody@x", "3"}, "no contact nobody@x"},
        {{"im-presence", "ann@x", "3", "4", "5"}, "expected \"im-presence JID PRESENCE [SUB-STATUS]\""},
        {{"im-presence", "ann@x", "99999999999"}, "not a signed 32-bit number"},
        {{"im-connect"}, "expected \"im-connect CODE\""},
        {{"im-connect", "x"}, "not a signed 32-bit number: x"},
        {{"im-callback", "200"}, "no messenger callback slot 200"},
        {{"im-callback", "78", "x"}, "expected \"im-callback 78\""},
        {{"im-callback", "77", "x"}, "expected \"im-callback 77 SESSION STATUS\""},
        {{"im-callback", "79", "peer=ann@x", "minutes=3"}, "no field \"minutes\""},
        {{"im-callback", "130", "x"}, "not a signed 32-bit number: x"},
        {{"im-message", "s1", "-", "m1"}, "expected \"im-message SESSION SENDER MSGID [FIELD=VALUE...]\""},
        {{"im-message", "s1", "ann@x", "m1", "kind=3"}, "kind"},
        {{"im-sessions-updated", "marked"}, "expected \"im-sessions-updated\""},
        {{"im-call", "81", "ann@x", "c1"}, "expected \"im-call 79|80"},
        {{"im-history", "page", "s1"}, "expected \"im-history count"},
        {{"im-history", "count", "s1", "r1", "x"}, "not a signed 32-bit number: x"},
        {{"im-typing", "s1"}, "expected \"im-typing SESSION STATUS\""},
        {{"im-service-callback", "crawler"}, "expected \"im-service-callback SERVICE SLOT [ARGUMENT...]\""},
        {{"im-service-callback", "crawler", "9"}, "no callback slot 9 of the service \"crawler\""},
        {{"im-service-callback", "room-search", "0", "1"}, "expected \"im-service-callback room-search 0 RESULT START COUNT\""},
        {{"im-callback", "6"}, "expected \"im-callback 6 JID\""},
        {{"im-callback", "25", "ann", "-1"}, "a search result is a code from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::vector<std::string> words(c.line.begin() + 1, c.line.end());
        EXPECT_FALSE(fire(c.line[0], words));
        // The row holds a part of the reason, not all of it, so the rest of a usage text may
        // change without breaking the row. The full reason is printed if the part isn't found.
        EXPECT_NE(error_.find(c.reason), std::string::npos) << error_;
    }
    EXPECT_TRUE(takeCallbacks().empty());
    SimBuddy* ann = messenger().findContact("ann@x");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(std::string(ann->screenName), "Ann");
    EXPECT_EQ(ann->presence, 3);
    // Still Ann alone: neither the empty JID nor the unknown one from the presence row has become
    // a contact.
    EXPECT_EQ(messenger().contactCount(), 1u);
    // The row that tried to give the user Ann's JID was refused, so the user's own id is
    // unchanged.
    EXPECT_EQ(std::string(messenger().myself().jid), SimMessenger::kDemoJid);

    // Without a callback object a raw callback has nowhere to go.
    messenger().RegisterUISink(nullptr);
    // A raw callback does nothing but call the callback object, so without one it fails. This
    // differs from "im-buddy", which still has a model to change and succeeds.
    EXPECT_FALSE(fire("im-callback", {"4"}));
    EXPECT_EQ(error_, "no module registered a messenger callback object");
}

TEST_F(SimMessengerTest, TheLastOpenedListIsSetInOrderOnceEachAndSilently)
{
    // bob appears twice and keeps his first place: bob, ann, bob becomes bob, ann.
    ASSERT_TRUE(fire("im-set", {"opened", "bob@x", "ann@x", "bob@x"}));
    EXPECT_EQ(messenger().lastOpened, (std::vector<std::string>{"bob@x", "ann@x"}));
    std::vector<Rnx::CStringT<char>> ids;
    ASSERT_TRUE(messenger().GetLastOpenedSessions(ids));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(takeCallbacks().empty());
    // An empty id changes nothing; no ids empty the list.
    EXPECT_FALSE(fire("im-set", {"opened", "ann@x", "-"}));
    EXPECT_NE(error_.find("needs an id"), std::string::npos) << error_;
    // The refused line had a valid id before the empty one. Had that id been applied, the list
    // would now hold one entry and not two.
    EXPECT_EQ(messenger().lastOpened.size(), 2u);
    ASSERT_TRUE(fire("im-set", {"opened"}));
    EXPECT_TRUE(messenger().lastOpened.empty());
}

TEST_F(SimMessengerTest, LookUpsFollowTheModelsRules)
{
    SimMessenger& m = messenger();
    // Builds the overlap the look-ups need. "direct" takes several numbers split by ":", and d-1
    // is both one of Ann's direct numbers and the guest's phone number. The guest is neither
    // listed nor a contact, and sits between Ann and Bo in the order of adding.
    ASSERT_TRUE(fire("im-set", {"buddy", "ann@x", "sip=s-1", "direct=d-1:d-2", "company=1"}));
    ASSERT_TRUE(fire("im-set", {"buddy", "guest@x", "listed=0", "contact=0", "phone=d-1"}));
    ASSERT_TRUE(fire("im-set", {"buddy", "bo@x", "company=1"}));
    // The buddy list is the listed contacts in order; the narrow look-up
    // finds only them, the wide one also the others.
    EXPECT_EQ(m.GetBuddyCount(), 2u);
    // Index 1 is Bo although the guest was added before him, because positions count the listed
    // contacts alone.
    EXPECT_EQ(m.GetBuddyAt(1), m.findContact("bo@x"));
    // An index equal to the count is just past the end and gives null.
    EXPECT_EQ(m.GetBuddyAt(2), nullptr);
    EXPECT_EQ(m.GetBuddyByJid("guest@x", false, false), nullptr);
    EXPECT_EQ(m.GetBuddyByJid("guest@x", true, true), m.findContact("guest@x"));
    // The user is not on the list, yet the narrow look-up still finds the user's own JID and
    // returns the object that myself() does.
    EXPECT_EQ(m.GetBuddyByJid(SimMessenger::kDemoJid, false, false), &m.myself());
    EXPECT_TRUE(m.IsMyContact("ann@x", true, true));
    EXPECT_FALSE(m.IsMyContact("guest@x", true, true));
    EXPECT_EQ(m.GetBuddyBySipPhone("s-1"), m.findContact("ann@x"));
    EXPECT_EQ(m.GetBuddyByCloudPBXNumber("d-2"), m.findContact("ann@x"));
    std::vector<NumberMatchedBuddy_s> matches;
    // One number, two people. The guest comes first with match type 1 for the phone number and Ann
    // second with type 3 for a direct number, although Ann was added earlier; so the order does
    // not follow the list.
    ASSERT_TRUE(m.GetBuddyWithNumber("d-1", matches));
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].pBuddy, m.findContact("guest@x"));
    EXPECT_EQ(matches[0].nMatchType, 1);
    EXPECT_EQ(matches[1].nMatchType, 3);
    std::set<Rnx::CStringT<char>> company;
    ASSERT_TRUE(m.GetCompanyBuddies(company));
    EXPECT_EQ(company, (std::set<Rnx::CStringT<char>>{"ann@x", "bo@x"}));
    // Listing again puts the contact at the end of the list.
    ASSERT_TRUE(fire("im-set", {"buddy", "ann@x", "listed=0"}));
    // Ann held the first place. Taking her off the list and putting her back moves her behind Bo,
    // which the two index checks below show.
    ASSERT_TRUE(fire("im-set", {"buddy", "ann@x", "listed=1"}));
    EXPECT_EQ(m.GetBuddyAt(0), m.findContact("bo@x"));
    EXPECT_EQ(m.GetBuddyAt(1), m.findContact("ann@x"));
    const auto calls = core_.recorder().callsTo(SimMessenger::kInterface, 0, 30);
    ASSERT_FALSE(calls.empty());
    // The first recorded call has the arguments of the first JID look-up above, the narrow one for
    // the guest. The calls are therefore kept in order, with their arguments as they were passed.
    EXPECT_EQ(ns::Value(calls.front().arguments), ns::Value(ns::Array{ns::Value("guest@x"), false, false}));
}

TEST(SimMessengerUsageTest, EveryLineAndCallbackSlotIsListed)
{
    SimCore core;
    // Takes the word before the first space as the line's name, or the whole text if there is no
    // space, and looks for it among the core's events. A usage text for a line that isn't
    // registered fails here.
    for (const std::string& line : simcore::messengerEventUsage()) {
        const std::string name = line.substr(0, line.find(' '));
        const auto names = core.eventNames();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << line;
    }
    // Slot 0 takes no arguments, so its usage is the bare number.
    EXPECT_EQ(simcore::messengerCallbackUsage().front(), "0");
}

} // namespace

namespace {

using simcore::SimFileContentMgr;
using simcore::SimWebFile;

TEST_F(SimMessengerTest, FileSlotsReadTheirWordsAsTheCoreCallsThem)
{
    struct Case {
        std::vector<std::string> words;
        std::string callback;
    };
    // The words follow the line's form and the expected text follows the recorder, so the order
    // can differ between the two. In slot 73 the pairs "s2:m2 s1:-" come out sorted, with an empty
    // message for s1. In slot 112 the four fixed words are followed by named fields, and the
    // sessions "s2,s1" come out sorted as well.
    const Case cases[] = {
        {{"71", "s1", "m1", "-3"}, "71:s1:m1:-3"},
        {{"72", "s1", "m1", "0"}, "72:s1:m1:0"},
        {{"73", "0", "s2:m2", "s1:-"}, "73:0:s1=,s2=m2"},
        {{"84", "s1", "m1", "5"}, "84:s1:m1:5"},
        {{"85", "s1", "m1", "50", "1024", "8000"}, "85:s1:m1:50:1024:8000"},
        {{"87", "r1", "f1", "1", "2", "3"}, "87:r1:f1:1:2:3"},
        {{"89", "r1", "1", "2", "3"}, "89:r1:1:2:3"},
        {{"90", "s1", "m1"}, "90:s1:m1"},
        {{"91", "s1", "m1"}, "91:s1:m1"},
        {{"92", "r1", "f1"}, "92:r1:f1"},
        {{"95", "r1", "7"}, "95:r1:7"},
        {{"96", "r1", "f1", "0"}, "96:r1:f1:0"},
        {{"97", "f1", "s1", "m1", "4"}, "97:f1:s1:m1:4"},
        {{"98", "s1", "m1", "0"}, "98:s1:m1:0"},
        {{"99", "r1", "f1", "0"}, "99:r1:f1:0"},
        {{"100", "r1", "w1", "0"}, "100:r1:w1:0"},
        {{"101", "r1", "f1", "0"}, "101:r1:f1:0"},
        {{"102", "r1", "f1", "1"}, "102:r1:f1:1"},
        {{"103", "r1", "0", "5", "f1", "f2"}, "103:r1:0:5:f1,f2"},
        {{"104", "r1", "s1", "0", "5", "6", "f1"}, "104:r1:s1:0:5:6:f1"},
        {{"105", "r1", "0", "5"}, "105:r1:0:5:"},
        {{"107", "0", "r1", "f1"}, "107:0:r1:f1"},
        {{"108", "f1"}, "108:f1"},
        {{"109", "f1"}, "109:f1"},
        {{"110", "f1"}, "110:f1"},
        {{"111", "s1", "m1"}, "111:s1:m1"},
        {{"112", "1", "f1", "bo@x", "a.pdf", "msg=l1", "sessions=s2,s1", "map=s1:m1", "flags=2", "size=9",
          "time=77"},
         "112:1:f1:bo@x:a.pdf:l1:s1,s2:s1=m1:2:9:77"},
        {{"113", "f1", "e1", "0", "s1:m1"}, "113:f1:e1:0:s1=m1"},
        {{"159", "r1", "f1", "0"}, "159:r1:f1:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        EXPECT_TRUE(fire("im-callback", c.words)) << error_;
        EXPECT_EQ(takeCallbacks(), std::vector<std::string>{c.callback});
    }
    // One row for each way of failing: a pair without its message, an unknown field, a word that
    // isn't a number and a word too few.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"73", "0", "s1"}, "expected SESSION:MSGID"},
        {{"112", "1", "f1", "bo@x", "a.pdf", "colour=red"}, "no file-action field \"colour\""},
        {{"85", "s1", "m1", "x", "1", "2"}, "not an unsigned 32-bit number: x"},
        {{"97", "f1", "s1", "m1"}, "expected \"im-callback 97 FILE SESSION MSGID RESULT\""},
    };
    for (const auto& [words, reason] : bad) {
        EXPECT_FALSE(fire("im-callback", words));
        EXPECT_NE(error_.find(reason), std::string::npos) << error_;
        // A refused line must not reach the callback object with the words it had read before the
        // bad one.
        EXPECT_TRUE(takeCallbacks().empty());
    }
}

TEST_F(SimMessengerTest, WebFileLinesKeepTheModelAndReportAnotherUsersDeletion)
{
    SimFileContentMgr& files = messenger().fileContentMgr();
    // The shares are pairs of session and message id, split by commas. A "set" line is silent,
    // which is checked below, while the deletion further down is not.
    EXPECT_TRUE(fire("im-file", {"set", "f1", "owner=ann@x", "name=plan.pdf", "size=42", "time=1000",
                                 "shares=s1:m1,g1:m9"}))
        << error_;
    ASSERT_NE(files.findFile("f1"), nullptr);
    EXPECT_EQ(std::string(files.findFile("f1")->data.name), "plan.pdf");
    // The message id belongs to the share, so the same file has a different message in each
    // session.
    EXPECT_EQ(files.findFile("f1")->messageIn("g1"), "m9");
    EXPECT_FALSE(fire("im-file", {"set", "f1", "colour=red"}));
    EXPECT_EQ(std::string(files.findFile("f1")->data.name), "plan.pdf");
    EXPECT_TRUE(takeCallbacks().empty());

    // Its local copy and its download state.
    IKeloFileInterface* file = files.GetFileByWebFileID("f1");
    // downloading starts as true although false is expected, so the check fails if the call leaves
    // it unwritten.
    bool downloading = true, downloaded = true, preview = true;
    // Changes the file while its interface is held. The next check reads the new path through that
    // same pointer, so the interface has to show the current model and not a copy made when it was
    // handed out.
    EXPECT_TRUE(fire("im-file", {"set", "f1", "local-path=/tmp/plan.pdf", "downloaded=1"})) << error_;
    EXPECT_EQ(std::string(file->GetFileLocalPath()), "/tmp/plan.pdf");
    ASSERT_TRUE(file->GetLocalFileState(downloading, downloaded, preview));
    EXPECT_TRUE(downloaded);
    EXPECT_FALSE(downloading);
    // Both flags change in one line, so the file goes from downloaded to downloading without
    // passing through a state that has both or neither.
    EXPECT_TRUE(fire("im-file", {"set", "f1", "downloaded=0", "downloading=1"})) << error_;
    ASSERT_TRUE(file->GetLocalFileState(downloading, downloaded, preview));
    EXPECT_FALSE(downloaded);
    EXPECT_TRUE(downloading);
    // This field takes no "yes", unlike some of the yes-or-no words elsewhere, such as the robot
    // field of a contact.
    EXPECT_FALSE(fire("im-file", {"set", "f1", "downloaded=yes"}));
    EXPECT_FALSE(file->IsDeletePending());
    EXPECT_TRUE(fire("im-file", {"set", "f1", "delete-pending=1"})) << error_;
    EXPECT_TRUE(file->IsDeletePending());
    // Files handed out by the manager have to be given back. It is done here, before the next line
    // deletes the file, and the pointer is not used again.
    files.ReleaseFile(file);

    EXPECT_TRUE(fire("im-file", {"delete", "f1", "bo@x", "time=5"})) << error_;
    // The callback describes the file as it was before it went: its name, its size 42 and both
    // shares, g1 with m9 and s1 with m1. So the record has to be filled before the file is
    // removed. The 5 is the time of the deletion, not the file's own 1000, and the message id is
    // made from the file id.
    EXPECT_EQ(takeCallbacks(), std::vector<std::string>{"112:1:f1:bo@x:plan.pdf:sim-del-f1:g1,s1:g1=m9,s1=m1:0:42:5"});
    EXPECT_EQ(files.findFile("f1"), nullptr);
    // The file is gone by now, so the same deletion has nothing to work on and fails.
    EXPECT_FALSE(fire("im-file", {"delete", "f1", "bo@x"}));

    EXPECT_TRUE(fire("im-file", {"query-sent", "1"}));
    EXPECT_TRUE(files.queryRequestSent);
    EXPECT_TRUE(fire("im-file", {"integration", "2", "Drive", "1"}));
    ASSERT_EQ(messenger().integrations.size(), 1u);
    EXPECT_EQ(messenger().integrations[0].nSaved, 1);
    // "rename" is not one of the words this line knows.
    EXPECT_FALSE(fire("im-file", {"rename", "f1"}));
}

TEST_F(SimMessengerTest, ImSetFileAddsAFileWithItsSharesAndRefusesBadFields)
{
    SimFileContentMgr& files = messenger().fileContentMgr();
    // A share may carry its own time after a slash: g1 was shared at 7000, while s1 has none and
    // takes the file's 5000. No image flag is given, so it has to come from type=4.
    EXPECT_TRUE(fire("im-set", {"file", "w1", "owner=ann@x", "name=pic.png", "type=4", "time=5000",
                                "sessions=g1/7000,s1"}))
        << error_;
    SimWebFile* file = files.findFile("w1");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->data.image);  // a picture kind
    IKeloShareActionList* shares = file->GetShareActionList();
    ASSERT_NE(shares, nullptr);
    ASSERT_EQ(shares->GetCount(), 2);
    const std::vector<IKeloShareAction*> records = shares->GetShareActions();
    // The count and the list are two separate answers of the interface, so they are checked
    // separately before the records are used.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(std::string(records[0]->GetSharee()), "g1");
    EXPECT_EQ(records[0]->GetShareTime(), 7000);
    EXPECT_EQ(std::string(records[0]->GetWebFileID()), "w1");
    EXPECT_EQ(records[1]->GetShareTime(), 5000);  // as old as the file
    // The line gives no message ids, but a share needs one to be found by its message, so one has
    // been made up for s1.
    EXPECT_EQ(file->messageIn("s1").empty(), false);

    // An empty value clears the shares, and the interface then answers null and not an empty list,
    // so a caller has to check for that. An explicit image=0 wins over what the type would say.
    // The name isn't in the line and stays.
    EXPECT_TRUE(fire("im-set", {"file", "w1", "sessions=", "image=0"})) << error_;
    EXPECT_EQ(file->GetShareActionList(), nullptr);
    EXPECT_FALSE(file->data.image);
    EXPECT_EQ(std::string(file->data.name), "pic.png");

    // None of these may leave a half-made w2 behind, even though the id is valid and the fault
    // comes later in the line. A line with an id and no field at all is refused as well.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"file", "w2", "colour=red"}, "no file field \"colour\""},
        {{"file", "w2", "sessions=g1/soon"}, "soon"},
        {{"file", "w2", "sessions=/5"}, "a share needs a session"},
        {{"file", "w2", "type=x"}, "x"},
        {{"file", "w2"}, "expected \"im-set file WEBID FIELD=VALUE...\""},
        {{"file", "-", "name=a"}, "expected \"im-set file WEBID FIELD=VALUE...\""},
    };
    for (const auto& [words, reason] : bad) {
        EXPECT_FALSE(fire("im-set", words));
        EXPECT_NE(error_.find(reason), std::string::npos) << error_;
        EXPECT_EQ(files.findFile("w2"), nullptr);
    }
}

TEST_F(SimMessengerTest, FileManagerAnswersFromItsModelAndCountsTheFilesHandedOut)
{
    SimFileContentMgr& files = messenger().fileContentMgr();
    // The conversation has to exist before files can be shared to it; sharing to an unknown one is
    // refused further down.
    messenger().session("s1");
    for (int i = 1; i <= 3; ++i) {
        // Makes f1, f2 and f3 with the times 1000, 2000 and 3000. All are Ann's and shared in s1,
        // and f2 is the one picture, so the time limit, the picture filter and the ownership rule
        // each have something to tell apart.
        SimWebFile& file = files.file("f" + std::to_string(i));
        file.data.time = i * 1000;
        file.data.image = i == 2;
        file.data.owner = "ann@x";
        file.data.shares = {{"s1", "m" + std::to_string(i)}};
    }
    std::vector<WebFileQueryItem_s> found;
    int32_t sent = 0;
    Rnx::CStringT<char> request;
    // Starting at 2500 leaves out f3 at 3000, so f2 and f1 remain. The limit of 10 is above the
    // number of files and plays no part.
    EXPECT_TRUE(files.QuerySessionFiles(found, sent, request, "s1", 2500, 10));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(std::string(found[0].strWebFileID), "f2");  // newest first, from the time stamp back
    EXPECT_EQ(sent, 0);
    // Emptied so that the size checked next is the result of the second query alone.
    found.clear();
    // Switches the answer to "a request was sent as well". The query still returns what the model
    // has, and now also sets sent to 1 and fills in a request id.
    files.queryRequestSent = true;
    EXPECT_TRUE(files.QueryAllImages(found, sent, request, 9000, 10));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(std::string(request).rfind("sim-file-", 0), 0u);

    IKeloFileInterface* f1 = files.GetFileByWebFileID("f1");
    IKeloFileInterface* m2 = files.GetFileByMessage("s1", "m2");
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(files.GetFileByWebFileID("nope"), nullptr);
    // Two files are out. The look-up that found nothing handed out no file and must not be
    // counted.
    EXPECT_EQ(files.outstanding(), 2);
    files.ReleaseFile(f1);
    files.ReleaseFile(m2);
    // Releasing null is accepted and must not lower the count, which would otherwise end at -1.
    files.ReleaseFile(nullptr);
    EXPECT_EQ(files.outstanding(), 0);

    Rnx::CStringT<char> id;
    // f1 is already in s1. Sharing it there again succeeds but adds no second entry: after the
    // share to s2 below, the file has two shares and not three.
    EXPECT_TRUE(files.ShareFile("f1", "s1", id));
    EXPECT_FALSE(files.ShareFile("f1", "unknown", id));
    EXPECT_FALSE(files.ShareFile("nope", "s1", id));
    messenger().session("s2");
    EXPECT_TRUE(files.ShareFile("f1", "s2", id));
    EXPECT_EQ(files.findFile("f1")->data.shares.size(), 2u);
    // Ann's file, shared where I administer nothing: I may neither take it
    // out of a conversation nor delete it.
    EXPECT_FALSE(files.UnshareFile("f1", {"s1", "s2"}, id));
    EXPECT_FALSE(files.DeleteFile("f1", id));
    // A refused call must leave both shares in place, not drop one and then fail on the next.
    EXPECT_EQ(files.findFile("f1")->data.shares.size(), 2u);
    // Her file in a group I administer may leave that group, not others.
    messenger().group("g@conf").data.admins.insert(messenger().myself().jid);
    // Administering the group isn't enough for sharing into it; it needs a conversation too.
    messenger().session("g@conf");
    EXPECT_TRUE(files.ShareFile("f3", "g@conf", id));
    // f3 is also in s1, where the user has no rights. One session that isn't allowed refuses the
    // whole call, so g@conf keeps its share until the next line asks for it alone.
    EXPECT_FALSE(files.UnshareFile("f3", {"g@conf", "s1"}, id));
    EXPECT_TRUE(files.UnshareFile("f3", {"g@conf"}, id));
    EXPECT_EQ(files.findFile("f3")->data.shares.size(), 1u);
    // My own file: both.
    files.findFile("f1")->data.owner = messenger().myself().jid;
    // The owner may take the file out of both at once. The file itself stays, now without shares,
    // so it can still be renamed and deleted.
    EXPECT_TRUE(files.UnshareFile("f1", {"s1", "s2"}, id));
    EXPECT_TRUE(files.findFile("f1")->data.shares.empty());
    EXPECT_TRUE(files.RenameFile("f1", "new.txt", id));
    EXPECT_EQ(std::string(files.findFile("f1")->data.name), "new.txt");
    EXPECT_TRUE(files.DeleteFile("f1", id));
    // Three files were made and one was deleted.
    EXPECT_EQ(files.fileCount(), 2u);
    EXPECT_FALSE(files.DownloadFile("f1", "/tmp/x", id));
}

TEST_F(SimMessengerTest, GroupSlotsFireWithTheirRecords)
{
    // Fields that are left out keep their place: slot 39 with a group, a name and a result gives
    // "39:3:::g@c:New::0::::0:0:0", where the two gaps after the 3 are the actor's id and name. In
    // slot 38 the member "-:-" has neither id nor name and is recorded as "/". The result defaults
    // to 0 there.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"38", "group=g@c", "actor=a@x", "actor-name=Ann Lee", "members=b@x:Bo,-:-", "not-allowed=d@x:Dee",
          "request=r1", "time=5000", "max=200"},
         "38:0:a@x:Ann Lee:g@c::b@x/Bo,/:5000:d@x/Dee:r1::0:0:200"},
        {{"39", "group=g@c", "name=New", "result=3"}, "39:3:::g@c:New::0::::0:0:0"},
        {{"40", "0", "a@x", "g@c", "8", "1000"}, "40:0:a@x:g@c:8:1000"},
        {{"41", "2", "group=g@c", "name=N", "name-changed=1", "flag=16", "request=r"}, "41:2::g@c::N:r:16:1"},
        {{"42", "0", "a@x", "g@c", "1"}, "42:0:a@x:g@c"},
        {{"45", "g@c", "Team", "7"}, "45:g@c:Team:7"},
        {{"46", "0", "a@x", "g@c", "1"}, "46:0:a@x:g@c"},
        {{"48", "g@c"}, "48:g@c"},
        {{"52", "-"}, "52"},
        {{"164", "0", "10", "50"}, "164:0:10:50"},
        {{"165", "g@c", "4"}, "165:g@c:4"},
        {{"174", "g@c"}, "174:g@c"},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(words.front());
        ASSERT_TRUE(fire("im-callback", words)) << error_;
        EXPECT_EQ(takeCallbacks(), std::vector<std::string>{expected});
    }
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"38", "colour=red"}, {"38", "time=soon"}, {"41", "x", "group=g"}, {"41", "0", "name-changed=2"},
             {"40", "0", "a@x", "g@c", "8"}, {"165", "g@c", "x"}}) {
        // The bad rows cover an unknown field, a time that isn't a number, a result that isn't a
        // number, a flag outside 0 and 1, and a missing last word.
        EXPECT_FALSE(fire("im-callback", bad)) << bad.front();
        EXPECT_FALSE(error_.empty());
    }
    EXPECT_TRUE(takeCallbacks().empty());
}

TEST_F(SimMessengerTest, GroupRequestsAreAnsweredOnALaterPass)
{
    SimMessenger& m = messenger();
    // The contact is made directly in the model, without a line, so that no callbacks have to be
    // dropped first.
    m.contact("a@x").screenName = "Ann";
    GroupCreateInfo_s info;
    info.memberJids = {"a@x"};
    info.strName = "Team";
    info.nType = 8;
    Rnx::CStringT<char> request, groupId;
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int32_t error = -1;
    ASSERT_TRUE(m.MakeGroup(info, request, groupId, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(request, "sim-grp-1");
    // The request id is there at once, but the group id stays empty, because the group's own id is
    // first reported by the callback on a later pass.
    EXPECT_TRUE(groupId.empty());
    EXPECT_TRUE(takeCallbacks().empty());
    // Runs the posted answers. Before this the callback list has to be empty, since a caller must
    // have its request id in hand before the answer to that request arrives.
    ns::RunLoop::main().runUntilIdle();
    const auto created = takeCallbacks();
    ASSERT_EQ(created.size(), 1u);
    // Checks how the text begins, not all of it, as the record goes on with fields such as the
    // time that this test does not fix.
    EXPECT_EQ(created.front().rfind("38:0:demo.user@xmpp.corvane.example:Demo User:sim-channel-1@conference", 0), 0u);
    ASSERT_EQ(m.groupCount(), 1u);
    EXPECT_EQ(m.GetGroupAt(0)->GetGroupName(), "Team");
    // Ann and the user, who is a member without being named in the list.
    EXPECT_EQ(m.GetGroupAt(0)->GetBuddyCount(), 2u);
    // The name is taken now.
    EXPECT_FALSE(m.MakeGroup(info, request, groupId, error));
    // Error 1 comes back directly from the call, so a taken name is found at once and no callback
    // is needed to learn of it.
    EXPECT_EQ(error, 1);

    const Rnx::CStringT<char> id = "sim-channel-1@conference.xmpp.corvane.example";
    // From here five accepted requests are made without running the loop in between, to check that
    // their answers come in the same order later.
    ASSERT_TRUE(m.AddBuddiesToGroup(id, {"b@x"}, request));
    ASSERT_TRUE(m.AssignGroupAdmins(id, {"b@x"}));
    GroupOption_s option;
    option.strName = "Crew";
    ASSERT_TRUE(m.ModifyGroupProperty(id, option, request));
    ASSERT_TRUE(m.RemoveBuddiesFromGroup(id, {"a@x"}));
    ASSERT_TRUE(m.DeleteGroup(id));
    // Refused although no pass has run since the deletion was accepted, so the first request
    // already counts. The unknown group on the next line is refused directly too, and neither of
    // the two may cause a callback.
    EXPECT_FALSE(m.DeleteGroup(id));
    EXPECT_FALSE(m.AddBuddiesToGroup("unknown@c", {"b@x"}, request));
    ns::RunLoop::main().runUntilIdle();
    std::vector<std::string> slots;
    // Keeps the slot number in front of the first colon, since the order of the answers is what
    // matters here.
    for (const std::string& call : takeCallbacks())
        slots.push_back(call.substr(0, call.find(':')));
    // One answer for each accepted request, in the order asked: add 43, administrators 47, change
    // 41, remove 44, delete 42. The deletion is reported through the slot for leaving a group, not
    // the ones for a deleted or disbanded group.
    EXPECT_EQ(slots, (std::vector<std::string>{"43", "47", "41", "44", "42"}));
    // The group can still be read at index 0 after the deletion, with the name from the change
    // before it.
    EXPECT_EQ(m.GetGroupAt(0)->GetGroupName(), "Crew");
}

TEST_F(SimMessengerTest, APublicSearchLoadsPagesOfTheMatchingChannels)
{
    simcore::SimPublicRoomSearch& search = messenger().publicRoomSearch();
    // Three of the four names contain "road" in different cases and "Lunch" does not, so with a
    // page size of 2 the matches need a second page.
    for (const char* name : {"Roadmap", "Lunch", "Road trips", "ROADS"}) {
        PublicRoom_s room;
        room.strName = name;
        search.catalogue.push_back(room);
    }
    // The first page holds Roadmap and Road trips: the catalogue's order, with Lunch skipped and
    // not counted towards the page.
    ASSERT_TRUE(search.Search("road", 2));
    EXPECT_EQ(search.GetSearchKey(), "road");
    ASSERT_EQ(search.GetResultCount(), 2u);
    EXPECT_EQ(search.GetResultAt(1)->strName, "Road trips");
    EXPECT_EQ(search.GetResultAt(2), nullptr);
    // The next page is added to the one already loaded, so the count grows from 2 to 3 and earlier
    // indexes still hold.
    ASSERT_TRUE(search.GetNextPage());
    ASSERT_EQ(search.GetResultCount(), 3u);
    EXPECT_EQ(search.GetResultAt(2)->strName, "ROADS");
    // A new search drops the loaded pages; otherwise the count would be 4 and not 1.
    ASSERT_TRUE(search.Search("lunch", 2));
    EXPECT_EQ(search.GetResultCount(), 1u);
}

TEST_F(SimMessengerTest, PublicChannelLinesListChannelsInOrderAndChangeThemInPlace)
{
    // A reference, so the checks below see each line's effect without fetching the list again.
    const std::vector<PublicRoom_s>& catalogue = messenger().publicRoomSearch().catalogue;
    ASSERT_TRUE(fire("im-set", {"public-room", "a@conf", "name=Alpha", "owner=Ann", "members=3", "flag=16"}));
    ASSERT_TRUE(fire("im-set", {"public-room", "b@conf", "name=Beta"}));
    // The id is known, so this changes the first entry: the size stays 2, Alpha keeps its place,
    // and its name, owner and flag are untouched while the members go from 3 to 4.
    ASSERT_TRUE(fire("im-set", {"public-room", "a@conf", "members=4"}));
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].strJid, "a@conf");
    EXPECT_EQ(catalogue[0].strName, "Alpha");
    EXPECT_EQ(catalogue[0].strOwnerName, "Ann");
    EXPECT_EQ(catalogue[0].nMemberCount, 4);
    EXPECT_EQ(catalogue[0].nFlag, 16);
    EXPECT_EQ(catalogue[1].strName, "Beta");
    // A bad line names what is wrong and changes nothing.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"public-room"}, "a public channel needs an id"},
        {{"public-room", "-", "name=X"}, "a public channel needs an id"},
        {{"public-room", "a@conf", "members=many"}, "not a signed 64-bit number: many"},
        {{"public-room", "c@conf", "colour=red"}, "unknown public channel field \"colour\" (name, owner, members, flag)"},
        {{"public-room", "a@conf", "name"}, "expected FIELD=VALUE, not \"name\""},
    };
    for (const auto& [words, error] : bad) {
        EXPECT_FALSE(fire("im-set", words));
        // The whole reason is compared here, unlike in the tests that look for a part of it, so a
        // change of wording has to be made in both places.
        EXPECT_EQ(error_, error);
    }
    // Neither has c@conf been added by its line with an unknown field, nor has a@conf lost its 4
    // members.
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].nMemberCount, 4);
}

} // namespace

namespace {

TEST_F(SimMessengerTest, SearchPreviewAndCardSlotsReadTheirWordsAsTheCoreCallsThem)
{
    // The words after "im-callback" and the single record they must lead to.
    struct Row {
        std::vector<std::string> line;
        std::string call;
    };
    // In the search rows the order of the words carries the structure. "hit=" starts a new hit and
    // the fields after it belong to that hit; "file=", "match=" and "url=" work the same way. So
    // in slot 169 the key k belongs to w1, while w2, started last, has no key and no match.
    const Row rows[] = {
        {{"118", "r1", "s1", "m2", "m1"}, "118:r1:s1:m1,m2"},
        {{"166", "r1", "3", "prefix=<", "suffix=>", "search-time=9", "last-time=8", "more=1", "scope=1", "hit=m1",
          "session=s1", "sender=ann", "name=Ann", "time=1999", "key=k", "content=a b", "pos=0-1,-1-2", "cut=3"},
         "166:r1:3|<:>:9:8:1:1|m1:s1:ann:Ann:1999:k:a b:0-1,-1-2:3"},
        {{"167", "r1", "hit=m1"}, "167:r1|0:0:0:0|m1::::0::::0"},
        {{"168", "r1", "m1", "-"}, "168:r1:m1,"},
        {{"169", "r1", "0", "file=w1", "key=k", "match=1", "content=x.key", "pos=0-1", "file=w2"},
         "169:r1:0|w1:k:1:x.key:0-1|w2:"},
        {{"170", "r1"}, "170:r1"},
        {{"171", "s1", "m1", "url=https://a", "title=A", "desc=D", "image=https://i", "url=https://b"},
         "171:s1:m1|https://a::A:D:https://i:::|https://b:::::::"},
        {{"172", "0", "r1"}, "172:0:r1"},
        {{"173", "-2", "r1"}, "173:-2:r1"},
        {{"175", "0", "s1", "m1"}, "175:0:s1:m1"},
        {{"178", "1", "s1", "m1", "e1", "A=a", "-=b"}, "178:1:s1:m1:e1|A:a|b"},
        {{"179", "0", "s1", "m1"}, "179:0:s1:m1"},
        {{"180", "1", "s1", "m1"}, "180:1:s1:m1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line[0]);
        ASSERT_TRUE(fire("im-callback", row.line)) << error_;
        EXPECT_EQ(takeCallbacks(), std::vector<std::string>{row.call});
    }
    // Most of these have a field before the word that starts its record, such as a session before
    // a hit, so there is nothing for it to belong to. The reason names the word that is needed
    // first.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"166", "r1", "0", "session=s1"}, "start one with hit=MSGID"},
        {{"166", "r1", "0", "hit=m1", "pos=3"}, "a position is START-END"},
        {{"169", "r1", "0", "file=w1", "content=x"}, "start one with match=KIND"},
        {{"171", "s1", "m1", "title=A"}, "start one with url=ADDRESS"},
        {{"171", "s1", "m1", "url=a", "colour=red"}, "no field \"colour\""},
        {{"172", "0"}, "expected \"im-callback 172 RESULT REQUEST\""},
    };
    for (const auto& [line, reason] : bad) {
        EXPECT_FALSE(fire("im-callback", line));
        EXPECT_NE(error_.find(reason), std::string::npos) << error_;
    }
    // The loop doesn't take callbacks, so this one check covers all of the bad rows together.
    EXPECT_TRUE(takeCallbacks().empty());
}

TEST_F(SimMessengerTest, SearchManagerKeepsRecentTermsOldestFirstAndCrawlerItsCache)
{
    simcore::SimSearchMgr& search = messenger().searchMgr();
    // "again" has the same kind and term as the first but a later time, to show that repeating a
    // search renews its entry and doesn't add another.
    ns_kelo_messager::RecentSearchItem_s a{1, "deck", 10}, b{2, "notes", 20}, again{1, "deck", 30};
    EXPECT_TRUE(search.AddRecentSearch(a));
    EXPECT_TRUE(search.AddRecentSearch(b));
    EXPECT_TRUE(search.AddRecentSearch(again));
    std::vector<ns_kelo_messager::RecentSearchItem_s> terms;
    EXPECT_TRUE(search.GetAllRecentSearch(terms));
    ASSERT_EQ(terms.size(), 2u);
    // deck went in at 10, notes at 20 and deck again at 30. The old deck entry is gone and the new
    // one is at the end, which leaves notes first.
    EXPECT_EQ(std::string(terms[0].key), "notes");
    EXPECT_EQ(terms[1].time, 30);
    // The term is stored, but with time 30 and not 10, so the old record no longer matches.
    // Removing takes the time into account as well as the term.
    EXPECT_FALSE(search.RemoveRecentSearch(a));
    EXPECT_TRUE(search.RemoveRecentSearch(again));
    Rnx::CStringT<char> id;
    EXPECT_TRUE(search.SearchLocalMessages({}, id));
    // The id given to the caller and the one the manager keeps have to be the same, so that a test
    // can answer a search it didn't start itself.
    EXPECT_EQ(std::string(id), search.lastRequestId());

    simcore::SimLinkCrawler& crawler = messenger().linkCrawler();
    ASSERT_TRUE(fire("im-link", {"set", "https://A.example/x/", "title=T", "desc=-"}));
    EXPECT_FALSE(fire("im-link", {"set", "https://a.example", "colour=red"}));
    ns_im_crawler::LinkMetaInfo_s info;
    // The stored address has a capital A and a closing slash. The exact look-up needs the same
    // text and fails; the fuzzy one overlooks both differences and finds the entry.
    EXPECT_FALSE(crawler.GetLinkMetaInfo("https://a.example/x", info));
    EXPECT_TRUE(crawler.FuzzyGetLinkMetaInfo("https://a.example/x", info));
    EXPECT_EQ(std::string(info.title), "T");
    // Removal is given the address just as it was set, which leaves the cache empty. This also
    // shows that the refused line above added nothing.
    ASSERT_TRUE(fire("im-link", {"remove", "https://A.example/x/"}));
    EXPECT_EQ(crawler.previewCount(), 0u);
}

TEST_F(SimMessengerTest, AnAddressWithWebContentIsWrittenWhereItsDownloadGoes)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sim-web-content";
    // Accepts a folder that is already there, so one left from an earlier run does no harm.
    std::filesystem::create_directories(folder);
    const std::string served = (folder / "served.png").string();
    // The stream is a temporary, so it is closed and its bytes are on disk at the end of this
    // statement, before the next line names the file as content.
    std::ofstream(served, std::ios::binary) << "PNG bytes";
    ASSERT_TRUE(fire("im-set", {"web-content", "https://img.example/a.png", served})) << error_;

    Rnx::CStringT<char> request;
    const std::string place = (folder / "a.img").string();
    ASSERT_TRUE(messenger().DownloadFileByUrl("https://img.example/a.png", place.c_str(), 0, request, 0, 0));
    // The id handed to the caller is also kept by the messenger, so a later line can refer to the
    // download.
    EXPECT_EQ(messenger().lastUrlDownloadRequest, std::string(request));
    std::ifstream written(place, std::ios::binary);
    // Reads byte by byte without skipping spaces, so the comparison covers the content exactly,
    // including the space in it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "PNG bytes");
    // Another address serves nothing; "-" takes the content away.
    const std::string other = (folder / "b.img").string();
    // The request is accepted although the address has no content. Success here says that the
    // download was started, not that a file was written, and the missing file is checked next.
    ASSERT_TRUE(messenger().DownloadFileByUrl("https://img.example/b.png", other.c_str(), 0, request, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(other));
    ASSERT_TRUE(fire("im-set", {"web-content", "https://img.example/a.png", "-"}));
    // Also shows that the download of the second address did not leave an entry of its own.
    EXPECT_TRUE(messenger().webContents.empty());

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"web-content", "https://img.example/a.png"},
          std::vector<std::string>{"web-content", "https://img.example/a.png", (folder / "none").string()}}) {
        // One line lacks the path and the other names a file that doesn't exist, so content is
        // checked when the line is fired and not at the first download.
        EXPECT_FALSE(fire("im-set", bad));
        EXPECT_FALSE(error_.empty());
    }
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

TEST_F(SimMessengerTest, StickerLinesSetTheListTheManagerAnswersWith)
{
    // Sets the folder that relative paths in lines start from. "up/a.png" becomes a path below it,
    // while "/abs/b.gif" is already absolute and stays.
    core_.setFileFolder("/scenarios/here");
    ASSERT_TRUE(fire("im-sticker", {"add", "0", "f1", "-"})) << error_;
    ASSERT_TRUE(fire("im-sticker", {"add", "1", "-", "up/a.png"})) << error_;
    // The third word is an id and not a path, so "f/../3" has to come back letter for letter, with
    // nothing shortened.
    ASSERT_TRUE(fire("im-sticker", {"add", "-3", "f/../3", "/abs/b.gif"})) << error_;
    std::vector<kStickerInfo> list;
    // The 1 is a success flag and not a count: it is 1 here with three stickers and again at the
    // end with none.
    ASSERT_EQ(messenger().stickerMgr().GetAllStickers(list), 1);
    ASSERT_EQ(list.size(), 3u);
    // The expected rows in the order of adding. "-" stands for an empty text in either the file id
    // or the path.
    const struct {
        int32_t status;
        const char* fileId;
        const char* uploading;
    } expected[] = {{0, "f1", ""}, {1, "", "/scenarios/here/up/a.png"}, {-3, "f/../3", "/abs/b.gif"}};
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]._status, expected[i].status);
        EXPECT_EQ(std::string(list[i]._file_id), expected[i].fileId);
        EXPECT_EQ(std::string(list[i]._uploading_path), expected[i].uploading);
    }
    // These cover a status that isn't a number, a missing path, an unknown word, and "clear" with
    // a word too many, which must not clear anything.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"add", "x", "f", "-"}, std::vector<std::string>{"add", "0", "f"},
          std::vector<std::string>{"remove", "f1"}, std::vector<std::string>{"clear", "f1"}}) {
        EXPECT_FALSE(fire("im-sticker", bad));
        EXPECT_FALSE(error_.empty());
    }
    EXPECT_EQ(messenger().stickerMgr().stickers.size(), 3u) << "a bad line changes nothing";
    ASSERT_TRUE(fire("im-sticker", {"clear"}));
    EXPECT_EQ(messenger().stickerMgr().GetAllStickers(list), 1);
    // The list still held the three stickers from the first call, so the manager has to replace
    // what it is given and not add to it.
    EXPECT_TRUE(list.empty());
}

} // namespace
