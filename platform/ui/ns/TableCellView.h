#pragma once
// ns::TableCellView: the usual view of one cell of a view-based table: a
// plain view with an object value (the row's value, set by the table from
// its data source) and outlets for a text field and an image view that the
// maker fills. It carries the background style of its row (emphasized while
// the row is selected in a focused table) so its text can follow.
//
// Owned by its row view while shown, by the table's reuse pool after.

#include "ns/Value.h"
#include "ns/View.h"

namespace ns {

class TextField;
class ImageView;
enum class BackgroundStyle : int;

class TableCellView : public View {
public:
    explicit TableCellView(Rect frame = {});
    ~TableCellView() override;

    // The value shown; subclasses update their subviews in setObjectValue.
    const Value& objectValue() const { return objectValue_; }
    virtual void setObjectValue(Value value);

    // Outlets (not added as subviews by the setters: the maker places them).
    TextField* textField() const { return textField_.get(); }
    void setTextField(Ref<TextField> field) { textField_ = std::move(field); }
    ImageView* imageView() const { return imageView_.get(); }
    void setImageView(Ref<ImageView> view) { imageView_ = std::move(view); }

    BackgroundStyle backgroundStyle() const { return backgroundStyle_; }
    // Passed on to the cells of the controls inside, so that a label's text
    // turns white on an emphasized selection.
    virtual void setBackgroundStyle(BackgroundStyle style);

    bool isFlipped() const override { return true; }
    std::string className() const override { return "NSTableCellView"; }

private:
    Value objectValue_;
    Ref<TextField> textField_;
    Ref<ImageView> imageView_;
    BackgroundStyle backgroundStyle_;
};

} // namespace ns
