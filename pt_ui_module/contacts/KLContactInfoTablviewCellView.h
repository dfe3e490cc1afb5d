#pragma once
// The information list of the contact detail and the profile card: the
// table (KLVcardTableView), one row cell per entry
// (KLContactInfoTablviewCellView: a label and a value area) and the value
// area (KLContactTrackingAreaView), whose field dials a number or writes a
// mail when clicked, as the row's kind allows. KLPersonalNoteContainerView
// frames a personal-note entry. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TableCellView.h"
#include "ns/TableView.h"

#include <string>

class KLBuddyAdapter;
class KLSipMultiLineTextField;
namespace ns {
class ImageView;
class TextField;
} // namespace ns

// The kind of an information row: what a click on its value may do.
enum class KLContactInfoKind : int {
    PhoneNumber,  // dials while the phone feature allows it
    Extension,    // dials as a phone number, and only within the company
    Email,        // writes a mail
    Plain,        // never acts ("About", "IP Address")
};

class KLVcardTableView : public ns::TableView {
public:
    explicit KLVcardTableView(ns::Rect frame = {}) : ns::TableView(frame) {}
    std::string className() const override { return "KLVcardTableView"; }
};

class KLContactTrackingAreaView : public ns::View {
public:
    explicit KLContactTrackingAreaView(ns::Rect frame = {});

    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;

    bool hasAction() const { return hasAction_; }
    void setHasAction(bool value) { hasAction_ = value; }
    bool isEmail() const { return isEmail_; }
    void setIsEmail(bool value) { isEmail_ = value; }
    bool isNeedChangeLine() const { return isNeedChangeLine_; }
    void setIsNeedChangeLine(bool value) { isNeedChangeLine_ = value; }

    // Shows the value (any kind, despite the name) and sizes the field.
    void setPhoneNumber(const std::string& value);
    // 24 for one line; the wrapped text's height + 6 otherwise.
    double calculateCellHeight() const;
    // The value field's action: a mail for an address, else the row dials.
    void callTo(ns::Object* sender);

    KLSipMultiLineTextField* valueField() const { return valueField_.get(); }
    std::string className() const override { return "KLContactTrackingAreaView"; }

private:
    // The field joins the area (and answers clicks) once the area is owned.
    void installValueField();

    ns::Ref<KLSipMultiLineTextField> valueField_;
    bool hasAction_ = false;
    bool isEmail_ = false;
    bool isNeedChangeLine_ = false;
};

class KLContactInfoTablviewCellView : public ns::TableCellView {
public:
    static constexpr double kLabelHeight = 24;
    static constexpr double kValueGap = 14;

    explicit KLContactInfoTablviewCellView(ns::Rect frame = {});
    ~KLContactInfoTablviewCellView() override;

    bool isFlipped() const override { return true; }

    // Fills the row; an empty label or value leaves it blank.
    void setInfoLabel(const std::string& label, const std::string& value, KLContactInfoKind kind);
    // Whether the label is one of the labels that may act when clicked.
    static bool isNeedToSupportAction(const std::string& label);
    // The cell's buddy is the signed-in user.
    bool isMyself() const;
    bool isAtSameCompany() const;
    // Dials the number unless it is empty.
    void callBtnClicked(const std::string& value);
    // Whether the point (in the cell's coordinates) lies in the value area.
    bool pointIsInTrackAreaView(ns::Point point) const;
    void enterView();
    void exitView();
    static void exitLastEnterdView();
    // The cell the pointer is over; null when none.
    static KLContactInfoTablviewCellView* enteredCell();

    KLBuddyAdapter* buddyAdapter() const { return buddyAdapter_.get(); }
    void setBuddyAdapter(ns::Ref<KLBuddyAdapter> buddy) { buddyAdapter_ = std::move(buddy); }
    double infoLabelWidth() const { return infoLabelWidth_; }
    void setInfoLabelWidth(double width) { infoLabelWidth_ = width; }
    ns::TextField* labelField() const { return labelField_.get(); }
    KLContactTrackingAreaView* hoverView() const { return hoverView_.get(); }
    KLContactInfoKind kind() const { return kind_; }
    std::string className() const override { return "KLContactInfoTablviewCellView"; }

private:
    ns::Ref<ns::TextField> labelField_;
    ns::Ref<KLContactTrackingAreaView> hoverView_;
    ns::Ref<KLBuddyAdapter> buddyAdapter_;
    double infoLabelWidth_ = 110;
    KLContactInfoKind kind_ = KLContactInfoKind::Plain;
};

// The container of a personal-note entry: an emoji picture beside a text
// field, parted by a thin vertical line.
class KLPersonalNoteContainerView : public KLBaseView {
public:
    static constexpr double kLineX = 31;

    explicit KLPersonalNoteContainerView(ns::Rect frame = {});

    void commonInit() override;
    // The outlets are set, then this: the picture shows the emoji image.
    void awakeFromNib();
    void drawRect(ns::Rect dirtyRect) override;

    ns::TextField* textField() const { return textField_.lock().get(); }
    void setTextField(const ns::Ref<ns::TextField>& field) { textField_ = field; }
    ns::ImageView* imageView() const { return imageView_.lock().get(); }
    void setImageView(const ns::Ref<ns::ImageView>& view) { imageView_ = view; }
    std::string className() const override { return "KLPersonalNoteContainerView"; }

private:
    ns::Weak<ns::TextField> textField_;
    ns::Weak<ns::ImageView> imageView_;
};
