#pragma once
// KLRoomCalloutDevice: one H.323/SIP room system as the user interface
// lists it; a plain value object made with ns::make. A text that was never
// set is nullopt (the core had none), unlike a set empty text.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class KLRoomCalloutDevice : public ns::Object {
public:
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    const std::optional<std::string>& ip() const { return ip_; }
    void setIp(std::optional<std::string> ip) { ip_ = std::move(ip); }
    const std::optional<std::string>& e164num() const { return e164num_; }
    void setE164num(std::optional<std::string> number) { e164num_ = std::move(number); }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    int32_t encrypt() const { return encrypt_; }
    void setEncrypt(int32_t encrypt) { encrypt_ = encrypt; }

private:
    std::optional<std::string> name_;
    std::optional<std::string> ip_;
    std::optional<std::string> e164num_;
    int32_t type_ = 0;
    int32_t encrypt_ = 0;
};
