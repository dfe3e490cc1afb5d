#pragma once
// kl_download_names: where a file someone sent goes in a folder (the
// user's Downloads): under its own name, or, when that is taken,
// "name(n).ext" ("name(n)" without an extension) with the smallest free n
// from 1; only the last dot starts the extension ("archive.tar.gz" becomes
// "archive.tar(1).gz"). Both the main window's chats and the meeting's chat
// name their downloads this way. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kl_download_names {

// The name's extension: after its last dot, when the dot neither begins
// nor ends the name; empty otherwise.
std::string_view extensionOf(std::string_view name);
// The n-th other name: "name(n).ext", or "name(n)" without an extension.
std::string numberedName(std::string_view name, int n);
// Whether path lies directly inside folder.
bool isDirectlyInside(const std::string& path, const std::string& folder);

// The name a sender's file name gives on this disk: its last path
// component with separators and control characters taken out; nullopt
// when that leaves "", "." or "..".
std::optional<std::string> sanitizedFileName(std::string_view name);

// The first of name, name(1), name(2) ... in folder that take(path)
// accepts (the caller checks or claims the place); *chosenName, when
// given, is the name found. nullopt when none does within a bound, or when
// name is not a plain file name.
using TakePlace = std::function<bool(const std::string& path)>;
std::optional<std::string> freePlace(const std::string& folder, const std::string& name, const TakePlace& take,
                                     std::string* chosenName = nullptr);
// freePlace claiming each candidate by creating it empty in one step
// (never following a link), so that two downloads never share a name.
std::optional<std::string> claimFreePlace(const std::string& folder, const std::string& name,
                                          std::string* chosenName = nullptr);

} // namespace kl_download_names
