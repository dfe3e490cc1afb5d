#pragma once
// KLMouseEventDelegate: what views and lists report of the mouse to their
// owner. Every method is optional.

#include "ns/Geometry.h"
#include "ns/IndexSet.h"
#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Event;
class TableView;
} // namespace ns

class KLMouseEventDelegate {
public:
    virtual ~KLMouseEventDelegate() = default;
    virtual void senderMouseDown(ns::Object* /*sender*/, ns::Event& /*event*/) {}
    virtual void senderMouseUp(ns::Object* /*sender*/, ns::Event& /*event*/) {}
    // True when the pointer entered, false when it left.
    virtual void senderMouseHover(ns::Object* /*sender*/, bool /*hovered*/) {}
    // The names of the files made for rows dragged to a folder.
    virtual std::vector<std::string> tableViewNamesOfPromisedFilesDroppedAtDestination(ns::TableView*,
                                                                                     const std::string& /*url*/,
                                                                                     const ns::IndexSet& /*rows*/)
    {
        return {};
    }
};
