#pragma once
// Text blocks and tables, as the platform's text system keeps them in
// paragraph styles (ParagraphStyle::textBlocks, outermost first).
//
// A table is the run of consecutive paragraphs whose outermost block is a
// TextTableBlock of that table; a cell is the run of consecutive paragraphs
// sharing one block object (blocks compare by identity). Cells name their
// row and column and how many they span; the table lays them out in a grid
// (see TextLayout).
//
// A block is a box: its content width (absolute or a percentage of the
// width it is laid out in), minimum and maximum widths and heights, and per
// edge a margin, a border and a padding, with a background colour, border
// colours and a vertical alignment. Percentages count against the width
// the table is laid out in. Nothing here lays anything out; the objects
// only describe.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Range.h"

#include <array>
#include <string>

namespace ns {

class AttributedString;
class Color;
class LayoutManager;
class ParagraphStyle;
class TextBlock;
class TextTableBlock;
class View;

// The table cell block a paragraph style puts its paragraph in at that
// nesting level (0: outermost); null when it has no block there or the
// block there is not a table's cell.
TextTableBlock* tableBlockOf(const ParagraphStyle* style, size_t level = 0);

// The text as plain text with its tables as tab-separated rows: cells of a
// row joined by tabs, rows ended by line breaks, a cell's own paragraphs
// joined by spaces.
std::string tabSeparatedText(const AttributedString& text);

// Puts every paragraph of range in the block, as its outermost block, the
// rest of each paragraph's style kept (readers of rich text build tables so).
void putParagraphsInBlock(AttributedString& text, Range range, const Ref<TextBlock>& block);

// Numeric values as on the platform.
enum class TextBlockValueType : int { Absolute = 0, Percentage = 1 };
enum class TextBlockDimension : int {
    Width = 0,
    MinimumWidth = 1,
    MaximumWidth = 2,
    Height = 4,
    MinimumHeight = 5,
    MaximumHeight = 6,
};
enum class TextBlockLayer : int { Padding = -1, Border = 0, Margin = 1 };
enum class TextBlockVerticalAlignment : int { Top = 0, Middle = 1, Bottom = 2, Baseline = 3 };
enum class TextTableLayoutAlgorithm : int { Automatic = 0, Fixed = 1 };

class TextBlock : public Object {
public:
    struct Measure {
        double value = 0;
        TextBlockValueType type = TextBlockValueType::Absolute;
        // The value in points for a width of `of` (a percentage of it).
        double resolve(double of) const { return type == TextBlockValueType::Percentage ? value * of / 100 : value; }
    };

    // ---- Dimensions (0: none) ----
    void setValue(double value, TextBlockValueType type, TextBlockDimension dimension);
    double valueForDimension(TextBlockDimension dimension) const { return dimension_[index(dimension)].value; }
    TextBlockValueType valueTypeForDimension(TextBlockDimension dimension) const
    {
        return dimension_[index(dimension)].type;
    }
    const Measure& measure(TextBlockDimension dimension) const { return dimension_[index(dimension)]; }
    void setContentWidth(double value, TextBlockValueType type) { setValue(value, type, TextBlockDimension::Width); }
    double contentWidth() const { return valueForDimension(TextBlockDimension::Width); }
    TextBlockValueType contentWidthValueType() const { return valueTypeForDimension(TextBlockDimension::Width); }

    // ---- Margin, border and padding, per edge ----
    void setWidth(double value, TextBlockValueType type, TextBlockLayer layer, RectEdge edge);
    // All four edges.
    void setWidth(double value, TextBlockValueType type, TextBlockLayer layer);
    double widthForLayer(TextBlockLayer layer, RectEdge edge) const { return layers_[layerIndex(layer)][edgeIndex(edge)].value; }
    TextBlockValueType widthValueTypeForLayer(TextBlockLayer layer, RectEdge edge) const
    {
        return layers_[layerIndex(layer)][edgeIndex(edge)].type;
    }
    const Measure& layerMeasure(TextBlockLayer layer, RectEdge edge) const
    {
        return layers_[layerIndex(layer)][edgeIndex(edge)];
    }

