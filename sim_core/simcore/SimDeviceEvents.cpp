/*
 * Turns scenario lines about audio devices, capture devices, windows, screens and HID devices into
 * calls on the simulated backends. installDeviceEvents registers one handler per event name with
 * the core, and each handler gets the words after that name, the first usually a verb. A handler
 * checks its words, converts them with the small parsers here and then makes its change, so a
 * refused line leaves the simulation as it was. Success returns true; a refusal returns false with
 * a message in `error`. The handlers keep no state of their own: what is plugged in or open lives
 * in the backends.
 */
#include "simcore/SimDeviceEvents.h"

#include "simcore/SimCore.h"

#include "av/AudioDeviceManager.h"
#include "av/CaptureDevice.h"
#include "av/SimulatedAudioDeviceBackend.h"
#include "av/SimulatedCaptureDeviceBackend.h"
#include "hid/HIDManager.h"
#include "hid/SimulatedHIDBackend.h"
#include "ns/Screen.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/WindowList.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace simcore {

namespace {

using Words = std::vector<std::string>;

// Always returns false, so that a handler can set the message and refuse the line in one return
// statement, also as the right side of `||`.
bool fail(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

// `count` includes the verb but not the event name: "audio-device unplug UID" expects 2. Handlers
// call this before they index into the words, so a verb's fixed positions are known to exist.
bool expectWords(const Words& words, size_t count, const char* usage, std::string& error)
{
    if (words.size() == count)
        return true;
    return fail(error, std::string("expected \"") + usage + "\"");
}

// Takes a word only if all of it is a number: "12.5" gives 12.5, while "12px" stops at the p and
// is refused, as is an empty word. The finite check is needed because from_chars also reads "inf"
// and "nan". The limit of 1e6 either way is inclusive.
std::optional<double> coordinate(const std::string& word)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || std::fabs(value) > 1e6)
        return std::nullopt;
    return value;
}

// Four words from `first` as a rectangle in the window server's global
// coordinates; sizes must not be negative.
bool rectangle(const Words& words, size_t first, ns::Rect& out, std::string& error)
{
    // The caller must have checked that four words follow `first`, as they are read here without a
    // bounds check. The values are gathered in x, y, width, height order and `out` is written only
    // once all four have passed.
    double v[4];
    for (size_t i = 0; i < 4; ++i) {
        auto c = coordinate(words[first + i]);
        if (!c)
            return fail(error, "\"" + words[first + i] + "\" is not a coordinate");
        v[i] = *c;
    }
    if (v[2] < 0 || v[3] < 0)
        return fail(error, "a window cannot have a negative size");
    out = ns::Rect(v[0], v[1], v[2], v[3]);
    return true;
}

// --- audio-device ------------------------------------------------------------

const std::map<std::string, av::AudioTransport, std::less<>>& transports()
{
    // Built on the first call and shared afterwards. The names are matched exactly, so "USB" in
    // capitals is not found.
    static const std::map<std::string, av::AudioTransport, std::less<>> names{
        {"builtin", av::AudioTransport::BuiltIn}, {"usb", av::AudioTransport::USB},
        {"bluetooth", av::AudioTransport::Bluetooth}, {"hdmi", av::AudioTransport::HDMI},
        {"displayport", av::AudioTransport::DisplayPort}, {"virtual", av::AudioTransport::Virtual},
    };
    return names;
}

