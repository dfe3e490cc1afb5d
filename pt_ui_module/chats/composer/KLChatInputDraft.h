#pragma once
// The draft string of the chat input views, as a session keeps it in the
// messaging core: the compact JSON text of one array of the text's runs in
// order: plain text as strings, and objects for mentions ("at": name,
// jid), built-in emoji ("emoji": index), screenshots ("screenshot": path)
// and other pictures ("file": path). Pictures are files in the composer's
// private picture folder; a draft comes back from the core, so a path
// anywhere else is never read. Both input views (the composer's and the
// message editor's) read and write it here; main thread only.

#include "ns/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class AttributedString;
class View;
} // namespace ns

namespace chat_draft {

// The composer keeps screenshots as such and drops a blank text; the
// message editor keeps screenshots as pictures and only an empty text is
// no draft.
enum class Family { Composer, Editor };

// The draft string of the text; empty when there is nothing to keep. A
// picture without a file in the private folder is put there first (its own
// file copied, else its image written as JPEG) and its attachment names
// that file from then on, so later saves reuse it; one that cannot be
// kept is left out.
std::string savedString(const ns::AttributedString& text, Family family);

// The draft's items as text to append; null for an empty, unreadable or
// non-array draft. Elements that are unknown or cannot be restored (an
// emoji index outside the table, a mention without name or id, a picture
// that is not a readable image in the private folder) are skipped.
ns::Ref<ns::AttributedString> restoredText(std::string_view saved, Family family);

// The chat list's preview of a stored draft: text as it is, a mention's
// name, "[Image]" for each picture still in the private folder; nil for a
// blank, unreadable or non-array draft.
std::optional<std::string> storedPreview(std::string_view saved);

// The preview of the live text: empty for a blank text; text as it is, a
// mention's name, "[Image]" for every other attachment with a picture.
std::string livePreview(const ns::AttributedString& text);

// The picture files a draft string names, in order.
std::vector<std::string> picturePaths(std::string_view saved);

// Scrolls the view's last 20 points into sight: the end of a restored text.
void scrollEndIntoView(ns::View& view);

// A path a draft may name: canonical as given, a regular file directly
// inside the private picture folder.
bool isKeptPicturePath(const std::string& path);

} // namespace chat_draft
