/*
 * Turns a text event "conf-ui SLOT ARGUMENTS..." into one call on the meeting module's
 * IRnxConfUIAPI callback object. A table holds a row per slot, with the kinds of its arguments, a
 * usage text and a function that reads the words through ConfUIArgs and makes the call.
 * fireConfUISlot finds the row, checks the word count and the plain numbers in a first pass, and
 * only then runs the row's function with a second reader. The module must have handed its callback
 * object to the core beforehand, or every firing ends in an error. installConfUIEvents registers
 * the event, and confUISlotUsage lists the same table as text.
 */
#include "simcore/SimConfUIEvents.h"

#include "simcore/SimCore.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "core/IRnxConfUIAPI.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>

namespace simcore {

namespace {

// The words of one call, read by position; the first failure is kept.
class ConfUIArgs {
public:
    // Both arguments are held by reference and must outlive the reader. The error text is written
    // only on a failure, so it means nothing while failed() is false.
    ConfUIArgs(const std::vector<std::string>& words, std::string& error) : words_(words), error_(error) {}

    size_t size() const { return words_.size(); }
    // A lone "-" is how a script writes an empty text, since words are counted and none may be
    // left out. The text "-" itself can therefore not be passed.
    std::string text(size_t i) const { return i < words_.size() && words_[i] != "-" ? words_[i] : std::string(); }
    // Tells a null record from a given one. An empty word is not none: it goes on to parts and is
    // judged there.
    bool isNone(size_t i) const { return i >= words_.size() || words_[i] == "-"; }
    // Returns 0 on failure and goes on, so a caller can read all its words first and test failed()
    // once before using them.
    int64_t number(size_t i, int64_t low, int64_t high)
    {
        const std::string word = i < words_.size() ? words_[i] : std::string();
        char* end = nullptr;
        // strtoll reports an overflow through errno but never clears it, so an old error would
        // otherwise reject a good number.
        errno = 0;
        // strtoll skips leading blanks and accepts "+", hence the separate test of the first
        // character below. "12x" stops before the end of the word and "-" converts nothing, so
        // both fail.
        const long long value = std::strtoll(word.c_str(), &end, 10);
        // Decimal, the whole word (no sign "+", no space, no NUL inside).
        if (word.empty() || errno != 0 || end != word.c_str() + word.size() ||
            !(std::isdigit(uint8_t(word[0])) || word[0] == '-') || value < low || value > high) {
            fail("not a number of the slot's range: \"" + word + "\"");
            return 0;
        }
        return value;
    }
    int32_t int32(size_t i)
    {
        // The limits passed to number make the narrowing cast lossless; the same holds for uint32
        // and byte.
        return int32_t(number(i, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    uint32_t uint32(size_t i) { return uint32_t(number(i, 0, std::numeric_limits<uint32_t>::max())); }
    uint8_t byte(size_t i) { return uint8_t(number(i, 0, 255)); }
    void* pointer(size_t i)
    {
        // Addresses are written in decimal and end at the int64_t maximum, because number works
        // with signed 64 bits.
        return reinterpret_cast<void*>(uintptr_t(number(i, 0, std::numeric_limits<int64_t>::max())));
    }
    // The ':' parts of a record word.
    std::vector<std::string> parts(size_t i, size_t count)
    {
        std::vector<std::string> out;
        const std::string word = i < words_.size() ? words_[i] : std::string();
        size_t start = 0;
        // Empty fields are kept: "a::b" gives "a", "" and "b", a trailing ':' adds an empty last
        // part, and an empty word gives one empty part. There is no escape, so a field cannot
        // contain ':'.
        while (true) {
            const size_t colon = word.find(':', start);
            out.push_back(word.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
        // A wrong count marks the failure but still returns the parts found, so callers must test
        // the size or failed() before they index.
        if (out.size() != count)
            fail("a record of " + std::to_string(count) + " fields is expected: \"" + word + "\"");
        return out;
    }
    // Applies the rules of number to a piece of a word by wrapping it in a reader of its own. The
    // failure is then passed on through fail, so an earlier reason of this reader is not
    // overwritten.
    int64_t partNumber(const std::string& part, int64_t low, int64_t high)
    {
        std::vector<std::string> one{part};
        std::string error;
        ConfUIArgs single(one, error);
        const int64_t value = single.number(0, low, high);
        if (single.failed())
            fail(error);
        return value;
    }
    void fail(const std::string& reason)
    {
        if (!failed_)
            error_ = reason;
        failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    const std::vector<std::string>& words_;
    std::string& error_;
    // Never goes back to false, so a reader serves one call only.
    bool failed_ = false;
};

using Rnx::CStringT;
using Fire = std::function<int64_t(SimCore&, IRnxConfUIAPI&, ConfUIArgs&)>;

// One row of the slot table. The length of kinds is the exact number of words the slot takes, and
// position i in it describes the word that fire reads at index i, so both must be changed
// together.
struct ConfUISlot {
    int slot;
    // One letter per argument: i int32, u uint32, b byte, p address, t text,
    // r record (its fields are checked by the slot's own reading).
    const char* kinds;
    // Shown in error messages and in the usage list; empty for a slot without arguments.
    const char* usage;
    // Returns the callback's answer, or 0 for a callback that returns nothing. A refused word is
    // reported through the reader's failed state and not through this value.
    Fire fire;
};

// A slot the core calls for nothing but its answer.
ConfUISlot plain(int slot, int (IRnxConfUIAPI::*operation)())
{
    // The empty kinds string makes fireConfUISlot insist on no words at all. The member pointer is
    // copied into the function, so it outlives this call.
    return {slot, "", "", [operation](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs&) { return int64_t((ui.*operation)()); }};
}

// Plays the core's two-step request for a user's picture: the first call passes no buffer and
// learns the size, the second fills a buffer of that size. The picture is left in confApp, and the
// module's return code is the answer of the slot.
int64_t fireAvatar(SimCore& core, IRnxConfUIAPI& ui, ConfUIArgs& args)
{
    const uint32_t userId = args.uint32(0);
    if (args.failed())
        return 0;
    // The size first, then a buffer of that size.
    uint32_t size = 0;
    const int first = ui.OnAvatarImageWanted(userId, nullptr, &size);
    // Cleared before the second call, so that a missing picture or a failure does not leave the
    // previous one behind.
    core.confApp().setLastAvatarImage({});
    if (size == 0)
        return first;
    std::string buffer(size, '\0');
    // A separate variable, because the module may lower it to the length it really wrote while
    // size keeps the length of the buffer.
    uint32_t capacity = size;
    const int result = ui.OnAvatarImageWanted(userId, reinterpret_cast<uint8_t*>(buffer.data()), &capacity);
    // Only a result of 0 counts as success. If 100 bytes were announced and 80 written, 80 are
    // kept; substr also stops at the end of the buffer should the module report more than it was
    // given.
    if (result == 0)
        core.confApp().setLastAvatarImage(buffer.substr(0, capacity));
    return result;
}

// Slot 7 hands the module the address of a word that holds the address of
// the element array: "null" passes no word, "-" a word holding null.
int64_t fireUserList(SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& args)
{
    const int32_t listType = args.int32(0);
    const int32_t count = args.int32(1);
    // text turns "-" into an empty word, which skips the loop below and leads to a null array.
    const std::string word = args.text(2);
    if (args.failed())
        return 0;
    if (word == "null")
        return int64_t(ui.OnUserListEvent(listType, nullptr, count));
    std::vector<uint32_t> words;
    size_t start = 0;
    // The test is <= so that a trailing comma is noticed: in "5:1," the start reaches 4, the
    // word's length, and the empty last element is refused for lack of a ':'.
    while (!word.empty() && start <= word.size()) {
        const size_t comma = word.find(',', start);
        const std::string element = word.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = element.find(':');
        if (colon == std::string::npos) {
            args.fail("an element is USER:WORD: \"" + element + "\"");
            return 0;
        }
        // Each element takes two neighbouring 32-bit words. "5:1,9:-1" becomes 5, 1, 9,
        // 4294967295, which is two elements.
        words.push_back(uint32_t(args.partNumber(element.substr(0, colon), 0, UINT32_MAX)));
        // The range covers int32_t and uint32_t together, so the second word may be written signed
        // or unsigned; a negative value wraps to the same bits.
        words.push_back(uint32_t(args.partNumber(element.substr(colon + 1), INT32_MIN, UINT32_MAX)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The module reads as many elements as counted: never past what was given.
    if (args.failed() || (!word.empty() && count > 0 && size_t(count) > words.size() / 2)) {
        // If an element's number was already refused, fail keeps that first reason, so this text
        // appears only for a count that is too high. Passing fewer than given is allowed, and with
        // "-" the count is not compared.
        args.fail("more elements counted than given: " + std::to_string(count));
        return 0;
    }
    // The module receives the address of this local pointer, so the list is valid only during the
    // call. words must not grow after this line, or the pointer could dangle.
    const void* array = words.empty() ? nullptr : words.data();
    return int64_t(ui.OnUserListEvent(listType, &array, count));
}

// The table is built on first use and never changes afterwards, so pointers to its rows stay
// valid. Slots 4 and 5 have no row, and firing them is reported as an error.
const std::vector<ConfUISlot>& confUISlots()
{
    static const std::vector<ConfUISlot> slots = [] {
        std::vector<ConfUISlot> s;
        // The readers work by position, so it does not matter that C++ leaves the order in which
        // the three arguments are evaluated open.
        s.push_back({0, "iii", "STATUS PARAM HANDLE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnDeviceStatusChanged(a.int32(0), a.int32(1), a.int32(2)));
                     }});
        s.push_back({1, "uii", "LEVEL RESERVED MIC", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnAudioLevelChanged(a.uint32(0), a.int32(1), a.int32(2)));
                     }});
        s.push_back(plain(2, &IRnxConfUIAPI::reservedDevice2));
        s.push_back(plain(3, &IRnxConfUIAPI::reservedDevice3));
        s.push_back({6, "iu", "CODE USER", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnUserEvent(a.int32(0), a.uint32(1)));
                     }});
        // The list has kind t, so the first pass of fireConfUISlot does not look into it;
        // fireUserList does all the checking of its elements.
        s.push_back({7, "iit", "LIST_TYPE COUNT USER:WORD,...|-|null", fireUserList});
        s.push_back({8, "ii", "CODE VALUE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnConfStatusChanged(a.int32(0), a.int32(1)));
                     }});
        s.push_back({9, "i", "CODE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnConfStartStage(a.int32(0)));
                     }});
        // For "13 42:0 1" the record gets user 42 and reason 0, camera 42 becomes controllable,
        // and then the module is called with code 13 and count 1. With "-" in the middle the
        // module gets a null record and no camera changes.
        s.push_back({10, "iri", "CODE USER:REASON|- COUNT", [](SimCore& core, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         RnxCameraControlRecord record{};
                         const bool none = a.isNone(1);
                         if (!none) {
                             const auto parts = a.parts(1, 2);
                             // parts may return another number of fields after a failure, so the
                             // size is tested before indexing.
                             if (parts.size() == 2) {
                                 record.userId = uint32_t(a.partNumber(parts[0], 0, UINT32_MAX));
                                 record.declineReason = int32_t(a.partNumber(parts[1], INT32_MIN, INT32_MAX));
                             }
                         }
                         const int32_t code = a.int32(0);
                         const int32_t count = a.int32(2);
                         // The check comes after all three words are read and before anything is
                         // changed, so a bad record neither touches the camera state nor reaches
                         // the module.
                         if (a.failed())
                             return int64_t(0);
                         // The core hears the approval of my request first: from
                         // now on I may steer that camera.
                         if (code == 13 && !none)
                             core.confApp().videoSim().setCameraControllable(record.userId, true);
                         return int64_t(ui.OnCameraControl(code, none ? nullptr : &record, count));
                     }});
        s.push_back(plain(11, &IRnxConfUIAPI::reserved11));
        s.push_back(plain(12, &IRnxConfUIAPI::reserved12));
        s.push_back(plain(13, &IRnxConfUIAPI::reserved13));
        s.push_back(plain(14, &IRnxConfUIAPI::reserved14));
        s.push_back({15, "t", "TEXT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnInvitationSent(CStringT<char>(a.text(0))));
                     }});
        // This callback returns nothing, so the 0 only says that the call was made. The other void
        // callbacks in the table do the same.
        s.push_back({16, "t", "CODE_TEXT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnConfFailure(CStringT<char>(a.text(0)));
                         return int64_t(0);
                     }});
        s.push_back(plain(17, &IRnxConfUIAPI::reserved17));
        s.push_back({18, "ii", "RESULT VALUE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnRoomSystemCallResult(a.int32(0), a.int32(1));
                         return int64_t(0);
                     }});
        s.push_back(plain(19, &IRnxConfUIAPI::reserved19));
        // A byte accepts 0 to 255, not just 0 and 1, so a script can also send unusual flag
        // values.
        s.push_back({20, "b", "SHOW", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.ShowMeetingUI(a.byte(0)));
                     }});
        s.push_back(plain(21, &IRnxConfUIAPI::reserved21));
        s.push_back(plain(22, &IRnxConfUIAPI::reserved22));
        s.push_back(plain(23, &IRnxConfUIAPI::reserved23));
        s.push_back(plain(24, &IRnxConfUIAPI::reserved24));
        s.push_back(plain(25, &IRnxConfUIAPI::reserved25));
        s.push_back(plain(26, &IRnxConfUIAPI::reserved26));
        s.push_back(plain(27, &IRnxConfUIAPI::reserved27));
        s.push_back(plain(28, &IRnxConfUIAPI::reserved28));
        s.push_back({29, "t", "TEXT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnChatMessage(CStringT<char>(a.text(0))));
                     }});
        s.push_back({30, "tu", "MESSAGE_ID RESULT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnChatFileSent(CStringT<char>(a.text(0)), a.uint32(1));
                         return int64_t(0);
                     }});
        s.push_back({31, "tuuu", "MESSAGE_ID RATIO COMPLETE BITS_PER_SECOND",
                     [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnChatFileProgress(CStringT<char>(a.text(0)), a.uint32(1), a.uint32(2), a.uint32(3));
                         return int64_t(0);
                     }});
        s.push_back({32, "t", "MESSAGE_ID", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnChatFileStateChanged(CStringT<char>(a.text(0)));
                         return int64_t(0);
                     }});
        s.push_back({33, "ti", "MESSAGE_ID RESULT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnDownloadLinkResult(CStringT<char>(a.text(0)), a.int32(1)));
                     }});
        s.push_back({34, "tt", "MESSAGE_ID TEXT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(
                             ui.OnCaptionMessageWithId(CStringT<char>(a.text(0)), CStringT<char>(a.text(1))));
                     }});
        s.push_back({35, "t", "TEXT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnRealtimeCaption(CStringT<char>(a.text(0))));
                     }});
        s.push_back({36, "ti", "TEXT VALUE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnCaptionMessage(CStringT<char>(a.text(0)), a.int32(1)));
                     }});
        s.push_back(plain(37, &IRnxConfUIAPI::reserved37));
        s.push_back(plain(38, &IRnxConfUIAPI::reserved38));
        s.push_back(plain(39, &IRnxConfUIAPI::reserved39));
        s.push_back({40, "ii", "KIND DETAIL", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnShareWindowEvent(a.int32(0), a.int32(1));
                         return int64_t(0);
                     }});
        s.push_back({41, "ii", "KIND DETAIL", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnAnnotationEvent(a.int32(0), a.int32(1));
                         return int64_t(0);
                     }});
        // The address goes to the module as the bare number the script wrote; nothing here
        // allocates or fills memory for it.
        s.push_back({42, "ipi", "KIND ADDRESS DETAIL", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnAnnotationEventWithData(a.int32(0), a.pointer(1), a.int32(2));
                         return int64_t(0);
                     }});
        s.push_back({43, "bbb", "RESULT HAS_PASSWORD HAS_SCREEN_NAME", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnConfirmMeetingInfo(a.byte(0), a.byte(1), a.byte(2)));
                     }});
        s.push_back({44, "bb", "RESULT NEED_WAIT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnConfirmPasswordResult(a.byte(0), a.byte(1)));
                     }});
        s.push_back({45, "bb", "CAN_JOIN_NOW HAS_SCREEN_NAME", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnConfirmMeetingStatus(a.byte(0), a.byte(1)));
                     }});
        // This and the next callback have real names but take no arguments, so plain serves them
        // as well.
        s.push_back(plain(46, &IRnxConfUIAPI::OnConfirmVanityURLSelect));
        s.push_back(plain(47, &IRnxConfUIAPI::OnIdentityVerificationNeeded));
        s.push_back({48, "ii", "RESERVED RESULT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnIdentityVerificationResult(a.int32(0), a.int32(1)));
                     }});
        s.push_back({49, "i", "RESULT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnMainClientLoginResult(a.int32(0));
                         return int64_t(0);
                     }});
        s.push_back({50, "u", "USER", fireAvatar});
        s.push_back(plain(51, &IRnxConfUIAPI::reserved51));
        s.push_back(plain(52, &IRnxConfUIAPI::reserved52));
        s.push_back({53, "i", "VALUE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnWebinarNeedRegister(a.int32(0));
                         return int64_t(0);
                     }});
        s.push_back(plain(54, &IRnxConfUIAPI::reserved54));
        s.push_back(plain(55, &IRnxConfUIAPI::reserved55));
        s.push_back({56, "tt", "LATEST_VERSION DOWNLOAD_URL", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(
                             ui.OnHelperAppUpdateAnswer(CStringT<char>(a.text(0)), CStringT<char>(a.text(1))));
                     }});
        s.push_back(plain(57, &IRnxConfUIAPI::reserved57));
        s.push_back({58, "i", "STATUS", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnMainClientSipStatus(a.int32(0));
                         return int64_t(0);
                     }});
        s.push_back(plain(59, &IRnxConfUIAPI::reserved59));
        s.push_back({60, "ui", "USER TYPE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnSupportRemoteControlRequest(a.uint32(0), a.int32(1)));
                     }});
        s.push_back({61, "uib", "USER TYPE APPROVED", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnSupportRemoteControlResponse(a.uint32(0), a.int32(1), a.byte(2)));
                     }});
        s.push_back(plain(62, &IRnxConfUIAPI::reserved62));
        s.push_back(plain(63, &IRnxConfUIAPI::reserved63));
        s.push_back({64, "pi", "DEVICE_ADDRESS VALUE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnMyVideoDeviceStarted(a.pointer(0), a.int32(1)));
                     }});
        s.push_back({65, "t", "PATH", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         return int64_t(ui.OnVirtualBackgroundDownloaded(CStringT<char>(a.text(0))));
                     }});
        s.push_back(plain(66, &IRnxConfUIAPI::reserved66));
        s.push_back(plain(67, &IRnxConfUIAPI::reserved67));
        s.push_back(plain(68, &IRnxConfUIAPI::reserved68));
        s.push_back(plain(69, &IRnxConfUIAPI::reserved69));
        s.push_back(plain(70, &IRnxConfUIAPI::OnLowSpeakerVolume));
        s.push_back(plain(71, &IRnxConfUIAPI::reserved71));
        // For "0 100:40:1" the module gets result 0 and a record with 100, 40 and flag 1; with "-"
        // it gets a null record.
        s.push_back({72, "ir", "RESULT VALUE1:VALUE2:FLAG|-", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         RnxCloudRecordingStorage storage{};
                         const bool none = a.isNone(1);
                         if (!none) {
                             const auto parts = a.parts(1, 3);
                             if (parts.size() == 3) {
                                 storage.value1 = a.partNumber(parts[0], INT64_MIN, INT64_MAX);
                                 storage.value2 = a.partNumber(parts[1], INT64_MIN, INT64_MAX);
                                 storage.flag = uint8_t(a.partNumber(parts[2], 0, 255));
                             }
                         }
                         // Read ahead of the failure test, so that one test covers the record and
                         // the result alike. A failure skips the call, and fireConfUISlot sees it
                         // in the reader.
                         const int32_t result = a.int32(0);
                         if (!a.failed())
                             ui.OnCloudRecordingStorageInfo(result, none ? nullptr : &storage);
                         return int64_t(0);
                     }});
        s.push_back({73, "ii", "RESULT CAN_RECORD", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnCloudRecordingStorageCheck(a.int32(0), a.int32(1));
                         return int64_t(0);
                     }});
        s.push_back({74, "i", "KIND", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnAudioStateChanged(a.int32(0));
                         return int64_t(0);
                     }});
        s.push_back(plain(75, &IRnxConfUIAPI::reserved75));
        s.push_back({76, "ii", "KIND RESULT", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnGuestRoleVerified(a.int32(0), a.int32(1));
                         return int64_t(0);
                     }});
        s.push_back(plain(77, &IRnxConfUIAPI::reserved77));
        s.push_back({78, "r", "PREVIEW:DOWNLOAD:NAME:THUMBNAIL:SIZE:ID:TYPE|-",
                     [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         // "-" is the module's null case and must be handled before parts, which
                         // would refuse it as a record of one field.
                         if (a.isNone(0)) {
                             ui.OnFileSharedToChat(nullptr);
                             return int64_t(0);
                         }
                         const auto p = a.parts(0, 7);
                         // Past this test there are exactly seven parts, which makes the indexes
                         // up to 6 valid. A ':' inside a field would give eight and stop here.
                         if (a.failed())
                             return int64_t(0);
                         // The record lives on this stack frame, so the module can use its address
                         // only until the callback returns.
                         const ShareFileInMeetingChatParam_s file{CStringT<char>(p[0]), CStringT<char>(p[1]),
                                                                  CStringT<char>(p[2]), CStringT<char>(p[3]),
                                                                  CStringT<char>(p[4]), CStringT<char>(p[5]),
                                                                  CStringT<char>(p[6])};
                         ui.OnFileSharedToChat(&file);
                         return int64_t(0);
                     }});
        s.push_back(plain(79, &IRnxConfUIAPI::reserved79));
        s.push_back({80, "ii", "RESERVED VALUE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnRealNameAuthSMSRequested(a.int32(0), a.int32(1));
                         return int64_t(0);
                     }});
        s.push_back({81, "ttti", "USER_ID USER_NAME SNS_ID SNS_TYPE", [](SimCore&, IRnxConfUIAPI& ui, ConfUIArgs& a) {
                         ui.OnMainClientSignedIn(CStringT<char>(a.text(0)), CStringT<char>(a.text(1)),
                                                 CStringT<char>(a.text(2)), a.int32(3));
                         return int64_t(0);
                     }});
        return s;
    }();
    return slots;
}