bool audioDevice(const Words& words, std::string& error)
{
    // The backend is fetched anew for each event, and a null pointer means that the devices are
    // not simulated, in which case the event is refused before any word is looked at.
    auto* sim = av::AudioDeviceManager::shared().simulated();
    if (!sim)
        return fail(error, "the audio devices are not simulated");
    // With no words the verb is empty, which matches no branch and falls through to the usage
    // message at the end instead of reading words[0].
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "plug") {
        if (words.size() != 4 && words.size() != 5)
            return fail(error, "expected \"audio-device plug input|output|both UID NAME [TRANSPORT]\"");
        av::AudioDevice device;
        const std::string& scope = words[1];
        if (scope != "input" && scope != "output" && scope != "both")
            return fail(error, "an audio device is input, output or both, not " + scope);
        // The two tests are each written against the opposite scope so that "both" passes both of
        // them: "input" fills only device.input, "output" only device.output, and "both" the two.
        if (scope != "output")
            device.input = av::AudioStream{};
        if (scope != "input")
            device.output = av::AudioStream{};
        device.uid = words[2];
        device.name = words[3];
        // USB stands unless a fifth word names another transport.
        device.transport = av::AudioTransport::USB;
        if (words.size() == 5) {
            const auto it = transports().find(words[4]);
            if (it == transports().end())
                return fail(error, "no audio transport " + words[4]);
            device.transport = it->second;
        }
        // Uids have to stay unique because unplug and default find their device by uid alone. The
        // check comes before the move below, which gives the device's strings away.
        if (sim->deviceWithUID(device.uid) != av::kAudioObjectUnknown)
            return fail(error, "an audio device with the uid " + device.uid + " is already plugged in");
        sim->plugIn(std::move(device));
        return true;
    }
    if (verb == "unplug") {
        if (!expectWords(words, 2, "audio-device unplug UID", error))
            return false;
        const av::AudioDeviceID id = sim->deviceWithUID(words[1]);
        if (id == av::kAudioObjectUnknown || !sim->unplug(id))
            return fail(error, "no audio device with the uid " + words[1]);
        return true;
    }
    if (verb == "default") {
        if (!expectWords(words, 3, "audio-device default input|output UID", error))
            return false;
        if (words[1] != "input" && words[1] != "output")
            return fail(error, "a default audio device is input or output, not " + words[1]);
        const av::AudioDeviceID id = sim->deviceWithUID(words[2]);
        if (id == av::kAudioObjectUnknown)
            return fail(error, "no audio device with the uid " + words[2]);
        // The uid is known at this point, so a refusal by the backend is reported as the device
        // lacking that direction, for instance when an output-only device is named as the default
        // input.
        if (!sim->setDefaultDevice(words[1] == "input" ? av::AudioScope::Input : av::AudioScope::Output, id))
            return fail(error, "the audio device " + words[2] + " has no " + words[1]);
        return true;
    }
    return fail(error, "expected \"audio-device plug|unplug|default ...\"");
}

// --- capture-device and media-access ------------------------------------------

std::optional<std::string> mediaType(const std::string& word)
{
    // Maps the scenario's word to the media type string that the capture backend is keyed by; any
    // other word gives nullopt, which callers turn into their own message.
    if (word == "video")
        return std::string(av::AVMediaTypeVideo);
    if (word == "audio")
        return std::string(av::AVMediaTypeAudio);
    return std::nullopt;
}

bool captureDevice(const Words& words, std::string& error)
{
    auto* sim = av::CaptureDevice::simulated();
    if (!sim)
        return fail(error, "the capture devices are not simulated");
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "plug") {
        if (!expectWords(words, 4, "capture-device plug video|audio UID NAME", error))
            return false;
        const auto type = mediaType(words[1]);
        if (!type)
            return fail(error, "a capture device takes video or audio, not " + words[1]);
        av::CaptureDeviceDescription device;
        device.mediaType = *type;
        device.uniqueID = words[2];
        device.localizedName = words[3];
        // Only a video device is given a format, a single 1280 by 720 one; an audio device keeps
        // the description's default list.
        if (*type == av::AVMediaTypeVideo)
            device.formats = {{1280, 720, 1, 30}};
        sim->connect(std::move(device));
        return true;
    }
    if (verb == "unplug") {
        if (!expectWords(words, 2, "capture-device unplug UID", error))
            return false;
        if (!sim->disconnect(words[1]))
            return fail(error, "no capture device with the uid " + words[1]);
        return true;
    }
    return fail(error, "expected \"capture-device plug|unplug ...\"");
}

