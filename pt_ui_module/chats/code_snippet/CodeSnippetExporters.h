#pragma once
// The writers that save a code snippet's editor text three ways: the code
// file byte for byte, an RTF rendering and an XHTML page. They reach the
// editor only through ISourceEditController (messages by number, style
// definitions, the property store) and read the text through
// EditorTextWindow, one target-text request per 4000 bytes. They compose
// their documents themselves, in memory, and write them with one write.
// Main thread only, as every editor message goes to the editor view.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ISourceEditController;

// A reading window over the editor text, made per export: 4000 bytes from
// 500 before the position asked for.
class EditorTextWindow {
public:
    static constexpr int64_t kBufferSize = 4000;
    static constexpr int64_t kLookBehind = 500;

    explicit EditorTextWindow(ISourceEditController& adapter);
    EditorTextWindow(const EditorTextWindow&) = delete;
    EditorTextWindow& operator=(const EditorTextWindow&) = delete;

    // The byte at position, or defaultByte outside the text.
    char ByteAt(int64_t position, char defaultByte = ' ');
    // The document length, asked once.
    int64_t Length();
    // The window's bounds: start (inclusive) to end (exclusive).
    int64_t WindowStart() const { return startPos_; }
    int64_t WindowEnd() const { return endPos_; }

private:
    void Fill(int64_t position);

    ISourceEditController& adapter_;
    char buffer_[kBufferSize + 1] = {};
    int64_t startPos_ = 2147483647;
    int64_t endPos_ = 0;
    int64_t lengthDoc_ = -1;
};

// Writes the whole editor text, byte for byte, to path. False when the file
// cannot be written.
bool SaveEditorTextToFile(ISourceEditController& adapter, const std::string& path);

// Writes the RTF rendering of the text from 0 to endPosition (negative: the
// whole text) to path. Only file errors fail it.
bool ExportCodeSnippetRtf(ISourceEditController& adapter, const std::string& path, int64_t endPosition = -1);

// Writes the XHTML page of the whole text to path. Only a file that cannot be
// written fails it.
bool ExportCodeSnippetHtml(ISourceEditController& adapter, const std::string& path);

// The index of the first name equal to name with ASCII letter case ignored,
// or names.size() when there is none.
std::size_t FindNameIndexIgnoreCase(const std::vector<std::string>& names, std::string_view name);

// The documents as the exporters write them, for callers that keep them in
// memory; what the file functions write.
std::string ComposeCodeSnippetRtf(ISourceEditController& adapter, int64_t endPosition = -1);
std::string ComposeCodeSnippetHtml(ISourceEditController& adapter);
