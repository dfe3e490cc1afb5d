#pragma once
// ns::TextInputClient: what a view offers the text input system so that an
// input method can compose text in it. A view that adopts it gets a text
// input context (View::inputContext) that its keyDown hands key events to
// (TextInputContext::handleEvent); the input method then marks the text
// being composed (setMarkedText) and commits it (insertText), and asks the
// client where to show its candidates. Text views adopt it; any view may.
// Ranges are in UTF-16 units; {NotFound, 0} stands for none.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Range.h"

#include <string>
#include <vector>

namespace ns {

class AttributedString;

class TextInputClient {
public:
    virtual ~TextInputClient() = default;

    // Committed text, in place of replacementRange (when its location is
    // not NotFound), else of the marked text, else of the selection.
    virtual void insertText(const std::string& text, Range replacementRange) = 0;
    // The text being composed, with selectedRange within it; empty text
    // ends the composition.
    virtual void setMarkedText(const std::string& text, Range selectedRange, Range replacementRange) = 0;
    virtual void unmarkText() = 0;
    virtual bool hasMarkedText() const = 0;
    virtual Range markedRange() const = 0;
    virtual Range selectedRange() const = 0;
    // The text of a range, for reconversion; null when there is none.
    virtual Ref<AttributedString> attributedSubstringForProposedRange(Range range, Range* actualRange) const = 0;
    // Attribute names the marked text may carry.
    virtual std::vector<std::string> validAttributesForMarkedText() const { return {}; }
    // The character at a point on the screen; NotFound when there is none.
    virtual size_t characterIndexForPoint(Point screenPoint) = 0;
    // The box of the range on the screen, where candidates are shown.
    virtual Rect firstRectForCharacterRange(Range range, Range* actualRange) = 0;
    // The level of the window the client is in, so candidates show above it.
    virtual int windowLevel() const { return 0; }
};

} // namespace ns
