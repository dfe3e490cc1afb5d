#pragma once
// The body shared by the host-message fuzz targets of both modules: include
// it after the module's entry header (which declares InitModule). The first
// byte picks the message name (one of the four, or the next bytes up to a
// zero as a name of their own); the rest is the message. The handler must
// answer 0, 4 or 7 and never crash.

#include "core/MainboardMessages.h"
#include "rnx/Logging.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

Rnx::IRnxMessageQueueClient* fuzzModule()
{
    static Rnx::IRnxMessageQueueClient* module = [] {
        // No service: an after-init message binds nothing and starts nothing,
        // so each input is judged on its own.
        RnxMQ_SetService(nullptr);
        logging::SetMinLogLevel(6);
        return InitModule();
    }();
    return module;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const names[] = {
        CCVMBMessage_NotifyClientRegistry::kMessageName,
        CCVMBMessage_NotifyClientUnRegistry::kMessageName,
        CCVMBMessage_NotifyAfterInit::kMessageName,
        CCVMBMessage_NotifyBeforeTerm::kMessageName,
    };
    const uint8_t pick = data[0];
    ++data;
    --size;
    std::string ownName;
    const char* name = nullptr;
    if (pick < 4 * 60) {
        name = names[pick % 4];
    } else if (pick != 255) {
        const void* zero = std::memchr(data, 0, size);
        const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
        ownName.assign(reinterpret_cast<const char*>(data), length);
        name = ownName.c_str();
        data += zero ? length + 1 : length;
        size -= zero ? length + 1 : length;
    }
    Rnx::CRnxMessage message(data, size);
    const int result = fuzzModule()->HandleMessage(name, nullptr, &message);
    if (result != 0 && result != 4 && result != 7)
        __builtin_trap();
    if (!name && result != 4)
        __builtin_trap();
    return 0;
}
