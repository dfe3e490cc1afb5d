#pragma once
// KLSessionGroupAdapter: the user-interface copy of one group chat or
// channel. So far it holds only its identifier: the messenger adapter
// hands none out yet, and the copy of the core group joins with channels
// and group chats.

#include "ns/Object.h"

#include <string>

class KLSessionGroupAdapter : public ns::Object {
public:
    explicit KLSessionGroupAdapter(std::string groupID = {}) : groupID_(std::move(groupID)) {}

    const std::string& groupID() const { return groupID_; }
    // Refreshes the copy from the core's group.
    // Least form: there is no copy to refresh yet.
    virtual void update() {}

private:
    std::string groupID_;
};
