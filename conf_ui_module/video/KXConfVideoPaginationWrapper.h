#pragma once
// KXConfVideoPaginationWrapper: the pagination sink of a strip or gallery,
// forwarding each event to a handler its owner sets (none set: nothing).

#include "video/IConfVideoPaginationSink.h"

#include <functional>

class KXConfVideoPaginationWrapper final : public IConfVideoPaginationSink {
public:
    void onUserUpdated() override;
    void onPageCountIndexChanged() override;
    void onPageSizeChanged() override;

    std::function<void()> userUpdatedHandler;
    std::function<void()> pageCountIndexChangedHandler;
    std::function<void()> pageSizeChangedHandler;
};