// Returns null for a number without a row. The search goes by the slot field and not by position,
// since the gap at 4 and 5 shifts the later rows.
const ConfUISlot* findConfUISlot(int slot)
{
    for (const ConfUISlot& row : confUISlots()) {
        if (row.slot == slot)
            return &row;
    }
    return nullptr;
}

} // namespace

// Makes one callback and returns true with the module's answer in result. On any failure it
// returns false with a reason in error and 0 in result, and the module has not been called.
bool fireConfUISlot(SimCore& core, int slot, const std::vector<std::string>& words, int64_t& result,
                    std::string& error)
{
    result = 0;
    const ConfUISlot* row = findConfUISlot(slot);
    if (!row) {
        error = "the core calls no slot " + std::to_string(slot) + " of the callback interface";
        return false;
    }
    // Asked for at each firing and not stored, so a callback object handed over later is picked
    // up.
    IRnxConfUIAPI* ui = core.confApp().confUI();
    if (!ui) {
        error = "the meeting module handed the core no callback object";
        return false;
    }
    const std::string kinds = row->kinds;
    if (words.size() != kinds.size()) {
        // The test of usage avoids a blank before the closing quote: slot 8 gives "conf-ui 8 CODE
        // VALUE" and slot 2 just "conf-ui 2".
        error = "expected \"conf-ui " + std::to_string(slot) + (*row->usage ? " " : "") + row->usage + "\"";
        return false;
    }
    // Every number is checked before the call, so a bad word calls nothing.
    ConfUIArgs check(words, error);
    // This pass throws the values away and is there for its failures. It runs from left to right,
    // so the first bad word is the one reported.
    for (size_t i = 0; i < kinds.size(); ++i) {
        switch (kinds[i]) {
        case 'i':
            check.int32(i);
            break;
        case 'u':
            check.uint32(i);
            break;
        case 'b':
            check.byte(i);
            break;
        case 'p':
            check.pointer(i);
            break;
        // Kinds t and r land here: any text is acceptable, and a record is checked by the row's
        // own function. A new numeric kind needs its own case above, or its words would go
        // unchecked until the row reads them.
        default:
            break;
        }
    }
    if (check.failed())
        return false;
    ConfUIArgs args(words, error);
    const int64_t answer = row->fire(core, *ui, args);
    // Numbers were checked above, so a failure now comes from a record or a user list. The rows
    // that read those return before calling the module, so false still means that no call was
    // made.
    if (args.failed())
        return false;
    result = answer;
    return true;
}