bool mediaAccess(const Words& words, std::string& error)
{
    auto* sim = av::CaptureDevice::simulated();
    if (!sim)
        return fail(error, "the capture devices are not simulated");
    if (!expectWords(words, 2, "media-access video|audio allow|deny|ask", error))
        return false;
    const auto type = mediaType(words[0]);
    if (!type)
        return fail(error, "media access is for video or audio, not " + words[0]);
    const std::string& answer = words[1];
    if (answer == "ask") {
        // Prompts stay on screen until allow or deny.
        sim->setPromptAnswer(*type, std::nullopt);
        return true;
    }
    if (answer != "allow" && answer != "deny")
        return fail(error, "the user answers allow, deny or ask, not " + answer);
    // One answer is used twice: it is set as the answer to prompts for this media type, and it is
    // also given to prompts through answerPrompts, so that one left waiting by "ask" gets its
    // reply.
    const bool granted = answer == "allow";
    sim->setPromptAnswer(*type, granted);
    sim->answerPrompts(*type, granted);
    return true;
}

// --- other-window and screen-recording ------------------------------------------

std::optional<uint32_t> otherWindowNamed(const ns::SimulatedWindowListBackend& sim, const std::string& name)
{
    // Returns the number of the first window with that name. Scenarios know windows by name while
    // the backend's calls take numbers, so every verb but open goes through this look-up.
    for (const auto& entry : sim.otherWindows())
        if (entry.name == name)
            return entry.number;
    return std::nullopt;
}

bool otherWindow(const Words& words, std::string& error)
{
    auto* sim = ns::WindowList::simulated();
    if (!sim)
        return fail(error, "the window server is not simulated");
    const std::string verb = words.empty() ? "" : words[0];
    // Handled ahead of the common look-up below, since open needs the name to be free and the
    // other verbs need it to exist.
    if (verb == "open") {
        if (!expectWords(words, 7, "other-window open NAME OWNER X Y WIDTH HEIGHT", error))
            return false;
        if (otherWindowNamed(*sim, words[1]))
            return fail(error, "another application already has a window named " + words[1]);
        ns::WindowListEntry entry;
        entry.name = words[1];
        entry.ownerName = words[2];
        // A process of its own, beside this one and the simulated core.
        entry.ownerPID = 5000;
        // The rectangle starts at word 3, after the verb, name and owner, which with its four
        // numbers makes the 7 words checked above.
        if (!rectangle(words, 3, entry.bounds, error))
            return false;
        sim->openWindow(std::move(entry));
        return true;
    }
    if (words.size() < 2)
        return fail(error, "expected \"other-window open|move|show|hide|close NAME ...\"");
    // Looked up before the verb is examined, so an unknown verb with an unknown name is reported
    // as a missing window.
    const auto number = otherWindowNamed(*sim, words[1]);
    if (!number)
        return fail(error, "no other application's window is named " + words[1]);
    if (verb == "move") {
        if (!expectWords(words, 6, "other-window move NAME X Y WIDTH HEIGHT", error))
            return false;
        ns::Rect bounds;
        if (!rectangle(words, 2, bounds, error))
            return false;
        // If the backend accepts the move, `||` stops there and the result is true; otherwise fail
        // sets the message and makes it false. The verbs below return in the same way.
        return sim->moveWindow(*number, bounds) || fail(error, "cannot move " + words[1]);
    }
    if (verb == "show" || verb == "hide") {
        if (!expectWords(words, 2, "other-window show|hide NAME", error))
            return false;
        return sim->setOnScreen(*number, verb == "show") || fail(error, "cannot change " + words[1]);
    }
    if (verb == "close") {
        if (!expectWords(words, 2, "other-window close NAME", error))
            return false;
        return sim->closeWindow(*number) || fail(error, "cannot close " + words[1]);
    }
    if (verb == "alpha") {
        if (!expectWords(words, 3, "other-window alpha NAME ALPHA", error))
            return false;
        // Reuses the coordinate parser for its whole-word and finite checks, then narrows the
        // range to 0 to 1, both ends included.
        const auto alpha = coordinate(words[2]);
        if (!alpha || *alpha < 0 || *alpha > 1)
            return fail(error, "an opacity is a number from 0 to 1, not " + words[2]);
        return sim->setAlpha(*number, *alpha) || fail(error, "cannot change " + words[1]);
    }
    return fail(error, "expected \"other-window open|move|show|hide|close|alpha NAME ...\"");
}

