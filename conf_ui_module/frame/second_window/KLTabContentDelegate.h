#pragma once
// KLTabContentDelegate: what a KLTabContent asks its owner (the poll windows'
// tab control): the content view to show now.

namespace ns {
class View;
}

class KLTabContentDelegate {
public:
    virtual ~KLTabContentDelegate() = default;
    // The content view to show; null shows none.
    virtual ns::View* getContentView() = 0;
};
