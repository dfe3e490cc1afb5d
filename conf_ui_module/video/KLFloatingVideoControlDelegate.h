#pragma once
// KLFloatingVideoControlDelegate: what the floating video window's control
// bar asks for when the user presses one of its buttons: a display type of
// the floating window, or the previous or next page of the floating list.
// The floating video manager answers it; every operation may be ignored.

class KLFloatingVideoControlDelegate {
public:
    virtual ~KLFloatingVideoControlDelegate() = default;
    virtual void onFloatingToggleMinimize() {}
    virtual void onFloatingToggleSingle() {}
    virtual void onFloatingToggleSingleSmall() {}
    virtual void onFloatingToggleSingleLarge() {}
    virtual void onFloatingToggleUserList() {}
    virtual void onFloatingToggleLeft() {}
    virtual void onFloatingToggleRight() {}
};
