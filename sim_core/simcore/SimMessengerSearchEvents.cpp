// The simulated core's search, link-preview, unsupported-message and card
// answers: the messenger callback slots "im-callback" fires with them (118,
// 166 to 173, 175, 178 to 180), the same answers through the services'
// own callback objects ("im-service-callback"), and the crawler's preview
// cache ("im-link"), and the people a directory search finds
// ("im-people-found"). SimMessengerEvents.h lists the lines.
//
// A page of hits, files, links or options is written as FIELD=VALUE words
// after the fixed arguments; a word naming a new entry (hit=, file=,
// match=, url=) starts it and the words after it fill it:
//   search page:  prefix= suffix= search-time= last-time= more= scope=
//                 hit=MSGID session= sender= name= time= key= content=
//                 pos=START-END,... cut=
//   files:        file=WEBID key= match=KIND content= pos=START-END,...
//   links:        url=ADDRESS site= title= desc= image= favicon=
//                 image-path= favicon-path= (and reserved4 ...)
//   card options: TEXT=VALUE
#include "simcore/SimMessengerCallbackSlots.h"

#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include "core/CommonAppUICallback.h"
#include "core/CrawlerUICallback.h"
#include "core/IKeloMessengerUI.h"
#include "core/SearchMgrUICallBack.h"
#include "core/UnsupportMessageUICallBack.h"

#include <set>

