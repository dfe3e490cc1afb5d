#pragma once
// KLDropDownTextField: a read-only field that shows one entry chosen from a
// list, each entry a title with an optional icon. A click on the field pops
// the list up under it as a menu; choosing an enabled entry selects it and
// tells the delegate. Disabled entries show but cannot be chosen. With no
// entry selected the field shows its placeholder. The border colours are
// those of KLTextField (normal, and while the list is open the active one).
//
// Owned by its superview; the delegate is held weakly. Main thread only.

#include "KCommonUI/KLTextField.h"

#include "ns/Delegate.h"

#include <cstdint>
#include <string>
#include <vector>

class KLDropDownTextField;

namespace ns {
class Color;
class Event;
class Image;
class Menu;
} // namespace ns

// One entry of the list.
class KLDropDownItem : public ns::Object {
public:
    KLDropDownItem(std::string title, ns::Ref<ns::Image> icon) : title_(std::move(title)), icon_(std::move(icon)) {}

    const std::string& title() const { return title_; }
    ns::Image* icon() const { return icon_.get(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    std::string title_;
    ns::Ref<ns::Image> icon_;
    bool enabled_ = true;
};

class KLDropDownTextFieldDelegate {
public:
    virtual ~KLDropDownTextFieldDelegate() = default;
    // The user chose an entry from the list (already selected).
    virtual void dropDownTextFieldDidSelectItem(KLDropDownTextField* /*field*/, KLDropDownItem* /*item*/) {}
};

class KLDropDownTextField : public KLTextField {
public:
    static constexpr double kIconSide = 16;
    static constexpr double kIconLeft = 8;
    static constexpr double kArrowSide = 12;
    static constexpr double kArrowRight = 8;

    explicit KLDropDownTextField(ns::Rect frame = {});
    ~KLDropDownTextField() override;

    // --- Entries ------------------------------------------------------------------------------
    void addItem(std::string title, ns::Ref<ns::Image> icon);
    void removeAllItems();
    const std::vector<ns::Ref<KLDropDownItem>>& items() const { return items_; }
    // Out of range: nothing.
    void setItemEnabled(int64_t index, bool enabled);

    // --- Selection ------------------------------------------------------------------------------
    // Selects the first entry of that title; false (selection kept) when none has it.
    bool selectItemWithTitle(const std::string& title);
    // -1 or an index out of range clears the selection (the placeholder shows).
    void selectItemAtIndex(int64_t index);
    int64_t indexOfSelectedItem() const { return selected_; }
    KLDropDownItem* selectedItem() const;

    // --- Look -------------------------------------------------------------------------------------
    void setPlaceholder(const std::string& text, ns::Ref<ns::Color> color);
    bool showsItemIcons() const { return showsIcons_; }
    void setShowsItemIcons(bool on);
    // The selected entry's icon while icons show; null otherwise.
    ns::Image* shownIcon() const;
    bool isListShown() const { return listShown_; }

    // --- Delegate and the list ----------------------------------------------------------------
    KLDropDownTextFieldDelegate* dropDownDelegate() const { return delegate_.get(); }
    void setDropDownDelegate(KLDropDownTextFieldDelegate* delegate) { delegate_.set(delegate); }
    // Pops the entries up under the field; a choice selects and tells the delegate.
    void popUpList();
    void mouseDown(ns::Event& event) override;
    // Reached by Tab; Space, Return or Down opens the list.
    bool acceptsFirstResponder() const override { return isEnabled(); }
    void keyDown(ns::Event& event) override;

    std::string className() const override { return "KLDropDownTextField"; }

private:
    void chooseItem(int64_t index);

    std::vector<ns::Ref<KLDropDownItem>> items_;
    int64_t selected_ = -1;
    bool showsIcons_ = false;
    bool listShown_ = false;
    ns::WeakDelegate<KLDropDownTextFieldDelegate> delegate_;
};
