#pragma once
// KLPTCommandCell: the attachment cell of a completed bot command in the
// composer's text: the command word it stands for, which is also what it
// copies as. Owned by its attachment; main thread only.

#include "ns/AttributedString.h"

#include <string>

class KLPTCommandCell : public ns::TextAttachmentCell {
public:
    const std::string& command() const { return command_; }
    void setCommand(std::string command) { command_ = std::move(command); }

    std::string stringValue() const override { return command_; }

private:
    std::string command_;
};
