#pragma once
// The module's private folders under the user's data folder, shaped in part
// by names from outside (the user's JID, ids the core or a peer gave). Such
// a name enters a path only hex-encoded: never a separator, a way up, a NUL
// or a name that differs from another id's only in letter case. A folder is
// made 0700, and an existing one is used only when it is a real folder (no
// link) of this user that neither group nor others may write. A path built
// in one is checked to lie inside it before anything is written there.

#include <string>
#include <string_view>

namespace kl_private_folder {

// The id as lower-case hex, two digits a byte ("" for "").
std::string hexFolderName(std::string_view id);
// A real folder of this user that no one else may write.
bool isPrivateFolder(const std::string& path);
// Makes the folder 0700 when missing; true when it is then private.
bool makePrivateFolder(const std::string& path);
// The path names an entry directly in the folder: its name is neither
// empty, "." nor "..", and no part of it leads elsewhere.
bool isDirectlyInside(const std::string& path, const std::string& folder);

} // namespace kl_private_folder
