#pragma once
// klTrackingFieldContent: one tracking field the account asks meetings to
// carry, and the value chosen for it. A value object.

#include "ns/Object.h"

#include <string>

class klTrackingFieldContent : public ns::Object {
public:
    const std::string& id() const { return id_; }
    void setId(std::string value) { id_ = std::move(value); }
    // The field's name.
    const std::string& trackingField() const { return trackingField_; }
    void setTrackingField(std::string value) { trackingField_ = std::move(value); }
    // The values the account allows, as one text.
    const std::string& trackingValue() const { return trackingValue_; }
    void setTrackingValue(std::string value) { trackingValue_ = std::move(value); }
    // The value chosen.
    const std::string& mtValue() const { return mtValue_; }
    void setMtValue(std::string value) { mtValue_ = std::move(value); }
    bool required() const { return required_; }
    void setRequired(bool value) { required_ = value; }

private:
    std::string id_;
    std::string trackingField_;
    std::string trackingValue_;
    std::string mtValue_;
    bool required_ = false;
};
