#pragma once
// The four "mainboard" messages the host sends every client module: each a
// message template with one string field. The host fills the field and
// flattens the template into a message; a module parses the message back
// into one. Names, ids and field names are the host's and fixed.

#include "rnx/MessageTemplate.h"

#include <cstdint>

namespace cvhost_detail {

// One message class: its name, id and field name are compile-time constants
// so the host, the modules and the tests share one spelling.
template <const char* Name, int32_t Id, const char* Field>
class MainboardMessage : public Rnx::Archive::RnxMessageTemplate_1<Rnx::CStringT<char>> {
public:
    static constexpr const char* kMessageName = Name;
    static constexpr int32_t kMessageId = Id;
    static constexpr const char* kFieldName = Field;

    MainboardMessage() : RnxMessageTemplate_1(Name, Id, Field) {}
};

inline constexpr char kNotifyClientRegistryName[] = "com.Kelo.app.mainboard.notifyClientRegistry";
inline constexpr char kNotifyClientUnregistryName[] = "com.Kelo.app.mainboard.notifyClientUnregistry";
inline constexpr char kNotifyAfterInitName[] = "com.Kelo.app.mainboard.notifyAfterInit";
inline constexpr char kNotifyBeforeTermName[] = "com.Kelo.app.mainboard.notifyBeforeTerm";
inline constexpr char kClientIDField[] = "ClientID";
inline constexpr char kAppNameField[] = "AppName";

} // namespace cvhost_detail

class CCVMBMessage_NotifyClientRegistry
    : public cvhost_detail::MainboardMessage<cvhost_detail::kNotifyClientRegistryName, 20003,
                                             cvhost_detail::kClientIDField> {
};

// The class name has a capital R; the message name a small one.
class CCVMBMessage_NotifyClientUnRegistry
    : public cvhost_detail::MainboardMessage<cvhost_detail::kNotifyClientUnregistryName, 20004,
                                             cvhost_detail::kClientIDField> {
};

class CCVMBMessage_NotifyAfterInit
    : public cvhost_detail::MainboardMessage<cvhost_detail::kNotifyAfterInitName, 20005,
                                             cvhost_detail::kAppNameField> {
};

class CCVMBMessage_NotifyBeforeTerm
    : public cvhost_detail::MainboardMessage<cvhost_detail::kNotifyBeforeTermName, 20006,
                                             cvhost_detail::kAppNameField> {
};