// Registers the "conf-ui" event with the core. The handler captures nothing and works on the core
// it is passed, so it holds no reference to this argument.
void installConfUIEvents(SimCore& core)
{
    core.addEvent("conf-ui", [](SimCore& c, const std::vector<std::string>& words, std::string& error) {
        if (words.empty()) {
            error = "expected \"conf-ui SLOT ARGUMENTS...\"";
            return false;
        }
        // The first word is the slot; only the words after it are counted against the row's kinds.
        std::vector<std::string> rest(words.begin() + 1, words.end());
        std::string slotError;
        ConfUIArgs first(words, slotError);
        // Any int32_t passes here, even a negative one; fireConfUISlot then refuses a number that
        // has no row.
        const int32_t slot = first.int32(0);
        if (first.failed()) {
            error = slotError;
            return false;
        }
        // The module's answer is dropped, as an event reports only success or an error. Code that
        // needs the answer calls fireConfUISlot directly.
        int64_t result = 0;
        return fireConfUISlot(c, slot, rest, result, error);
    });
}

// Returns one line per row in table order, worded like the expected form in the error message, for
// example "conf-ui 6 CODE USER". New rows appear here without further work.
std::vector<std::string> confUISlotUsage()
{
    std::vector<std::string> usage;
    for (const ConfUISlot& row : confUISlots())
        usage.push_back("conf-ui " + std::to_string(row.slot) + (*row.usage ? " " : "") + row.usage);
    return usage;
}

} // namespace simcore
