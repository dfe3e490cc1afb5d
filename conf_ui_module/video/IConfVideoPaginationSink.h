#pragma once
// IConfVideoPaginationSink: what the page arithmetic of a strip or gallery
// tells its owner. Called by position, so the order is fixed: the users
// changed, the page count or index changed, the page size changed, then the
// two destructor slots.

class IConfVideoPaginationSink {
public:
    virtual void onUserUpdated() = 0;
    virtual void onPageCountIndexChanged() = 0;
    virtual void onPageSizeChanged() = 0;
    virtual ~IConfVideoPaginationSink() = default;
};
