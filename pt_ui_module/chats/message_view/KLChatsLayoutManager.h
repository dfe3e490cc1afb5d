#pragma once
// KLChatsLayoutManager: the layout manager of every message text view. A
// background fill over exactly one character that is a selectable
// attachment (a picture, file, voice clip, call, link preview, code snippet
// or app card) marks that cell selected instead of painting it; every
// other fill is the platform's. Owned by its text view; main thread only.

#include "ns/LayoutManager.h"

namespace ns {
class TextAttachmentCell;
class TextStorage;
} // namespace ns

class KLChatsLayoutManager : public ns::LayoutManager {
public:
    void fillBackgroundRectArray(const std::vector<ns::Rect>& rects, ns::Range characterRange,
                                 ns::Color* color) override;

    // Whether the cell is one of the kinds a message text selects whole.
    static bool isSelectableCell(const ns::TextAttachmentCell* cell);
    // The selectable cell at a character of the storage; null when none.
    static ns::TextAttachmentCell* selectableCellAtIndex(const ns::TextStorage& storage, size_t index);
};
