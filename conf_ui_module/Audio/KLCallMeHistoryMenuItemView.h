#pragma once
// KLCallMeHistoryMenuItemView: one row of the call-me history menu: the
// country's flag, its name at the left and the number at the right; or,
// as the clear row, only its title centred in blue. It draws the menu's
// highlight itself and, since a view in a menu item does not choose the
// item by itself, a click ends the menu's tracking and performs the item.
// Owned by its menu item, whose owner tells it which item that is (the
// item does not point back at its view). Main thread only.

#include "ns/View.h"

#include <string>

namespace ns {
class Image;
class ImageView;
class MenuItem;
class TextField;
}

class KLCallMeHistoryMenuItemView : public ns::View {
public:
    static constexpr int64_t kFlagTag = 0;
    static constexpr int64_t kNameTag = 1;
    static constexpr int64_t kNumberTag = 2;

    explicit KLCallMeHistoryMenuItemView(ns::Rect frame = {});
    ~KLCallMeHistoryMenuItemView() override;
    // A row with its flag, name and number fields.
    static ns::Ref<KLCallMeHistoryMenuItemView> initWithFrame(ns::Rect frame);

    // Nil images and empty texts are ignored.
    void setCountryFlag(ns::Ref<ns::Image> flag);
    void setCountryName(const std::string& name);
    void setPhoneNumber(const std::string& number);
    // The clear row: the name alone, centred, in the clear row's blue.
    void setIsClearItem(bool clear);
    bool isClearItem() const { return isClearItem_; }

    void setEnclosingMenuItem(ns::MenuItem* item);
    ns::MenuItem* enclosingMenuItem() const;

    void drawRect(ns::Rect dirtyRect) override;
    void mouseUp(ns::Event& event) override;
    std::string className() const override { return "KLCallMeHistoryMenuItemView"; }

private:
    void initSubviews();

    ns::Ref<ns::ImageView> flag_;
    ns::Ref<ns::TextField> name_;
    ns::Ref<ns::TextField> number_;
    ns::Weak<ns::MenuItem> enclosingMenuItem_;
    bool isClearItem_ = false;
};