bool screenRecording(const Words& words, std::string& error)
{
    auto* sim = ns::WindowList::simulated();
    if (!sim)
        return fail(error, "the window server is not simulated");
    if (!expectWords(words, 1, "screen-recording allow|deny", error))
        return false;
    if (words[0] != "allow" && words[0] != "deny")
        return fail(error, "screen recording is allowed or denied, not " + words[0]);
    sim->setScreenCaptureAccess(words[0] == "allow");
    return true;
}

// --- screens ----------------------------------------------------------------------

// The machine's screens, side by side from the left: each WIDTH HEIGHT, the
// first the main screen, with the 25-point menu bar off its visible frame.
bool screens(const Words& words, std::string& error)
{
    // The words come in pairs, so an odd count is refused here; without that, the inner loop would
    // read past the end for the last screen's height.
    if (words.empty() || words.size() % 2 != 0)
        return fail(error, "expected \"screens WIDTH HEIGHT [WIDTH HEIGHT...]\"");
    std::vector<ns::ScreenDescription> list;
    double x = 0;
    for (size_t i = 0; i < words.size(); i += 2) {
        double size[2] = {0, 0};
        for (size_t k = 0; k < 2; ++k) {
            const std::string& word = words[i + k];
            // The tests run in this order for a reason: std::stoi throws on text without digits
            // and on overflow, and it is reached only with one to five digits. "00100" passes as
            // 100.
            if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(word) < 100)
                return fail(error, "a screen's width and height are whole numbers from 100 to 99999, not " + word);
            size[k] = std::stoi(word);
        }
        const ns::Rect frame(x, 0, size[0], size[1]);
        // The list is empty only while the first screen is being built, so only that one loses 25
        // points of visible height. For "screens 1440 900 1920 1080" the first frame is 1440 by
        // 900 at x 0 with 875 visible, and the second starts at x 1440 with all 1080 visible.
        const double menuBar = list.empty() ? 25 : 0;
        list.push_back({frame, ns::Rect(x, 0, size[0], size[1] - menuBar), 1.0, "Screen " + std::to_string(list.size() + 1)});
        x += size[0];
    }
    // Called once with the full list after every word has passed, so a bad size in a later pair
    // does not leave half the screens configured.
    ns::Screen::configure(list);
    return true;
}

// --- hid ------------------------------------------------------------------------

std::optional<uint32_t> hexNumber(const std::string& word, uint32_t max)
{
    std::string_view digits = word;
    // from_chars does not accept a 0x prefix even in base 16, so it is cut off first. "0x1F" and
    // "1F" both give 31; a bare "0x" keeps its prefix, stops at the x and is refused.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value > max)
        return std::nullopt;
    return value;
}

// The words from `first` joined by spaces, without the double quotes a
// scenario may have kept around them.
std::string restJoined(const Words& words, size_t first)
{
    // Lets a name hold spaces: the words Desk and Phone become "Desk Phone". Only one surrounding
    // pair of quotes is removed, and a run of several spaces in the scenario cannot be recovered
    // from the split words.
    std::string text;
    for (size_t i = first; i < words.size(); ++i)
        text += (i > first ? " " : "") + words[i];
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

std::optional<hid::DeviceID> hidDeviceID(const std::string& word)
{
    // Ids are read as decimal, unlike the hexadecimal vendor, product and report bytes. Zero is
    // refused, as ids count from 1.
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value == 0)
        return std::nullopt;
    return hid::DeviceID(value);
}

