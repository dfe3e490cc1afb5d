#pragma once
// KLLineNumberRulerView: the vertical ruler of the code-snippet preview,
// drawing the line number of each logical line of its client text view at
// the line's first row (wrapped rows get none; an empty last line after a
// final line end gets its number). Its rule thickness is its width.
//
// Where the lines start is indexed once per text (reloadLineIndex, called
// whenever the text view's contents are replaced), so a redraw costs the
// lines in view and a binary search, not a scan of the text before them.
// Owned by its scroll view; main thread only.

#include "ns/RulerView.h"

#include <cstdint>
#include <string>
#include <vector>

class KLLineNumberRulerView : public ns::RulerView {
public:
    static constexpr uint32_t kBackgroundColor = 0xF8F9FD;
    static constexpr double kLabelFontSize = 12;
    // Room between a number and the ruler's right edge.
    static constexpr double kLabelRightInset = 5;

    explicit KLLineNumberRulerView(ns::ScrollView* scrollView,
                                   ns::RulerOrientation orientation = ns::RulerOrientation::Vertical);

    // Reads the line starts of the client text view's text again.
    void reloadLineIndex();
    // 1 + the line feeds before the character.
    size_t lineNumberForCharacterIndex(size_t index) const;
    // The logical lines of the indexed text.
    size_t numberOfLines() const { return lineStarts_.size(); }

    void drawRect(ns::Rect dirtyRect) override;
    void drawHashMarksAndLabelsInRect(ns::Rect rect) override;
    // One number, right-aligned at the rule's right edge less the inset.
    void drawLineNumber(const std::string& number, double y, ns::Point relativePoint);

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLLineNumberRulerView"; }
    // thickness=W numbers=FIRST-LAST: the numbers its last drawing showed.
    std::string dumpSummary() const override;

private:
    // Where each logical line starts (UTF-16 units); always holds 0.
    std::vector<size_t> lineStarts_{0};
    size_t indexedLength_ = 0;
    std::string firstDrawn_, lastDrawn_;
};
