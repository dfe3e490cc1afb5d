#pragma once
// What the chat input views (the composer's and the message editor's)
// share of copy, paste and drop: the readable form a copy gives each rich
// item, and how the pasteboard's items are told apart. Mentions, commands
// and built-in emoji copy as red 12-point text ("@name", the command word,
// the emoji's code), pictures as their files; several selected ranges copy
// one after another, a newline between them. Main thread only.

#include "ns/AttributedString.h"
#include "ns/Range.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Pasteboard;
struct PasteboardItem;
class TextView;
} // namespace ns

namespace chat_input {

// At most this many files go in one paste or drop.
inline constexpr size_t kMaxPastedFiles = 5;
// Pictures copied without a file of their own are named so, from 0 within
// one copied range.
inline constexpr const char* kCopiedPictureName = "%d.tiff";
inline constexpr double kCopiedItemFontSize = 12;

// The attributes of the text a copy gives a rich item.
ns::Dict copiedItemAttributes();
// Appends to out the copy form of text's range: plain runs with their own
// attributes, each rich item in its copy form, then a newline unless
// isEnd. A character that carries an attachment without being the
// attachment character is copied as the plain text it is.
void appendCopyForm(ns::AttributedString& out, const ns::AttributedString& text, ns::Range range, bool isEnd);
// Puts the copy of every selected range of the view, each made by
// appendRange (isEnd only for the last), on the general pasteboard as RTFD
// and plain text. With nothing selected the pasteboard stays as it is.
void copySelectedRanges(const ns::TextView& view,
                        const std::function<void(ns::AttributedString&, ns::Range, bool)>& appendRange);

// The types of text and pictures a chat input view takes in a drop.
std::vector<std::string> droppedTextTypes();
// The paths of the pasteboard's file URLs when every item is one (empty
// for an empty pasteboard); nothing when an item is not a file.
std::optional<std::vector<std::string>> filesOnly(const ns::Pasteboard& board);
// The drag holds files and nothing else, at least one.
bool isDropOfFilesOnly(const ns::Pasteboard& board);
// A single item the standard paste reads as rich text or a picture.
bool isSingleRichItem(const ns::Pasteboard& board);
// What a view's own paste does with what it takes.
struct PasteHandlers {
    // One to five files, every item a file.
    std::function<void(const std::vector<std::string>&)> pasteFiles;
    // A text in place of the selection.
    std::function<void(const std::string&)> insertText;
    // A LINE SEPARATOR in place of the selection.
    std::function<void()> newLine;
    // A file of a mixed pasteboard; YES when it was taken.
    std::function<bool(const std::string&)> appendFile;
    // An item that has no types or gives nothing ends the paste with NO.
    bool stopAtEmptyItem = false;
};
// A view's own paste: files only go to pasteFiles (none, or more than
// five, are dropped: YES); one rich item (RTFD, TIFF, RTF) is left to the
// standard paste (NO); otherwise each item's texts and files in order, a
// line break after an item's text, and after a file that was taken,
// unless it is the last item. YES when something was taken.
bool pastePasteboard(const ns::Pasteboard& board, const PasteHandlers& handlers);
// A file that exists and is not a folder.
bool isExistingFile(const std::string& path);
// A picture by its name: its extension's type is an image, and not SVG.
bool isInlineImageName(const std::string& path);

} // namespace chat_input