bool hidDevice(const Words& words, std::string& error)
{
    auto* sim = hid::Manager::simulated();
    if (!sim)
        return fail(error, "the HID devices are not simulated");
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "plug") {
        if (words.size() < 4)
            return fail(error, "expected \"hid plug VENDOR PRODUCT NAME\"");
        const auto vendor = hexNumber(words[1], 0xFFFF);
        const auto product = hexNumber(words[2], 0xFFFF);
        // The message quotes the first bad word: if the vendor parsed, the product must be the one
        // at fault.
        if (!vendor || !product)
            return fail(error, "a HID vendor or product id is a hexadecimal number up to 0xFFFF, not " +
                                   (vendor ? words[2] : words[1]));
        hid::DeviceInfo device;
        device.vendorID = *vendor;
        device.productID = *product;
        // A telephony headset.
        device.usagePage = 0x0B;
        device.usage = 0x05;
        device.product = restJoined(words, 3);
        // The count check above does not cover this case: a name given as just two double quotes
        // is one word, but becomes empty once they are stripped.
        if (device.product.empty())
            return fail(error, "a HID device needs a name");
        sim->plug(std::move(device));
        return true;
    }
    if (verb == "unplug") {
        if (!expectWords(words, 2, "hid unplug ID", error))
            return false;
        const auto id = hidDeviceID(words[1]);
        if (!id || !sim->unplug(*id))
            return fail(error, "no HID device " + words[1]);
        return true;
    }
    if (verb == "report") {
        if (words.size() < 3)
            return fail(error, "expected \"hid report ID BYTES\"");
        const auto id = hidDeviceID(words[1]);
        if (!id)
            return fail(error, "no HID device " + words[1]);
        // Each remaining word is one byte, so "hid report 1 01 20" sends the bytes 0x01 and 0x20
        // to device 1. Nothing is sent until all words have parsed, and "0120" as one word is
        // refused for exceeding 0xFF.
        std::vector<uint8_t> report;
        for (size_t i = 2; i < words.size(); ++i) {
            const auto byte = hexNumber(words[i], 0xFF);
            if (!byte)
                return fail(error, "a report byte is hexadecimal, 00 to FF, not " + words[i]);
            report.push_back(uint8_t(*byte));
        }
        if (!sim->sendInputReport(*id, std::move(report)))
            return fail(error, "no HID device " + words[1]);
        return true;
    }
    return fail(error, "expected \"hid plug|unplug|report ...\"");
}

} // namespace

void installDeviceEvents(SimCore& core)
{
    // The handlers share one signature without SimCore, so they fit in a table of plain function
    // pointers. A new event needs an entry here and its lines in deviceEventUsage.
    const std::pair<const char*, bool (*)(const Words&, std::string&)> events[] = {
        {"audio-device", audioDevice},   {"capture-device", captureDevice},      {"media-access", mediaAccess},
        {"other-window", otherWindow},   {"screen-recording", screenRecording},  {"hid", hidDevice},
        {"screens", screens},
    };
    for (const auto& [name, handler] : events)
        core.addEvent(name, [handler = handler](SimCore&, const Words& words, std::string& error) {
            return handler(words, error);
        });
}

std::vector<std::string> deviceEventUsage()
{
    // These texts are separate from the usage strings in the handlers' errors, so a change to an
    // event's words has to be made in both places.
    return {
        "audio-device plug input|output|both UID NAME [builtin|usb|bluetooth|hdmi|displayport|virtual]",
        "audio-device unplug UID",
        "audio-device default input|output UID",
        "capture-device plug video|audio UID NAME",
        "capture-device unplug UID",
        "media-access video|audio allow|deny|ask",
        "other-window open NAME OWNER X Y WIDTH HEIGHT",
        "other-window move NAME X Y WIDTH HEIGHT",
        "other-window show|hide|close NAME",
        "other-window alpha NAME ALPHA (the window's opacity, 0 to 1)",
        "screen-recording allow|deny",
        "screens WIDTH HEIGHT [WIDTH HEIGHT]... (side by side from the left, the first the main screen)",
        "hid plug VENDOR PRODUCT NAME (hexadecimal ids; the device ids count from 1 in plug order)",
        "hid unplug ID",
        "hid report ID BYTES (hexadecimal bytes, the report id first)",
    };
}

} // namespace simcore
