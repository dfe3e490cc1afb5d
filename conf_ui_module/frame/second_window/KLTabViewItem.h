#pragma once
// KLTabViewItem: the model of one tab of the poll windows' tab control: its
// title, identifier, index and the view it shows (not retained: the tab
// content owns the views). Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class View;
}

class KLTabViewItem : public ns::Object {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& identify() const { return identify_; }
    void setIdentify(std::string identify) { identify_ = std::move(identify); }
    // Null once the view has gone.
    ns::View* view() const;
    void setView(ns::View* view);
    unsigned int index() const { return index_; }
    void setIndex(unsigned int index) { index_ = index; }

private:
    std::string title_;
    std::string identify_;
    ns::Weak<ns::View> view_;
    unsigned int index_ = 0;
};
