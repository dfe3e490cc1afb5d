#pragma once
// KLInviteCalloutInput: the checks and small text rules of the invite
// window's Phone and Room System tabs, kept apart from the window so that
// each can be tried on any input. Everything here is a pure function of
// its arguments; nothing touches the core or a view.
//
// What the tabs take from the user or the core passes through here before
// it is dialled, called, sent or shown: phone numbers keep only the
// characters a dialler understands, room addresses, gateway entries and
// pairing codes are refused when too long or holding characters they may
// not hold, and names are shown only when they are well-formed text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLInviteCalloutInput {
public:
    // The characters a phone number may hold.
    static constexpr const char* kPhoneNumberCharacters = "1234567890*#()-+";
    // Longest room address (a host name with a user part and a port fits).
    static constexpr size_t kMaxAddressLength = 255;
    // Most gateway entries taken from the core's list.
    static constexpr size_t kMaxGatewayEntries = 32;
    // Longest name shown for a room, in bytes.
    static constexpr size_t kMaxNameLength = 256;
    // A pairing code has this many one-character fields.
    static constexpr size_t kPairingCodeLength = 5;

    // The text with every character outside kPhoneNumberCharacters removed,
    // wherever it stands.
    static std::string filterPhoneNumber(const std::string& text);

    // The gateway text split at ";", empty entries kept (a trailing ";"
    // gives an empty last entry); entries that are not valid addresses are
    // left out, and at most kMaxGatewayEntries are taken. None for nil.
    static std::vector<std::string> splitGatewayList(const std::optional<std::string>& gateway);
    // An H.323 or SIP address: 1 to kMaxAddressLength printable ASCII
    // characters of the kinds such addresses use (letters, digits and
    // . - _ : @ [ ] # * + ; = / ~ %), no space, quote or angle bracket.
    static bool isValidRoomAddress(const std::string& text);

    // A room's name as it may be shown: valid UTF-8, no control characters,
    // not longer than kMaxNameLength bytes. Nothing when it is not.
    static std::optional<std::string> displayableName(const std::optional<std::string>& name);

    // One pairing-code field's text after an edit: its first character when
    // that is an ASCII letter or digit, else empty.
    static std::string pairingCharacter(const std::string& text);
    // A whole code: exactly kPairingCodeLength ASCII letters or digits.
    static bool isValidPairingCode(const std::string& code);

    // The first name (in order) whose lower-cased text starts with the
    // lower-cased typed text; nothing for an empty typed text.
    static std::optional<size_t> completionIndex(const std::vector<std::string>& names, const std::string& typed);

    // The meeting number grouped for reading: "123 456 7890".
    static std::string formateMeeingNumberWithOriginNumber(int64_t number);
};
