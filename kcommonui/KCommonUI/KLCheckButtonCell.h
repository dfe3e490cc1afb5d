#pragma once
// KLCheckButtonCell: the framework's check-box cell (a Switch-type button
// cell); the forms' wrapping and pinned-badge check boxes specialise it.

#include "ns/ButtonCell.h"

class KLCheckButtonCell : public ns::ButtonCell {
public:
    explicit KLCheckButtonCell(std::string title = {});
};
