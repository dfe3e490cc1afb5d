#pragma once
// An editor held in memory behind ISourceEditController, for the snippet
// writers' fuzz target and bench: a text of any bytes, a style number per
// byte, a definition per style, a property store, and the messages the
// writers send answered as the editor component answers them.

#include "chats/code_snippet/ISourceEditController.h"
#include "chats/code_snippet/PropSetFile.h"
#include "chats/code_snippet/StyleDefinition.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace snippet_fuzz {

class SnippetTextAdapter final : public ISourceEditController {
public:
    std::string text;
    std::vector<unsigned char> styles;  // one per byte of text
    std::vector<StyleDefinition> definitions = std::vector<StyleDefinition>(256);
    PropSetFile props;
    int64_t codePage = 65001;
    int64_t targetTextRequests = 0;

    PropSetFile* GetPropertyStore() override { return &props; }
    int64_t GetDocumentLength() override { return int64_t(text.size()); }
    StyleDefinition GetStyleDefinition(int64_t style) override
    {
        return style >= 0 && style < 256 ? definitions[size_t(style)] : StyleDefinition();
    }
    int64_t SendEditorMessage(unsigned message, int64_t wParam, int64_t lParam) override
    {
        switch (message) {
        case 2010: return wParam >= 0 && size_t(wParam) < styles.size() ? styles[size_t(wParam)] : 0;
        case 2137: return codePage;
        case 2183: return int64_t(text.size());
        case 2418: return positionAfter(wParam);
        case 2686:
            targetStart_ = clamp(wParam);
            targetEnd_ = std::max(targetStart_, clamp(lParam));
            return 0;
        default: return 0;
        }
    }
    int64_t SendEditorMessageForPointer(unsigned, int64_t, void*) override { return 0; }
    int64_t SendEditorMessageWithText(unsigned, int64_t, const char*) override { return 0; }
    int64_t SendEditorMessageWithBuffer(unsigned message, int64_t wParam, char* buffer) override
    {
        switch (message) {
        case 2182: {
            if (wParam <= 0)
                return 0;
            const size_t n = std::min(size_t(wParam - 1), text.size());
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return int64_t(n);
        }
        case 2687:
            ++targetTextRequests;
            std::memcpy(buffer, text.data() + targetStart_, size_t(targetEnd_ - targetStart_));
            buffer[targetEnd_ - targetStart_] = '\0';
            return targetEnd_ - targetStart_;
        case 2447:
            std::memcpy(buffer, text.data() + targetStart_, size_t(targetEnd_ - targetStart_));
            return targetEnd_ - targetStart_;
        default: return 0;
        }
    }

private:
    int64_t clamp(int64_t position) const { return std::clamp<int64_t>(position, 0, int64_t(text.size())); }
    // The end of the UTF-8 character at position: its lead byte's length as
    // far as continuation bytes follow, one byte for anything else.
    int64_t positionAfter(int64_t position) const
    {
        if (position < 0)
            return 0;
        if (size_t(position) >= text.size())
            return int64_t(text.size());
        const auto lead = static_cast<unsigned char>(text[size_t(position)]);
        const int64_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        int64_t end = position + 1;
        while (end < position + length && size_t(end) < text.size() &&
               (static_cast<unsigned char>(text[size_t(end)]) & 0xC0) == 0x80)
            ++end;
        return end;
    }

    int64_t targetStart_ = 0;
    int64_t targetEnd_ = 0;
};

} // namespace snippet_fuzz