namespace simcore {

namespace {

using namespace imwords;
using ns_kelo_messager::IKeloMessengerUI;
using CoreText = Rnx::CStringT<char>;
using Words = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Ids go through here as well as display text, so whatever textWord does to a word applies to both
// alike. The address given to imLink is an exception: it is taken as written.
CoreText searchWord(const std::string& word)
{
    return CoreText(textWord(word));
}

// "S-E,S-E" into positions; each side may be negative ("-3-5" is -3 to 5).
bool readPositions(const std::string& text, std::vector<ns_kelo_messager::HighlightPosItem_s>& out, std::string& error)
{
    // An empty value or a lone "-" means no positions: the call succeeds and leaves out as it was.
    if (text == "-" || text.empty())
        return true;
    size_t start = 0;
    // The test is <= so that a trailing comma still gets its pass. In "1-3," start becomes 4,
    // which is the size, so the part is empty and the text is refused instead of being read as one
    // position.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The search starts at index 1 so that a leading minus is not taken for the separator. In
        // "-3-5" the dash is found at 2, giving -3 and 5; in "3--5" it is found at 1, giving 3 and
        // -5.
        const size_t dash = part.find('-', 1);
        ns_kelo_messager::HighlightPosItem_s item;
        if (dash == std::string::npos || !readInt32(part.substr(0, dash), item.start, error) ||
            !readInt32(part.substr(dash + 1), item.end, error)) {
            // Without a dash neither number was read, so the message is made here. With one, a
            // message that readInt32 has already written is kept.
            if (error.empty() || dash == std::string::npos)
                error = "a position is START-END, not \"" + part + "\"";
            return false;
        }
        // Positions are appended, so a second pos= for the same entry adds to the first. Parts
        // before a bad one are already in out when false is returned; the callers here then drop
        // the whole record.
        out.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// Returns false in every case, so that a reader can set the error and leave in one return
// statement.
bool unknownField(const std::string& field, const char* what, std::string& error)
{
    error = "no field \"" + field + "\" of " + what;
    return false;
}

// Reads the pairs from left to right, with the last hit in the record as the one being filled. The
// page's own fields are tested before a hit is asked for, so they may stand anywhere, even after a
// hit's fields. A field given twice keeps its later value, except pos=, which adds positions. On
// false the record may be half filled and must not be passed on.
bool readSearchRecord(const Words& words, size_t first, ns_kelo_messager::MessageSearchRecord_s& record,
                      std::string& error)
{
    Pairs pairs;
    if (!readPairs(words, first, pairs, error))
        return false;
    for (const auto& [field, value] : pairs) {
        // Fetched afresh for each pair: hit= adds an entry, after which another one is last and a
        // pointer kept from an earlier pass may no longer hold.
        auto* hit = record.hits.empty() ? nullptr : &record.hits.back();
        bool ok = true;
        if (field == "hit") {
            record.hits.emplace_back();
            // Uses back() and not the pointer above, which was taken before this entry existed.
            record.hits.back().messageId = searchWord(value);
        } else if (field == "prefix") {
            record.cutPrefix = searchWord(value);
        } else if (field == "suffix") {
            record.cutSuffix = searchWord(value);
        } else if (field == "search-time") {
            ok = readInt64(value, record.searchTime, error);
        } else if (field == "last-time") {
            ok = readInt64(value, record.lastRecordTime, error);
        } else if (field == "more") {
            ok = readInt32(value, record.hasMore, error);
        } else if (field == "scope") {
            ok = readInt32(value, record.scope, error);
        } else if (!hit) {
            // A misspelt field ahead of the first hit= also ends here, since unknown names are
            // only told apart once there is a hit to fill.
            error = "\"" + field + "\" belongs to a hit: start one with hit=MSGID";
            return false;
        } else if (field == "session") {
            hit->sessionId = searchWord(value);
        } else if (field == "sender") {
            hit->senderJid = searchWord(value);
        } else if (field == "name") {
            hit->senderName = searchWord(value);
        } else if (field == "time") {
            ok = readInt64(value, hit->sendTime, error);
        } else if (field == "key") {
            hit->key = searchWord(value);
        } else if (field == "content") {
            hit->content = searchWord(value);
        } else if (field == "pos") {
            ok = readPositions(value, hit->positions, error);
        } else if (field == "cut") {
            ok = readInt32(value, hit->cutType, error);
        } else {
            return unknownField(field, "a search page", error);
        }
        if (!ok)
            return false;
    }
    return true;
}

// Works on two levels: file= opens a file, match= opens a match in the last file, and content= and
// pos= fill the last match. So "file=A key=k match=1 content=x match=2 content=y" gives one file
// with two matches, while key= belongs to the file and may come before or after its matches.
bool readFileMatches(const Words& words, size_t first, std::vector<ns_kelo_messager::FileMatchInfoResult_s>& files,
                     std::string& error)
{
    Pairs pairs;
    if (!readPairs(words, first, pairs, error))
        return false;
    for (const auto& [field, value] : pairs) {
        if (field == "file") {
            files.emplace_back();
            files.back().webFileId = searchWord(value);
            continue;
        }
        // Past this point a file is open, which is what makes the back() below valid.
        if (files.empty()) {
            error = "\"" + field + "\" belongs to a file: start one with file=WEBID";
            return false;
        }
        auto& file = files.back();
        if (field == "key") {
            file.key = searchWord(value);
            continue;
        }
        if (field == "match") {
            file.items.emplace_back();
            // The match is added before its number is read, so a bad KIND leaves an empty match
            // behind. That does no harm as long as callers discard the files on false, as both of
            // them do.
            if (!readInt32(value, file.items.back().kind, error))
                return false;
            continue;
        }
        if (file.items.empty()) {
            error = "\"" + field + "\" belongs to a match: start one with match=KIND";
            return false;
        }
        if (field == "content")
            file.items.back().content = searchWord(value);
        else if (field == "pos") {
            if (!readPositions(value, file.items.back().positions, error))
                return false;
        } else
            return unknownField(field, "a file match", error);
    }
    return true;
}

// Reads words[0] and words[1] without checking the size, so it depends on the count of 2 that its
// slots state in the tables below.
bool readCrawlResult(const Words& words, ns_im_crawler::CrawlLinkResult_s& result, std::string& error)
{
    result.sessionId = searchWord(words[0]);
    result.messageId = searchWord(words[1]);
    Pairs pairs;
    if (!readPairs(words, 2, pairs, error))
        return false;
    for (const auto& [field, value] : pairs) {
        // Unlike the other readers, this one does not go on to the next pair after opening an
        // entry. The url= pair falls through to setLinkField, which is how the new link gets its
        // address.
        if (field == "url")
            result.links.emplace_back();
        else if (result.links.empty()) {
            error = "\"" + field + "\" belongs to a link: start one with url=ADDRESS";
            return false;
        }
        // setLinkField decides which names are link fields; a false from it is reported as an
        // unknown name. A new link field therefore needs no change here, only in the usage texts.
        if (!SimLinkCrawler::setLinkField(result.links.back(), field, textWord(value)))
            return unknownField(field, "a link record", error);
    }
    return true;
}

// Needs four fixed words, since words[0] to words[3] are read unchecked; the options start at
// index 4. On false both result and record may be partly set.
bool readSelection(const Words& words, bool& result, ns_kelo_messager::CommonAppSelectionChange_s& record,
                   std::string& error)
{
    int32_t code = 0;
    if (!readInt32(words[0], code, error))
        return false;
    // Any number but 0 counts as success, so "1", "2" and "-1" all give true.
    result = code != 0;
    record.sessionId = searchWord(words[1]);
    record.messageId = searchWord(words[2]);
    record.eventId = searchWord(words[3]);
    Pairs pairs;
    if (!readPairs(words, 4, pairs, error))
        return false;
    // The left side is an option's own text and not a field name, so no name is refused here.
    // Options keep the order of the words, and nothing here merges two with the same text.
    for (const auto& [text, value] : pairs)
        record.options.push_back({searchWord(text), searchWord(value)});
    return true;
}

// Follows readSelection's rule for the result word, but has no event id and takes no options. It
// reads three words unchecked.
bool readEdit(const Words& words, bool& result, ns_kelo_messager::CommonAppEditChange_s& record, std::string& error)
{
    int32_t code = 0;
    if (!readInt32(words[0], code, error))
        return false;
    result = code != 0;
    record.sessionId = searchWord(words[1]);
    record.messageId = searchWord(words[2]);
    return true;
}

// The answers each callback object is given, whichever object it comes
// through: the messenger's (slots 118 to 180) or a service's own.
template <class Sink>
bool fireServerSearch(Sink& s, const Words& w, std::string& error)
{
    uint32_t result = 0;
    ns_kelo_messager::MessageSearchRecord_s record;
    // Both reads finish before the callback is made. A bad word anywhere gives false and an error,
    // and the sink is never called with half a page.
    if (!readUInt32(w[1], result, error) || !readSearchRecord(w, 2, record, error))
        return false;
    s.OnMessageSearchBack(searchWord(w[0]), result, record);
    return true;
}

// A local search carries no result code, so the page's fields begin at word 1, where the server's
// answer has its code.
template <class Sink>
bool fireLocalSearch(Sink& s, const Words& w, std::string& error)
{
    ns_kelo_messager::MessageSearchRecord_s record;
    if (!readSearchRecord(w, 1, record, error))
        return false;
    s.OnLocalMessageSearchBack(searchWord(w[0]), record);
    return true;
}

// Ids are passed on in the order given and with repeats, unlike fireMessageContext below, which
// collects them in a set. No word can be refused here, so the error parameter is unnamed and is
// there only to match the other handlers' signature.
template <class Sink>
bool fireLocalContext(Sink& s, const Words& w, std::string&)
{
    std::vector<CoreText> ids;
    for (size_t i = 1; i < w.size(); ++i)
        ids.push_back(searchWord(w[i]));
    s.OnLocalMessageContextBack(searchWord(w[0]), ids);
    return true;
}

// As with the server's message search, the code is word 1 and the files start at word 2. Words
// that name no file still give an answer, with an empty list.
template <class Sink>
bool fireFileSearch(Sink& s, const Words& w, std::string& error)
{
    uint32_t result = 0;
    std::vector<ns_kelo_messager::FileMatchInfoResult_s> files;
    if (!readUInt32(w[1], result, error) || !readFileMatches(w, 2, files, error))
        return false;
    s.OnFileSearchBack(searchWord(w[0]), result, files);
    return true;
}

// Without a result code the files start at word 1; otherwise the words are read just as for
// fireFileSearch.
template <class Sink>
bool fireLocalFileSearch(Sink& s, const Words& w, std::string& error)
{
    std::vector<ns_kelo_messager::FileMatchInfoResult_s> files;
    if (!readFileMatches(w, 1, files, error))
        return false;
    s.OnLocalFileSearchBack(searchWord(w[0]), files);
    return true;
}

// There is no result code or request id to read: session, message and links all travel inside the
// one record.
template <class Sink>
bool fireCrawl(Sink& s, const Words& w, std::string& error)
{
    ns_im_crawler::CrawlLinkResult_s result;
    if (!readCrawlResult(w, result, error))
        return false;
    s.OnCrawlLinkBack(result);
    return true;
}

// One body serves the image and the favicon, which take the same words. The branch is a plain if,
// so both calls are compiled for each Sink, and a sink type must have both methods even if only
// one is used. The result comes first here and the request second, the reverse of the search
// slots.
template <class Sink, bool isImage>
bool firePicture(Sink& s, const Words& w, std::string& error)
{
    int32_t result = 0;
    if (!readInt32(w[0], result, error))
        return false;
    if (isImage)
        s.OnLinkPreviewImageDownloaded(result, searchWord(w[1]));
    else
        s.OnLinkPreviewFaviconDownloaded(result, searchWord(w[1]));
    return true;
}

// The second argument of the callback is fixed at 0 and cannot be set from the words.
template <class Sink>
bool fireUnsupported(Sink& s, const Words& w, std::string& error)
{
    int32_t result = 0;
    if (!readInt32(w[0], result, error))
        return false;
    s.OnUnsupportMessageRefresh(result, 0, searchWord(w[1]), searchWord(w[2]));
    return true;
}

template <class Sink>
bool fireSelection(Sink& s, const Words& w, std::string& error)
{
    bool result = false;
    ns_kelo_messager::CommonAppSelectionChange_s record;
    if (!readSelection(w, result, record, error))
        return false;
    s.OnCommonAppSelectionChanged(result, record);
    return true;
}

// The flag picks between two callbacks that take the same arguments: false is slot 179 and true is
// slot 180. As in firePicture, a sink type needs both methods.
template <class Sink, bool second>
bool fireEdit(Sink& s, const Words& w, std::string& error)
{
    bool result = false;
    ns_kelo_messager::CommonAppEditChange_s record;
    if (!readEdit(w, result, record, error))
        return false;
    if (second)
        s.OnCommonAppEditChanged180(result, record);
    else
        s.OnCommonAppEditChanged(result, record);
    return true;
}

// Takes the messenger's interface and not a template Sink, since no row of the service table uses
// it. The ids go into a set, so "m1 m1 m2" reaches the callback as two ids, in the set's order and
// not that of the words. The leading 0 is fixed.
bool fireMessageContext(IKeloMessengerUI& s, const Words& w, std::string&)
{
    std::set<CoreText> ids;
    for (size_t i = 2; i < w.size(); ++i)
        ids.insert(searchWord(w[i]));
    s.OnMessageContextBack(0, searchWord(w[0]), searchWord(w[1]), ids);
    return true;
}

using UI = IKeloMessengerUI;
// The page's own fields, then its hits, each with the fields that follow it.
#define SIM_PAGE_USAGE \
    "[prefix=|suffix=|search-time=|last-time=|more=|scope=]... [hit=MSGID [session=] [sender=] [name=] [time=] " \
    "[key=] [content=] [pos=S-E,...] [cut=]]..."
// These usage texts are macros so that they join the words before them as adjacent string
// literals. They are only help text: the readers above decide what is accepted, so a field added
// there has to be added here too.
#define SIM_FILES_USAGE "[file=WEBID [key=] [match=KIND] [content=] [pos=S-E,...]]..."
#define SIM_LINKS_USAGE "[url=ADDRESS [site=] [title=] [desc=] [image=] [favicon=] [image-path=] [favicon-path=]]..."

// Each row's count is the number of fixed words in its usage text, and the handlers index that
// many without checking. Slot 178, for example, reads w[0] to w[3] and states 4. A handler that
// reads one more fixed word needs its count raised here and in the service table. The closing true
// marks the rows whose words may go on after the fixed ones.
const std::vector<MessengerCallbackSlot> kSearchSlots = {
    {118, "REQUEST SESSION [MSGID...]", 2, &fireMessageContext, true},
    {166, "REQUEST RESULT " SIM_PAGE_USAGE, 2, &fireServerSearch<UI>, true},
    {167, "REQUEST " SIM_PAGE_USAGE, 1, &fireLocalSearch<UI>, true},
    {168, "REQUEST [MSGID...]", 1, &fireLocalContext<UI>, true},
    {169, "REQUEST RESULT " SIM_FILES_USAGE, 2, &fireFileSearch<UI>, true},
    {170, "REQUEST " SIM_FILES_USAGE, 1, &fireLocalFileSearch<UI>, true},
    {171, "SESSION MSGID " SIM_LINKS_USAGE, 2, &fireCrawl<UI>, true},
    {172, "RESULT REQUEST", 2, &firePicture<UI, true>},
    {173, "RESULT REQUEST", 2, &firePicture<UI, false>},
    {175, "RESULT SESSION MSGID", 3, &fireUnsupported<UI>},
    {178, "RESULT SESSION MSGID EVENT [TEXT=VALUE...]", 4, &fireSelection<UI>, true},
    {179, "RESULT SESSION MSGID", 3, &fireEdit<UI, false>},
    {180, "RESULT SESSION MSGID", 3, &fireEdit<UI, true>},
};

// Makes the step from a service's registered pointer to the reference that the handlers take. The
// handler is a template argument, so the lambdas in the table below need no captures.
template <class Sink, bool (*fire)(Sink&, const Words&, std::string&)>
bool throughService(Sink* sink, const Words& w, std::string& error)
{
    // The handlers use the sink without a test of their own, so a service with no registered
    // object has to be caught here.
    if (!sink) {
        error = "no module registered that callback object";
        return false;
    }
    return fire(*sink, w, error);
}

using Crawler = ns_im_crawler::CrawlerUICallback;
using Unsupported = ns_unsupport_message::UnsupportMessageUICallBack;
using Search = ns_kelo_messager::SearchMgrUICallBack;
using CommonApp = ns_kelo_messager::CommonAppUICallback;

// The accessor is pasted after core.messenger(), so the sink is looked up at each firing and an
// object registered after start-up is found. A handler with two template arguments must be put in
// parentheses, or the preprocessor splits it at its comma.
#define SIM_SEARCH_SERVICE_SLOT(name, n, usage, count, more, accessor, type, fire) \
    {name, n, usage, count, \
     [](SimCore& core, const Words& w, std::string& error) { \
         return throughService<type, &fire>(core.messenger().accessor.uiSink(), w, error); \
     }, \
     more}

// The numbers belong to each service and differ from the messenger's slots: "search" 5 is the
// local page search that is 167 above, and "common-app" 3 is 178. The words are the same on both
// routes, since the same handler templates read them.
const std::vector<MessengerServiceSlot> kSearchServiceSlots = {
    SIM_SEARCH_SERVICE_SLOT("crawler", 2, "SESSION MSGID " SIM_LINKS_USAGE, 2, true, linkCrawler(), Crawler,
                            fireCrawl<Crawler>),
    SIM_SEARCH_SERVICE_SLOT("crawler", 3, "RESULT REQUEST", 2, false, linkCrawler(), Crawler,
                            (firePicture<Crawler, true>)),
    SIM_SEARCH_SERVICE_SLOT("crawler", 4, "RESULT REQUEST", 2, false, linkCrawler(), Crawler,
                            (firePicture<Crawler, false>)),
    SIM_SEARCH_SERVICE_SLOT("unsupported", 2, "RESULT SESSION MSGID", 3, false, unsupportService(), Unsupported,
                            fireUnsupported<Unsupported>),
    SIM_SEARCH_SERVICE_SLOT("search", 2, "REQUEST RESULT " SIM_PAGE_USAGE, 2, true, searchMgr(), Search,
                            fireServerSearch<Search>),
    SIM_SEARCH_SERVICE_SLOT("search", 3, "REQUEST [MSGID...]", 1, true, searchMgr(), Search, fireLocalContext<Search>),
    SIM_SEARCH_SERVICE_SLOT("search", 4, "REQUEST RESULT " SIM_FILES_USAGE, 2, true, searchMgr(), Search,
                            fireFileSearch<Search>),
    SIM_SEARCH_SERVICE_SLOT("search", 5, "REQUEST " SIM_PAGE_USAGE, 1, true, searchMgr(), Search,
                            fireLocalSearch<Search>),
    SIM_SEARCH_SERVICE_SLOT("search", 6, "REQUEST " SIM_FILES_USAGE, 1, true, searchMgr(), Search,
                            fireLocalFileSearch<Search>),
    SIM_SEARCH_SERVICE_SLOT("common-app", 3, "RESULT SESSION MSGID EVENT [TEXT=VALUE...]", 4, true, commonAppService(),
                            CommonApp, fireSelection<CommonApp>),
    SIM_SEARCH_SERVICE_SLOT("common-app", 5, "RESULT SESSION MSGID", 3, false, commonAppService(), CommonApp,
                            (fireEdit<CommonApp, false>)),
    SIM_SEARCH_SERVICE_SLOT("common-app", 6, "RESULT SESSION MSGID", 3, false, commonAppService(), CommonApp,
                            (fireEdit<CommonApp, true>)),
};
#undef SIM_SEARCH_SERVICE_SLOT
#undef SIM_PAGE_USAGE
#undef SIM_FILES_USAGE
#undef SIM_LINKS_USAGE

// "im-link set URL FIELD=VALUE..." caches a preview; "im-link remove URL"
// forgets it.
bool imLink(SimCore& core, const Words& words, std::string& error)
{
    const std::string usage = "expected \"im-link set URL FIELD=VALUE...\" or \"im-link remove URL\"";
    SimLinkCrawler& crawler = core.messenger().linkCrawler();
    // The size must be exactly 2, so "remove URL" with a further word falls through to the usage
    // error below and removes nothing.
    if (words.size() == 2 && words[0] == "remove") {
        crawler.removePreview(words[1]);
        return true;
    }
    if (words.size() < 2 || words[0] != "set") {
        error = usage;
        return false;
    }
    Pairs pairs;
    if (!readPairs(words, 2, pairs, error))
        return false;
    ns_im_crawler::LinkMetaInfo_s info;
    // The address skips textWord, and remove passes its word on unchanged too, so both commands
    // spell an address the same way.
    info.url = CoreText(words[1]);
    for (const auto& [field, value] : pairs) {
        // url is refused before setLinkField sees it, because readCrawlResult uses that same call
        // to set an address. Without this test a url= pair could replace the one given as the
        // command's second word.
        if (field == "url" || !SimLinkCrawler::setLinkField(info, field, textWord(value)))
            return unknownField(field, "a cached preview", error);
    }
    // Reached only when every field was accepted, so a bad word leaves the cache as it was.
    crawler.setPreview(info);
    return true;
}

// "im-people-found [JID...]": the people the directory search's answer
// (slot 26 or 27) reports, each one the core knows.
bool imPeopleFound(SimCore& core, const Words& words, std::string& error)
{
    // All the people are checked before any result is set, so one unknown JID leaves the earlier
    // search result in place. With no words the loop does nothing and the result becomes an empty
    // list.
    for (const std::string& jid : words) {
        if (!core.messenger().findContact(jid)) {
            error = "no person \"" + jid + "\" is known";
            return false;
        }
    }
    core.messenger().setSearchResult(words);
    return true;
}

} // namespace

const std::vector<MessengerCallbackSlot>& searchCallbackSlots()
{
    return kSearchSlots;
}

const std::vector<MessengerServiceSlot>& searchServiceCallbackSlots()
{
    return kSearchServiceSlots;
}

// Adds only the two events that this code handles itself; the callback answers are handed out as
// tables by the two functions above.
void installSearchEvents(SimCore& core)
{
    core.addEvent("im-link", &imLink);
    core.addEvent("im-people-found", &imPeopleFound);
}

std::vector<std::string> searchEventUsage()
{
    // The field names listed here are text only. setLinkField decides what is accepted, so the two
    // have to be kept in step.
    return {"im-link set URL FIELD=VALUE... (site, title, desc, image, favicon, image-path, favicon-path)",
            "im-link remove URL", "im-people-found [JID...]"};
}

} // namespace simcore
