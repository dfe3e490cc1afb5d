#pragma once
// A container that names the subviews keyboard navigation may focus
// (klSelectNextKeyView and klSelectPreviousKeyView ask it in place of its
// own tree).

#include "ns/Object.h"

#include <vector>

namespace ns {
class View;
} // namespace ns

class KLkeyViewProtocal {
public:
    virtual ~KLkeyViewProtocal() = default;
    // In the order Tab visits them; empty: the container is walked as any
    // other view.
    virtual std::vector<ns::Ref<ns::View>> canBecomeKeySubViews() = 0;
};
