#pragma once
// KLJBHWindowController: the join-before-host waiting window, shown while
// the host has not started the meeting; created by the loader on first use.
// updateUI refreshes the meeting's topic from the core; close orders the
// window out and cleanUp closes it for good.

#include "ns/Object.h"

#include <string>

namespace ns {
class TextField;
class Window;
}

class KLJBHWindowController : public ns::Object {
public:
    ~KLJBHWindowController() override;
    // Called right after make: builds the (hidden) window.
    void init();

    void updateUI();
    void showWindow();
    void close();
    void cleanUp() { close(); }
    ns::Window* window() const { return window_.get(); }

    // The topic line as shown.
    std::string topic() const;

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> messageLabel_;
    ns::Ref<ns::TextField> topicLabel_;
};