    // ---- Colours and alignment ----
    const Ref<Color>& backgroundColor() const { return background_; }
    void setBackgroundColor(Ref<Color> color) { background_ = std::move(color); }
    // Null: that edge's border is not drawn.
    const Ref<Color>& borderColorForEdge(RectEdge edge) const { return borderColors_[edgeIndex(edge)]; }
    void setBorderColor(Ref<Color> color, RectEdge edge) { borderColors_[edgeIndex(edge)] = std::move(color); }
    void setBorderColor(const Ref<Color>& color);
    TextBlockVerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(TextBlockVerticalAlignment alignment) { verticalAlignment_ = alignment; }

    // ---- Drawing ----
    // Fills the block's background and borders in the current graphics
    // context: frame is its box without the margins (view coordinates, y
    // down), charRange its characters. Subclasses override to draw their
    // own way; the layout manager and drawn attributed strings call it.
    virtual void drawBackgroundWithFrame(Rect frame, View* controlView, Range charRange, LayoutManager* layoutManager);

    // Copies the box (not the table a table block belongs to).
    void copyBoxFrom(const TextBlock& other);

private:
    static size_t index(TextBlockDimension d);
    static size_t layerIndex(TextBlockLayer layer) { return size_t(int(layer) + 1) % 3; }
    static size_t edgeIndex(RectEdge edge) { return size_t(edge) & 3; }

    std::array<Measure, 6> dimension_{};
    std::array<std::array<Measure, 4>, 3> layers_{};  // padding, border, margin
    Ref<Color> background_;
    std::array<Ref<Color>, 4> borderColors_;
    TextBlockVerticalAlignment verticalAlignment_ = TextBlockVerticalAlignment::Top;
};

class TextTable : public TextBlock {
public:
    // The grid's columns; a cell naming a later column widens it.
    size_t numberOfColumns() const { return columns_; }
    void setNumberOfColumns(size_t columns) { columns_ = columns; }
    TextTableLayoutAlgorithm layoutAlgorithm() const { return algorithm_; }
    void setLayoutAlgorithm(TextTableLayoutAlgorithm algorithm) { algorithm_ = algorithm; }
    // Adjacent cells share one border and keep no margins between them.
    bool collapsesBorders() const { return collapses_; }
    void setCollapsesBorders(bool collapses) { collapses_ = collapses; }
    // Cells holding no text draw no background and no borders.
    bool hidesEmptyCells() const { return hidesEmpty_; }
    void setHidesEmptyCells(bool hides) { hidesEmpty_ = hides; }

    std::string description() const override;

private:
    size_t columns_ = 0;
    TextTableLayoutAlgorithm algorithm_ = TextTableLayoutAlgorithm::Automatic;
    bool collapses_ = false;
    bool hidesEmpty_ = false;
};

class TextTableBlock : public TextBlock {
public:
    TextTableBlock(Ref<TextTable> table, size_t row, size_t rowSpan, size_t column, size_t columnSpan)
        : table_(std::move(table)), row_(row), rowSpan_(rowSpan ? rowSpan : 1), column_(column),
          columnSpan_(columnSpan ? columnSpan : 1)
    {
    }
    static Ref<TextTableBlock> create(Ref<TextTable> table, size_t row, size_t column, size_t rowSpan = 1,
                                      size_t columnSpan = 1)
    {
        return make<TextTableBlock>(std::move(table), row, rowSpan, column, columnSpan);
    }

    const Ref<TextTable>& table() const { return table_; }
    size_t startingRow() const { return row_; }
    size_t rowSpan() const { return rowSpan_; }
    size_t startingColumn() const { return column_; }
    size_t columnSpan() const { return columnSpan_; }

    std::string description() const override;

private:
    Ref<TextTable> table_;
    size_t row_;
    size_t rowSpan_;
    size_t column_;
    size_t columnSpan_;
};

} // namespace ns
