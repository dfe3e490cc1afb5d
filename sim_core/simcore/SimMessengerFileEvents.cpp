// The simulated core's messaging lines about web files ("im-file") and the
// file callback slots "im-callback" fires (SimMessengerEvents.h lists them).
#include "simcore/SimMessengerCallbackSlots.h"

#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"

#include "core/IKeloMessengerUI.h"

#include <map>
#include <set>
#include <type_traits>

namespace simcore {

namespace {

using namespace imwords;
using ns_kelo_messager::FileActionInfo_s;
using ns_kelo_messager::IKeloMessengerUI;
using CoreText = Rnx::CStringT<char>;
using Words = std::vector<std::string>;

// The index isn't checked, so words[i] has to exist. The word count in each row of kFileSlots
// covers the fixed indexes its handler reads; a handler that reads one more word needs a higher
// count there.
CoreText fileWord(const Words& words, size_t i)
{
    return CoreText(textWord(words[i]));
}

// "a,b,c" into its parts as written ("-" is the empty text).
std::vector<std::string> fileCommaParts(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so that a start just past a final comma still yields a last, empty part: "a,"
    // gives "a" and "", and an empty text gives one empty part. Callers that don't want empty
    // parts have to drop them. The loop ends at the break once no comma is left.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        parts.push_back(textWord(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

// SESSION:MSGID words (either may be "-") into a map.
bool readFileMessageMap(const Words& words, size_t first, std::map<CoreText, CoreText>& map, std::string& error)
{
    // Starting at or past the end of the words is fine: nothing is read and the map stays as it
    // was, which is how optional trailing pairs work.
    for (size_t i = first; i < words.size(); ++i) {
        // The split is at the first colon, so a message id may itself hold colons: "s1:m:2" maps
        // s1 to "m:2".
        const size_t colon = words[i].find(':');
        if (colon == std::string::npos) {
            error = "expected SESSION:MSGID, not \"" + words[i] + "\"";
            return false;
        }
        // A session named twice keeps the last message id. Pairs before a bad word are already in
        // the map when the read fails, so callers fill a local map and drop it on failure.
        map[CoreText(textWord(words[i].substr(0, colon)))] = CoreText(textWord(words[i].substr(colon + 1)));
    }
    return true;
}

// The form for a map packed into a single FIELD=VALUE word. Empty parts are dropped before the
// pairs are read, so "-" gives no pairs rather than a missing-colon error, and "a:1,,b:2" gives
// two.
bool readFileMessageMapText(const std::string& text, std::map<CoreText, CoreText>& map, std::string& error)
{
    Words pairs;
    for (const std::string& part : fileCommaParts(text)) {
        if (!part.empty())
            pairs.push_back(part);
    }
    return readFileMessageMap(pairs, 0, map, error);
}

// Takes the words from first to the end, so a line without trailing ids gives an empty list. The
// order and any repeats are kept as written.
std::vector<CoreText> fileIdList(const Words& words, size_t first)
{
    std::vector<CoreText> ids;
    for (size_t i = first; i < words.size(); ++i)
        ids.emplace_back(textWord(words[i]));
    return ids;
}

// The fields of a file-action record after its four leading words.
bool readFileAction(const Words& words, size_t first, FileActionInfo_s& action, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!readPairs(words, first, pairs, error))
        return false;
    // Fields are applied in the order given. A repeated plain field keeps its last value, while
    // repeated sessions= and map= words add to what is already collected.
    for (const auto& [field, value] : pairs) {
        if (field == "msg") {
            action.strMessageID = CoreText(textWord(value));
        } else if (field == "sessions") {
            // The session set and the session-to-message map are filled separately: a session
            // named in map= isn't added here, so a line that needs both has to give both fields.
            for (const std::string& id : fileCommaParts(value))
                action.sessionIDs.insert(CoreText(id));
        } else if (field == "map") {
            if (!readFileMessageMapText(value, action.sessionMessages, error))
                return false;
        } else if (field == "flags") {
            if (!readUInt32(value, action.nFlags, error))
                return false;
        } else if (field == "size") {
            if (!readInt64(value, action.nFileSize, error))
                return false;
        } else if (field == "time") {
            if (!readInt64(value, action.nServerSideTime, error))
                return false;
        } else if (field == "prev") {
            if (!readInt64(value, action.nPrevMsgTime, error))
                return false;
        } else {
            // A misspelt field fails the line instead of being ignored. The names in this text are
            // kept by hand and have to follow the branches above, as does the usage text of slot
            // 112.
            error = "no file-action field \"" + field + "\" (msg, sessions, map, flags, size, time, prev)";
            return false;
        }
    }
    return true;
}

// Reads the four leading words (action, file, owner, name), then hands the rest to readFileAction.
// The callback comes last, so a line with a bad word anywhere fires nothing. The record lives on
// this stack frame and is passed straight from it.
bool fireFileAction(IKeloMessengerUI& sink, const Words& w, std::string& error)
{
    FileActionInfo_s action;
    if (!readInt32(w[0], action.nAction, error))
        return false;
    action.strFileID = fileWord(w, 1);
    action.strActionOwner = fileWord(w, 2);
    action.strFileName = fileWord(w, 3);
    if (!readFileAction(w, 4, action, error))
        return false;
    sink.OnFileAction(action);
    return true;
}

// A slot of (text, text, 32-bit number).
template <class Number, void (IKeloMessengerUI::*Call)(const CoreText&, const CoreText&, Number)>
bool fileTwoIdsAndNumber(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    // Number comes from the callback's own signature: the method pointer in the template arguments
    // has to match it exactly, so a row with the wrong signedness doesn't compile.
    Number value{};
    // The choice is made at compile time and the other branch is discarded, so each reader is
    // handed a variable of its own type. With uint32_t the word goes through readUInt32, with
    // int32_t through readInt32.
    if constexpr (std::is_signed_v<Number>) {
        if (!readInt32(w[2], value, error))
            return false;
    } else {
        if (!readUInt32(w[2], value, error))
            return false;
    }
    (s.*Call)(fileWord(w, 0), fileWord(w, 1), value);
    return true;
}

// Serves callbacks with two ids before the three progress numbers. Slot 89 has a single id and so
// has its own handler in the table.
template <void (IKeloMessengerUI::*Call)(const CoreText&, const CoreText&, uint32_t, uint32_t, uint32_t)>
bool fileProgress(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    uint32_t ratio = 0, completed = 0, bits = 0;
    // The reads stop at the first bad word, so the error is about that word and the callback isn't
    // made.
    if (!readUInt32(w[2], ratio, error) || !readUInt32(w[3], completed, error) || !readUInt32(w[4], bits, error))
        return false;
    (s.*Call)(fileWord(w, 0), fileWord(w, 1), ratio, completed, bits);
    return true;
}

// The word order differs from the argument order: the time is the third word but the last
// argument, which leaves the words from index 3 on free to be the file ids. The fourth argument
// isn't settable from a line and is passed as 0.
template <void (IKeloMessengerUI::*Call)(const CoreText&, int32_t, const std::vector<CoreText>&, int32_t, int64_t)>
bool fileQueryBack(IKeloMessengerUI& s, const Words& w, std::string& error)
{
    int32_t result = 0;
    int64_t time = 0;
    if (!readInt32(w[1], result, error) || !readInt64(w[2], time, error))
        return false;
    (s.*Call)(fileWord(w, 0), result, fileIdList(w, 3), 0, time);
    return true;
}

// Nothing here can fail, so the error text is unnamed; the parameter stays because the handlers in
// the slot table share one signature.
template <void (IKeloMessengerUI::*Call)(const CoreText&)>
bool fileOneId(IKeloMessengerUI& s, const Words& w, std::string&)
{
    (s.*Call)(fileWord(w, 0));
    return true;
}

using FileUI = IKeloMessengerUI;

// Each row holds the slot number, the usage text, the number of required words, the handler and,
// for rows that take further words, a final true. Handlers index the required words without
// checking, so the count has to stay in step with them: slot 113 reads w[2] and takes its pairs
// from index 3, hence 3. Handlers read their numbers before they call the sink, so a failed line
// makes no callback.
const std::vector<MessengerCallbackSlot> kFileSlots = {
    {71, "SESSION MSGID RESULT", 3, &fileTwoIdsAndNumber<int32_t, &FileUI::OnMessageFileDownloaded>},
    {72, "SESSION MSGID RESULT", 3, &fileTwoIdsAndNumber<int32_t, &FileUI::OnMessageFilePreviewDownloaded>},
    {73, "RESULT [SESSION:MSGID...]", 1,
     [](FileUI& s, const Words& w, std::string& error) {
         // The result is the first word so that the pairs can run to the end of the line, though
         // the callback takes the map first. With only a result the callback gets an empty map.
         int32_t result = 0;
         std::map<CoreText, CoreText> map;
         if (!readInt32(w[0], result, error) || !readFileMessageMap(w, 1, map, error))
             return false;
         s.OnMessageFilesDownloaded(map, result);
         return true;
     },
     true},
    {84, "SESSION MSGID RESULT", 3, &fileTwoIdsAndNumber<uint32_t, &FileUI::OnMessageFileSent>},
    {85, "SESSION MSGID RATIO COMPLETED BITS", 5, &fileProgress<&FileUI::OnMessageFileProgress>},
    {87, "REQUEST FILE RATIO COMPLETED BITS", 5, &fileProgress<&FileUI::OnWebFileDownloadProgress>},
    {89, "REQUEST RATIO COMPLETED BITS", 4,
     [](FileUI& s, const Words& w, std::string& error) {
         // Same three numbers as fileProgress, but one word earlier because only the request id
         // stands in front of them.
         uint32_t ratio = 0, completed = 0, bits = 0;
         if (!readUInt32(w[1], ratio, error) || !readUInt32(w[2], completed, error) ||
             !readUInt32(w[3], bits, error))
             return false;
         s.OnUploadFileProgress(fileWord(w, 0), ratio, completed, bits);
         return true;
     }},
    {90, "SESSION MSGID", 2, [](FileUI& s, const Words& w, std::string&) {
         // The comma operator makes the callback first and then yields true, so the handler
         // reports success whatever the callback does. The third argument is fixed at 0.
         return s.OnMessageFileDownloadTimeout(fileWord(w, 0), fileWord(w, 1), 0), true;
     }},
    {91, "SESSION MSGID", 2, [](FileUI& s, const Words& w, std::string&) {
         return s.OnMessageFileUploadTimeout(fileWord(w, 0), fileWord(w, 1), 0), true;
     }},
    {92, "REQUEST FILE", 2,
     [](FileUI& s, const Words& w, std::string&) { return s.OnWebFileDownloadTimeout(fileWord(w, 0), fileWord(w, 1)), true; }},
    {95, "REQUEST RESULT", 2,
     [](FileUI& s, const Words& w, std::string& error) {
         // The result is the second word here, since this callback has one id instead of the two
         // that fileTwoIdsAndNumber expects.
         int32_t result = 0;
         if (!readInt32(w[1], result, error))
             return false;
         s.OnDownloadFileByUrlDone(fileWord(w, 0), result);
         return true;
     }},
    {96, "REQUEST FILE RESULT", 3, &fileTwoIdsAndNumber<uint32_t, &FileUI::OnWebFileDeleted>},
    {97, "FILE SESSION MSGID RESULT", 4,
     [](FileUI& s, const Words& w, std::string& error) {
         // The line has no words for the callback's first and third arguments, so they go out as
         // empty texts. Keep the positions in mind when changing this: FILE is the second
         // argument, SESSION the fourth and MSGID the fifth.
         int32_t result = 0;
         if (!readInt32(w[3], result, error))
             return false;
         s.OnWebFileShared(CoreText(), fileWord(w, 0), CoreText(), fileWord(w, 1), fileWord(w, 2), result);
         return true;
     }},
    {98, "SESSION MSGID RESULT", 3,
     [](FileUI& s, const Words& w, std::string& error) {
         // As in slot 97, arguments without a word on the line are sent empty, here the first and
         // the fourth.
         int32_t result = 0;
         if (!readInt32(w[2], result, error))
             return false;
         s.OnMessageFileShared(CoreText(), fileWord(w, 0), fileWord(w, 1), CoreText(), result);
         return true;
     }},
    {99, "REQUEST FILE RESULT", 3, &fileTwoIdsAndNumber<int32_t, &FileUI::OnWebFileUnshared>},
    {100, "REQUEST WEBFILE RESULT", 3, &fileTwoIdsAndNumber<uint32_t, &FileUI::OnUploadFileDone>},
    {101, "REQUEST FILE RESULT", 3, &fileTwoIdsAndNumber<uint32_t, &FileUI::OnWebFileDownloaded>},
    {102, "REQUEST FILE RESULT", 3, &fileTwoIdsAndNumber<uint32_t, &FileUI::OnWebFilePreviewDownloaded>},
    {103, "REQUEST RESULT TIME [FILE...]", 3, &fileQueryBack<&FileUI::OnQueryFilesBack>, true},
    {104, "REQUEST SESSION RESULT TIME-A TIME-B [FILE...]", 5,
     [](FileUI& s, const Words& w, std::string& error) {
         // Has two times where fileQueryBack has one, so the file ids start at index 5. Both times
         // are required even when no ids follow.
         int32_t result = 0;
         int64_t a = 0, b = 0;
         if (!readInt32(w[2], result, error) || !readInt64(w[3], a, error) || !readInt64(w[4], b, error))
             return false;
         s.OnSessionQueryFilesBack(fileWord(w, 0), fileWord(w, 1), result, fileIdList(w, 5), a, b);
         return true;
     },
     true},
    {105, "REQUEST RESULT TIME [FILE...]", 3, &fileQueryBack<&FileUI::OnQueryImagesBack>, true},
    {107, "RESULT REQUEST FILE", 3,
     [](FileUI& s, const Words& w, std::string& error) {
         // This callback takes its result first, and the words follow that order, unlike the other
         // slots that end in RESULT.
         int32_t result = 0;
         if (!readInt32(w[0], result, error))
             return false;
         s.OnWebFileRenamed(result, fileWord(w, 1), fileWord(w, 2));
         return true;
     }},
    {108, "FILE", 1, &fileOneId<&FileUI::OnFileStatusUpdated>},
    {109, "FILE", 1, &fileOneId<&FileUI::OnNewFileSharedByOthers>},
    {110, "FILE", 1, &fileOneId<&FileUI::OnNewPersonalFile>},
    {111, "SESSION MSGID", 2,
     [](FileUI& s, const Words& w, std::string&) { return s.OnFileMessageDeleted(fileWord(w, 0), fileWord(w, 1)), true; }},
    {112, "ACTION FILE OWNER NAME [FIELD=VALUE...] (msg, sessions, map, flags, size, time, prev)", 4,
     &fireFileAction, true},
    {113, "FILE EDITREQ RESULT [SESSION:MSGID...]", 3,
     [](FileUI& s, const Words& w, std::string& error) {
         // The pairs start after the three required words. The fourth argument is fixed at 0, and
         // the map may be empty.
         int32_t result = 0;
         std::map<CoreText, CoreText> map;
         if (!readInt32(w[2], result, error) || !readFileMessageMap(w, 3, map, error))
             return false;
         s.OnCodeSnippetEdited(fileWord(w, 0), fileWord(w, 1), result, 0, map);
         return true;
     },
     true},
    {159, "REQUEST FILE RESULT", 3, &fileTwoIdsAndNumber<uint32_t, &FileUI::OnFileAttachInfoUpdate>},
};

// --- im-file ----------------------------------------------------------------------------------

const char* const kFileFieldNames = "owner, name, type, state, image, screenshot, size, time, shares (SESSION:MSGID,...), "
                                    "local-path, preview (paths beside the scenario when relative), downloaded, "
                                    "preview-downloaded, downloading, delete-pending";

// Applies the fields to data as it goes, so a failure part way leaves the earlier ones changed.
// Both callers therefore pass a working copy and store it only after this returns true. When a
// field is repeated the last one counts.
bool setFileFields(SimWebFileData& data, const std::vector<std::pair<std::string, std::string>>& pairs,
                   std::string& error)
{
    for (const auto& [field, value] : pairs) {
        int64_t number = 0;
        if (field == "owner") {
            data.owner = CoreText(textWord(value));
        } else if (field == "name") {
            data.name = CoreText(textWord(value));
        } else if (field == "local-path") {
            data.localPath = CoreText(textWord(value));
        } else if (field == "preview") {
            data.previewPath = CoreText(textWord(value));
        } else if (field == "downloaded" || field == "preview-downloaded" || field == "downloading" ||
                   field == "delete-pending") {
            // These flags are numbers, and any value other than 0 means true. The nested
            // conditional below picks the member itself, not its value, so the one assignment sets
            // whichever field was named; delete-pending is the case left over.
            if (!readInt64(value, number, error))
                return false;
            (field == "downloaded"            ? data.downloaded
             : field == "downloading"         ? data.downloading
             : field == "preview-downloaded" ? data.previewDownloaded
                                              : data.deletePending) = number != 0;
        } else if (field == "shares") {
            // Going through a map leaves one share per session, in key order: "b:2,a:1,b:3"
            // becomes a:1 and b:3. The old shares are cleared only once the whole text has been
            // read, so the new list replaces them instead of adding to them.
            std::map<CoreText, CoreText> map;
            if (!readFileMessageMapText(value, map, error))
                return false;
            data.shares.clear();
            for (const auto& [session, message] : map)
                data.shares.emplace_back(std::string(session), std::string(message));
        } else if (field == "type" || field == "state" || field == "image" || field == "screenshot" ||
                   field == "size" || field == "time") {
            if (!readInt64(value, number, error))
                return false;
            // The value has already been read as a 64-bit number. Size and time keep it whole,
            // type and state are narrowed to 32 bits, and image and screenshot only ask whether it
            // is 0.
            if (field == "type")
                data.type = int32_t(number);
            else if (field == "state")
                data.transferState = int32_t(number);
            else if (field == "image")
                data.image = number != 0;
            else if (field == "screenshot")
                data.screenShot = number != 0;
            else if (field == "size")
                data.size = number;
            else
                data.time = number;
        } else {
            // This list of names is text only; a new field needs its own branch above and an entry
            // in kFileFieldNames.
            error = "no web-file field \"" + field + "\" (" + kFileFieldNames + ")";
            return false;
        }
    }
    return true;
}

// A relative local-path= or preview= names a file beside the scenario.
void resolveFilePaths(const SimCore& core, std::vector<std::pair<std::string, std::string>>& pairs)
{
    // Changes the values in place, so it has to run before setFileFields copies them. It sees the
    // raw words, which is why "-" is tested here: joined to a folder it would no longer mean an
    // empty path. With the folder "/runs/a", "preview=p.png" becomes "/runs/a/p.png", while
    // "/tmp/p.png" stays as it is.
    for (auto& [field, value] : pairs) {
        if ((field == "local-path" || field == "preview") && !value.empty() && value != "-" && value[0] != '/' &&
            !core.fileFolder().empty())
            value = core.fileFolder() + "/" + value;
    }
}

// --- im-set file ------------------------------------------------------------------------------

const char* const kSetFileFieldNames =
    "owner, name, type, state, size, time, image, screenshot, sessions (SESSION[/MS],...), local-path, preview, "
    "downloaded, preview-downloaded, downloading, delete-pending";

// The default for the image flag when a line has no image= word; an explicit image= wins over it.
bool isImageKind(int32_t type)
{
    return type == 1 || type == 4 || type == 5;
}

// im-set file WEBID FIELD=VALUE...: adds the file (or changes it) as the
// server lists it. A picture kind (1, 4, 5) makes it found by image
// queries unless image= says otherwise; sessions= replaces its shares, each
// made at the given time or else at the file's time.
bool setFileLineFields(SimFileContentMgr& files, const std::string& webFileId,
                       const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
{
    // Works on a copy of the stored data, or on a fresh record for a new id. Fields the line
    // doesn't name keep their values, and any failure below returns before the model is touched.
    SimWebFileData data = files.findFile(webFileId) ? files.findFile(webFileId)->data : SimWebFileData();
    bool imageGiven = false;
    std::vector<std::pair<std::string, std::string>> rest;
    // Names are checked here and not left to setFileFields, because the two accept different sets:
    // "sessions" is known only here, and "shares" only there, so an im-set line with shares= is
    // refused. A new field has to be added to this set, to kSetFileFieldNames and to
    // setFileFields.
    static const std::set<std::string> known = {"owner", "name",  "type",       "state",    "size",
                                                "time",  "image", "screenshot", "sessions", "local-path",
                                                "preview", "downloaded", "preview-downloaded", "downloading",
                                                "delete-pending"};
    for (const auto& [field, value] : pairs) {
        if (!known.count(field)) {
            error = "no file field \"" + field + "\" (" + kSetFileFieldNames + ")";
            return false;
        }
        if (field == "image")
            imageGiven = true;
        // Everything except sessions= is gathered and handed to setFileFields in one go after the
        // loop.
        if (field != "sessions") {
            rest.emplace_back(field, value);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> shares;
        std::map<std::string, int64_t> times;
        for (const std::string& part : fileCommaParts(value)) {
            // Skipping empty parts lets "sessions=-" stand for no shares at all: both containers
            // stay empty and then replace the old ones.
            if (part.empty())
                continue;
            // "s1/500" gives session s1 with time 500. Without a slash, find returns npos and
            // substr(0, npos) is the whole part, so "s1" is a session with no entry in the times.
            // "/500" has an empty session and fails.
            const size_t slash = part.find('/');
            const std::string session = part.substr(0, slash);
            if (session.empty()) {
                error = "a share needs a session, not \"" + part + "\"";
                return false;
            }
            if (slash != std::string::npos) {
                int64_t time = 0;
                if (!readInt64(part.substr(slash + 1), time, error))
                    return false;
                times[session] = time;
            }
            // The line gives no message ids, so one is built from the file and the session: file
            // F1 in s1 gets "sim-file-msg-F1-s1". The same line therefore gives the same id each
            // time.
            shares.emplace_back(session, "sim-file-msg-" + webFileId + "-" + session);
        }
        // Shares and their times are replaced together, so no time is left behind for a session
        // that is no longer listed. A second sessions= on the same line replaces the first.
        data.shares = std::move(shares);
        data.shareTimes = std::move(times);
    }
    if (!setFileFields(data, rest, error))
        return false;
    // Has to come after setFileFields, since the type may have been set by this very line. It runs
    // for every line without image=, so the flag then follows the type, whatever an earlier line
    // said: type 4 gives true, type 2 gives false.
    if (!imageGiven)
        data.image = isImageKind(data.type);
    // The only write to the model, made once the whole line has been accepted.
    files.file(webFileId).data = std::move(data);
    return true;
}

// im-file set FILE FIELD=VALUE...: the model, silently.
// im-file delete FILE BY [time=MS]: another user deleted the file; it
// leaves the model and the core reports the deletion with the
// conversations it was shared in (slot 112, action 1).
// im-file query-sent 0|1: queries also ask the server.
// im-file integration TYPE NAME [SAVED]: an integration offered for sharing.
bool imFile(SimCore& core, const Words& words, std::string& error)
{
    // Built up front because two exits use it: a fourth word of delete that isn't time=, and the
    // end of the function, where no form matched.
    const std::string usage = "expected \"im-file set FILE FIELD=VALUE...\" (" + std::string(kFileFieldNames) +
                              "), \"im-file delete FILE BY [time=MS]\", \"im-file query-sent 0|1\" or "
                              "\"im-file integration TYPE NAME [SAVED]\"";
    SimFileContentMgr& files = core.messenger().fileContentMgr();
    if (words.size() >= 2 && words[0] == "set") {
        std::vector<std::pair<std::string, std::string>> pairs;
        if (textWord(words[1]).empty() || !readPairs(words, 2, pairs, error)) {
            // When the id is empty, readPairs is skipped and error has not been written, so the
            // fixed text is used; otherwise the reason from readPairs is kept. This counts on the
            // caller passing in an empty error.
            error = error.empty() ? "a web file needs an id" : error;
            return false;
        }
        // Paths are made absolute before the fields are copied. A line with an id and no fields is
        // accepted too, and stores a file with default data if the id is new.
        resolveFilePaths(core, pairs);
        SimWebFileData data = files.findFile(words[1]) ? files.findFile(words[1])->data : SimWebFileData();
        if (!setFileFields(data, pairs, error))
            return false;
        files.file(words[1]).data = std::move(data);
        return true;
    }
    if ((words.size() == 3 || words.size() == 4) && words[0] == "delete") {
        SimWebFile* file = files.findFile(words[1]);
        if (!file) {
            error = "no web file " + words[1];
            return false;
        }
        FileActionInfo_s action;
        action.nAction = 1;
        action.strFileID = file->id;
        action.strFileName = file->data.name;
        action.strActionOwner = CoreText(textWord(words[2]));
        // The deletion message gets an id derived from the file, for example "sim-del-F1" for file
        // F1.
        action.strMessageID = CoreText("sim-del-" + std::string(file->id));
        action.nFileSize = file->data.size;
        if (words.size() == 4) {
            // rfind with position 0 can only match at the very start, so this is a prefix test;
            // substr(5) below then skips the five characters of "time=".
            if (words[3].rfind("time=", 0) != 0) {
                error = usage;
                return false;
            }
            if (!readInt64(words[3].substr(5), action.nServerSideTime, error))
                return false;
        }
        // Each share goes into both the session set and the session-to-message map, so the
        // callback sees the same conversations in both.
        for (const auto& [session, message] : file->data.shares) {
            action.sessionIDs.insert(CoreText(session));
            action.sessionMessages[CoreText(session)] = CoreText(message);
        }
        // The sink is checked before anything is removed, so with no callback object the line
        // fails and the file stays in the model.
        IKeloMessengerUI* sink = core.messenger().uiSink();
        if (!sink) {
            error = "no module registered a messenger callback object";
            return false;
        }
        // Reported while the core still knows the file, as a real core does.
        sink->OnFileAction(action);
        // Removal is by the id from the line; the file pointer is not used again after the
        // callback.
        files.removeFile(words[1]);
        return true;
    }
    // Only the exact words 0 and 1 are taken; anything else falls through to the usage error at
    // the end.
    if (words.size() == 2 && words[0] == "query-sent" && (words[1] == "0" || words[1] == "1")) {
        files.queryRequestSent = words[1] == "1";
        return true;
    }
    if ((words.size() == 3 || words.size() == 4) && words[0] == "integration") {
        ns_kelo_messager::FileIntegrationData_s entry;
        // The saved number is optional: with three words nSaved keeps the value a new record
        // starts with. Both numbers are read before the entry is stored.
        if (!readInt32(words[1], entry.nType, error) ||
            (words.size() == 4 && !readInt32(words[3], entry.nSaved, error)))
            return false;
        entry.strName = CoreText(textWord(words[2]));
        // Entries are appended without looking for an equal one, so repeating the line offers the
        // integration twice.
        core.messenger().integrations.push_back(entry);
        return true;
    }
    error = usage;
    return false;
}

} // namespace

// words[0] is the word "file" itself, so the id is at index 1 and the fields start at 2. Unlike
// "im-file set", at least one field is required.
bool setFileLine(SimCore& core, const Words& words, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (words.size() < 3 || textWord(words[1]).empty()) {
        error = "expected \"im-set file WEBID FIELD=VALUE...\" (" + std::string(kSetFileFieldNames) + ")";
        return false;
    }
    if (!readPairs(words, 2, pairs, error))
        return false;
    // Must come between reading the pairs and applying them, as in imFile, so that relative paths
    // are stored with the scenario folder in front.
    resolveFilePaths(core, pairs);
    return setFileLineFields(core.messenger().fileContentMgr(), words[1], pairs, error);
}

std::string setFileFieldNames()
{
    return kSetFileFieldNames;
}

// Returns a reference to the table itself, not a copy. The table is filled during static
// initialization of this source, so don't call this from the initializer of a global in another
// one.
const std::vector<MessengerCallbackSlot>& fileCallbackSlots()
{
    return kFileSlots;
}

void installFileEvents(SimCore& core)
{
    // imFile has internal linkage, so this registration is what makes it reachable from outside.
    core.addEvent("im-file", &imFile);
}

std::vector<std::string> fileEventUsage()
{
    // The forms here repeat the usage text in imFile and have to be changed along with it.
    return {"im-file set FILE FIELD=VALUE... (" + std::string(kFileFieldNames) + ")",
            "im-file delete FILE BY [time=MS]", "im-file query-sent 0|1", "im-file integration TYPE NAME [SAVED]"};
}

} // namespace simcore
