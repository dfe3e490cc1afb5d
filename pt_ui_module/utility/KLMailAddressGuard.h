#pragma once
// KLMailAddressGuard: turns an e-mail address that came from a profile, a
// directory record or a message into a mailto address, and opens it in
// the user's mail program. Only a strictly valid address (one "@", a plain
// local part and host, no control characters, no "?", "&", blanks or line
// ends) passes, percent-encoded: an address that would add headers, a body
// or further recipients to the mail opens nothing.

#include <string>
#include <string_view>

namespace kl_mail_address_guard {

// Whether text is an address a new mail may be written to.
bool isMailableAddress(std::string_view text);
// "mailto:" and the percent-encoded address; empty when the address does
// not pass isMailableAddress.
std::string mailtoURLForAddress(std::string_view text);
// Opens the mailto address of text through the workspace; false (and
// nothing opened) when the address does not pass or the workspace refuses.
bool openMailToAddress(std::string_view text);

} // namespace kl_mail_address_guard
