// The simulated messenger's rich-content slots: animated images (239 to
// 246), code snippets (194, 251), the emoji data set (209) and the bots of
// a conversation with the last used command (247 to 249), and the
// "im-content" line that sets their model:
//
//   im-content giphy ID FIELD=VALUE...   what slot 243 answers of an image:
//                                        url, big-url, web-url, path,
//                                        big-path (beside the scenario when
//                                        relative), size, big-size and tags
//                                        (separated by ":")
//   im-content hot-giphies [ID...]       the trending images slot 246 keeps
//   im-content emoji TEXT                the emoji data set ("-": none)
//   im-content bots SESSION [JID...]     the conversation's bots (contacts,
//                                        made when new)
//   im-content commands JID [COMMAND:DESCRIPTION...]
//                                        a bot's commands (split at the
//                                        first ":"; "-" is empty)
//   im-content last-command JID COMMAND DESCRIPTION | im-content last-command -
//                                        the last used command, or none
//   im-content request-ids 0|1           requests the core takes get ids
#include "simcore/SimMessenger.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessengerCallbackSlots.h"

#include "core/MessageInputRecords.h"

namespace simcore {

namespace {

using ContentWords = std::vector<std::string>;

// The conversion to std::string is spelled out so that the recorder gets a plain value holding its
// own text instead of the core's string type.
ns::Value contentText(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

// Spells a query out as a dictionary under the record's own field names. SearchGiphy and
// GetHotGiphyInfo share it, so both slots record a query in the same shape.
ns::Value contentQuery(const ns_kelo_messager::GiphyQueryParam_s& q)
{
    // The braces around q.nCount widen it to 64 bits and refuse to compile if the field ever gets
    // a type that int64_t cannot hold in full.
    return ns::Dict{{"strSearchText", contentText(q.strSearchText)},
                    {"strSessionID", contentText(q.strSessionID)},
                    {"nCount", int64_t{q.nCount}},
                    {"strReserved", contentText(q.strReserved)}};
}

ns::Value contentRobotCommand(const ns_kelo_messager::RobotCommandInfo_s& c)
{
    return ns::Dict{{"strJid", contentText(c.strJid)},
                    {"strCommand", contentText(c.strCommand)},
                    {"strDescription", contentText(c.strDescription)}};
}

// Reads a count through the signed 64-bit reader and then refuses negatives, so the largest
// accepted value is INT64_MAX and not UINT64_MAX. The reader's own error is replaced by one that
// names the field. On failure out keeps its old value.
bool contentUnsigned(const std::string& key, const std::string& value, uint64_t& out, std::string& error)
{
    int64_t read = 0;
    if (!imwords::readInt64(value, read, error) || read < 0) {
        error = key + " takes a number from 0, not \"" + value + "\"";
        return false;
    }
    out = uint64_t(read);
    return true;
}

// Splits a word at its colons and keeps empty parts: "a:b" gives a and b, "a::b" gives a, an empty
// part and b, and "a:" gives a and an empty part. An empty word or "-" gives an empty list, not a
// list with one empty part.
std::vector<Rnx::CStringT<char>> contentColonList(const std::string& word)
{
    std::vector<Rnx::CStringT<char>> parts;
    const std::string text = imwords::textWord(word);
    size_t start = 0;
    // The text does not change inside the loop, so this condition only keeps empty text out; the
    // break after the last part ends it. After a trailing colon start equals the length, which
    // substr still accepts and answers with an empty part.
    while (!text.empty()) {
        const size_t colon = text.find(':', start);
        parts.emplace_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return parts;
}

// A relative path= or big-path= names a file beside the scenario.
bool setGiphyLine(SimMessenger& m, const ContentWords& w, const std::string& folder, std::string& error)
{
    // w[0] is the family word, so the id is the second word and the fields start at index 2. An
    // absent word and "-" both end as an empty id and are refused below.
    const std::string id = w.size() > 1 ? imwords::textWord(w[1]) : std::string();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (id.empty()) {
        error = "an animated image needs an id";
        return false;
    }
    if (!imwords::readPairs(w, 2, pairs, error))
        return false;
    // Work goes on in a copy of the stored image. Fields the line does not name keep their values,
    // and a bad field later in the line leaves the stored image as it was.
    ns_kelo_messager::GiphyInfo_s info = m.giphies.count(id) ? m.giphies[id] : ns_kelo_messager::GiphyInfo_s{};
    info.strID = id;
    for (const auto& [key, value] : pairs) {
        // The dash becomes empty text before the folder is considered, so "path=-" clears the path
        // instead of naming the folder. With the folder "/s", "path=a.gif" becomes "/s/a.gif",
        // while "path=/a.gif" stays as it is.
        std::string text = imwords::textWord(value);
        if ((key == "path" || key == "big-path") && !text.empty() && text[0] != '/' && !folder.empty())
            text = folder + "/" + text;
        if (key == "url")
            info.strUrl = text;
        else if (key == "big-url")
            info.strBigUrl = text;
        else if (key == "web-url")
            info.strWebUrl = text;
        else if (key == "path")
            info.strLocalPath = text;
        else if (key == "big-path")
            info.strBigLocalPath = text;
        else if (key == "tags")
            info.tags = contentColonList(value);
        else if (key == "size" || key == "big-size") {
            // The raw value is read here, not text, so "size=-" is refused as no number. The
            // conditional picks the field itself, and the reader writes straight into the copy.
            if (!contentUnsigned(key, value, key == "size" ? info.nPcSize : info.nBigPcSize, error))
                return false;
        } else {
            error = "no animated-image field \"" + key + "\" (url, big-url, web-url, path, big-path, size, "
                    "big-size, tags)";
            return false;
        }
    }
    // Stored after the whole line has been read. When a field is named twice, the later value has
    // overwritten the earlier one in the copy.
    m.giphies[id] = std::move(info);
    return true;
}

// Replaces the bot's whole command list; a line with a JID and no commands empties it. The contact
// is looked up or made after the last command has been read, so a bad line changes nothing.
bool setCommandsLine(SimMessenger& m, const ContentWords& w, std::string& error)
{
    const std::string jid = w.size() > 1 ? imwords::textWord(w[1]) : std::string();
    if (jid.empty()) {
        error = "a bot's commands need its JID";
        return false;
    }
    std::vector<ns_kelo_messager::RobotCommand_s> commands;
    for (size_t i = 2; i < w.size(); ++i) {
        // The raw word is split first and the dash rule is applied to the halves afterwards.
        // "/go:a:b" gives the command "/go" with the description "a:b", and "/go:-" gives "/go"
        // with an empty description.
        const size_t colon = w[i].find(':');
        if (colon == std::string::npos) {
            error = "a command is COMMAND:DESCRIPTION, not \"" + w[i] + "\"";
            return false;
        }
        ns_kelo_messager::RobotCommand_s command;
        command.strCommand = imwords::textWord(w[i].substr(0, colon));
        command.strDescription = imwords::textWord(w[i].substr(colon + 1));
        commands.push_back(std::move(command));
    }
    m.contact(jid).robotCommands = std::move(commands);
    return true;
}

// Both forms are told apart by the word count, family word included: two words with "-" clear the
// record, four words set it. Once cleared, GetLastUsedRobotCommand answers 0.
bool setLastCommandLine(SimMessenger& m, const ContentWords& w, std::string& error)
{
    if (w.size() == 2 && w[1] == "-") {
        m.lastUsedRobotCommand.reset();
        return true;
    }
    if (w.size() != 4) {
        error = "expected \"im-content last-command JID COMMAND DESCRIPTION\" or \"im-content last-command -\"";
        return false;
    }
    // The three words are taken as they come, so "-" in any place gives an empty field and is not
    // refused.
    ns_kelo_messager::RobotCommandInfo_s info;
    info.strJid = imwords::textWord(w[1]);
    info.strCommand = imwords::textWord(w[2]);
    info.strDescription = imwords::textWord(w[3]);
    m.lastUsedRobotCommand = std::move(info);
    return true;
}

// Picks the handler by the first word, which is the family, since the event name itself is not
// among the words. A known family with the wrong number of words falls through to the usage error
// at the end.
bool imContent(SimCore& core, const ContentWords& w, std::string& error)
{
    SimMessenger& m = core.messenger();
    const std::string family = w.empty() ? std::string() : w[0];
    if (family == "giphy")
        return setGiphyLine(m, w, core.fileFolder(), error);
    if (family == "commands")
        return setCommandsLine(m, w, error);
    if (family == "last-command")
        return setLastCommandLine(m, w, error);
    // Replaces the list rather than adding to it, and a line without ids leaves it empty. The ids
    // need not belong to images set by a giphy line.
    if (family == "hot-giphies") {
        m.cachedHotGiphies.clear();
        for (size_t i = 1; i < w.size(); ++i)
            m.cachedHotGiphies.push_back(imwords::textWord(w[i]));
        return true;
    }
    if (family == "emoji" && w.size() == 2) {
        m.emojiJson = imwords::textWord(w[1]);
        return true;
    }
    // The JIDs are checked in one pass and the contacts made in a second, so an empty JID late in
    // the line does not leave half of the bots behind as contacts.
    if (family == "bots" && w.size() >= 2 && !imwords::textWord(w[1]).empty()) {
        std::vector<std::string> jids;
        for (size_t i = 2; i < w.size(); ++i) {
            jids.push_back(imwords::textWord(w[i]));
            if (jids.back().empty()) {
                error = "a bot needs a JID";
                return false;
            }
        }
        for (const std::string& jid : jids)
            m.contact(jid);
        // The list is moved from here, so this has to follow the loop that makes the contacts.
        // Without JIDs an empty list is stored, which replaces earlier bots of the conversation.
        m.robotsBySession[imwords::textWord(w[1])] = std::move(jids);
        return true;
    }
    if (family == "request-ids" && w.size() == 2 && (w[1] == "0" || w[1] == "1")) {
        m.requestIds = w[1] == "1";
        return true;
    }
    // The lambda is called before the text is joined. It puts the usage lines in quotes with
    // commas between them, so the error and the help text come from the same list.
    error = "expected one of: " + [] {
        std::string all;
        for (const std::string& line : SimMessenger::contentEventUsage())
            all += (all.empty() ? "\"" : ", \"") + line + "\"";
        return all;
    }();
    return false;
}

} // namespace

// Serves both the error of imContent and the help text of messengerEventUsage; a new family needs
// a line here as well as a branch in imContent.
std::vector<std::string> SimMessenger::contentEventUsage()
{
    return {"im-content giphy ID FIELD=VALUE... (url, big-url, web-url, path, big-path, size, big-size, tags)",
            "im-content hot-giphies [ID...]",
            "im-content emoji TEXT",
            "im-content bots SESSION [JID...]",
            "im-content commands JID [COMMAND:DESCRIPTION...]",
            "im-content last-command JID COMMAND DESCRIPTION | -",
            "im-content request-ids 0|1"};
}

void installContentEvents(SimCore& core)
{
    core.addEvent("im-content", &imContent);
}

// Common end of the calls that start a request. The id is written only when the code is 1 and ids
// are switched on; otherwise the caller's string keeps what it held. The counter runs across both
// kinds: after "sim-giphy-4" a snippet request gets "sim-snippet-5".
int32_t SimMessenger::answerRequest(int slot, const char* kind, Rnx::CStringT<char>& requestId)
{
    const int32_t code = int32_t(core_.answerFor(kInterface, 0, slot, ns::Value(1)).toInt64());
    if (code == 1 && requestIds)
        requestId = std::string("sim-") + kind + "-" + std::to_string(++contentRequests_);
    return code;
}

// The call is recorded before it is answered, so a request that gets another code than 1 still
// shows up in the record.
int32_t SimMessenger::DownloadFileForEditCodeSnippet(const Rnx::CStringT<char>& webFileId,
                                                     const Rnx::CStringT<char>& localPath,
                                                     Rnx::CStringT<char>& requestId, int64_t fileSize)
{
    record(194, "DownloadFileForEditCodeSnippet", {contentText(webFileId), contentText(localPath), fileSize});
    return answerRequest(194, "snippet", requestId);
}

// Returns a reference to the member and not a copy, so what a caller holds is replaced when a
// later emoji line sets new text.
const Rnx::CStringT<char>& SimMessenger::GetEmojiOneJsonString()
{
    record(209, "GetEmojiOneJsonString");
    return emojiJson;
}

int32_t SimMessenger::SearchGiphy(const ns_kelo_messager::GiphyQueryParam_s& query, Rnx::CStringT<char>& requestId)
{
    record(239, "SearchGiphy", {contentQuery(query)});
    return answerRequest(239, "giphy", requestId);
}

int32_t SimMessenger::GetHotGiphyInfo(const ns_kelo_messager::GiphyQueryParam_s& query,
                                      Rnx::CStringT<char>& requestId)
{
    record(240, "GetHotGiphyInfo", {contentQuery(query)});
    return answerRequest(240, "giphy", requestId);
}

// Takes no request id, so it asks for its code directly and leaves the request counter alone.
int32_t SimMessenger::CancelGiphyDownload(const Rnx::CStringT<char>& giphyId)
{
    record(241, "CancelGiphyDownload", {contentText(giphyId)});
    return int32_t(core_.answerFor(kInterface, 0, 241, ns::Value(1)).toInt64());
}

// Records and answers the request but leaves the stored images alone. Whatever GetGiphyInfo and
// CheckGiphyFileExist say of the image afterwards does not follow from this call.
int32_t SimMessenger::DownloadGiphy(const ns_kelo_messager::GiphyDownloadParam_s& r, Rnx::CStringT<char>& requestId)
{
    record(242, "DownloadGiphy",
           {ns::Dict{{"strGiphyID", contentText(r.strGiphyID)},
                     {"strReserved", contentText(r.strReserved)},
                     {"strSessionID", contentText(r.strSessionID)},
                     {"strUrl", contentText(r.strUrl)},
                     {"nIsBigPic", int64_t{r.nIsBigPic}}}});
    return answerRequest(242, "giphy", requestId);
}

// Answers from the stored images and asks for no scripted code, so the result is 1 exactly when
// the id is known. For an unknown id the caller's record is not touched.
int32_t SimMessenger::GetGiphyInfo(const Rnx::CStringT<char>& giphyId, ns_kelo_messager::GiphyInfo_s& info)
{
    record(243, "GetGiphyInfo", {contentText(giphyId)});
    const auto found = giphies.find(std::string(giphyId));
    if (found == giphies.end())
        return 0;
    info = found->second;
    return 1;
}

int32_t SimMessenger::SendGiphyMessage(const MessageInput_s& input, MessageOutput_s& output)
{
    record(244, "SendGiphyMessage", {messageInputFields(input)});
    // Here 0 is the code for success, unlike the request calls, where it is 1. A message id is
    // written, and the counter moved on, only for that code.
    const int32_t code = int32_t(core_.answerFor(kInterface, 0, 244, ns::Value(0)).toInt64());
    if (code == 0)
        output.strMessageID = "sim-msg-" + std::to_string(++sent_);
    return code;
}

// Judges by the stored paths and does not look at the disk: an image counts as there when at least
// one of its two paths is set. An image with just a big-path gives 1, one with neither path gives
// 0. The output and the return value carry the same answer.
int32_t SimMessenger::CheckGiphyFileExist(const Rnx::CStringT<char>& giphyId, int32_t& value)
{
    record(245, "CheckGiphyFileExist", {contentText(giphyId)});
    const auto found = giphies.find(std::string(giphyId));
    const bool exists =
        found != giphies.end() && !(found->second.strLocalPath.empty() && found->second.strBigLocalPath.empty());
    value = exists ? 1 : 0;
    return exists ? 1 : 0;
}

// Appends to the caller's list without clearing it. The ids are added whatever code is returned,
// so a scripted code does not hold them back.
int32_t SimMessenger::GetCachedHotGiphyList(std::vector<Rnx::CStringT<char>>& giphyIds)
{
    record(246, "GetCachedHotGiphyList");
    for (const std::string& id : cachedHotGiphies)
        giphyIds.emplace_back(id);
    return int32_t(core_.answerFor(kInterface, 0, 246, ns::Value(0)).toInt64());
}

// A code of 0 adds nothing, even for a conversation with bots. A conversation without an entry
// also adds nothing but still returns the code, so 1 does not promise that the list has grown.
int32_t SimMessenger::GetRobotsInSession(std::vector<IKeloBuddy*>& robots, const Rnx::CStringT<char>& sessionId)
{
    record(247, "GetRobotsInSession", {contentText(sessionId)});
    const int32_t code = int32_t(core_.answerFor(kInterface, 0, 247, ns::Value(1)).toInt64());
    const auto found = robotsBySession.find(std::string(sessionId));
    if (code == 0 || found == robotsBySession.end())
        return code;
    // The pointers refer to the messenger's own contacts, which the caller does not own. Looking
    // the contacts up by JID at this point keeps the stored lists free of pointers.
    for (const std::string& jid : found->second)
        robots.push_back(&contact(jid));
    return code;
}

// Returns 0 and leaves the caller's record alone while no command is held; otherwise it copies the
// record out and returns 1.
int32_t SimMessenger::GetLastUsedRobotCommand(ns_kelo_messager::RobotCommandInfo_s& info)
{
    record(248, "GetLastUsedRobotCommand");
    if (!lastUsedRobotCommand)
        return 0;
    info = *lastUsedRobotCommand;
    return 1;
}

bool SimMessenger::SetLastUsedRobotCommand(const ns_kelo_messager::RobotCommandInfo_s& info)
{
    record(249, "SetLastUsedRobotCommand", {contentRobotCommand(info)});
    // A scripted false refuses the change, and the earlier command stays the one that
    // GetLastUsedRobotCommand answers.
    if (!core_.answerFor(kInterface, 0, 249, ns::Value(true)).toBool())
        return false;
    lastUsedRobotCommand = info;
    return true;
}

// Uses the same kind of id as DownloadFileForEditCodeSnippet, so the ids of the two calls differ
// by their number alone.
int32_t SimMessenger::EditCodeSnippet(const ns_kelo_messager::CodeSnippetEditParam_s& edit,
                                      Rnx::CStringT<char>& requestId)
{
    record(251, "EditCodeSnippet",
           {ns::Dict{{"nEditKind", int64_t{edit.nEditKind}},
                     {"strLocalPath", contentText(edit.strLocalPath)},
                     {"strWebFileID", contentText(edit.strWebFileID)},
                     {"strFileName", contentText(edit.strFileName)}}});
    return answerRequest(251, "snippet", requestId);
}

} // namespace simcore
