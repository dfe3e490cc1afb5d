#pragma once
// KLContact: a contact as a directory search returns it. A value object;
// a field never set reads as empty.

#include "ns/Object.h"

#include <string>

class KLContact : public ns::Object {
public:
    const std::string& userID() const { return userID_; }
    void setUserID(std::string value) { userID_ = std::move(value); }
    const std::string& email() const { return email_; }
    void setEmail(std::string value) { email_ = std::move(value); }
    const std::string& firstName() const { return firstName_; }
    void setFirstName(std::string value) { firstName_ = std::move(value); }
    const std::string& lastName() const { return lastName_; }
    void setLastName(std::string value) { lastName_ = std::move(value); }
    const std::string& picURL() const { return picURL_; }
    void setPicURL(std::string value) { picURL_ = std::move(value); }

private:
    std::string userID_;
    std::string email_;
    std::string firstName_;
    std::string lastName_;
    std::string picURL_;
};
