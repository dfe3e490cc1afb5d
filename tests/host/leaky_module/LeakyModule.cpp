// A plug-in module that forgets to withdraw what it put on the platform: its
// InitModule schedules a repeating timer and observes a notification, and
// its TermModule deletes the module object and nothing else. The host's
// unload check must name both and keep the module mapped.
#include "core/IRnxMessageQueueClient.h"
#include "ns/NotificationCenter.h"
#include "ns/Timer.h"

namespace {

class LeakyModule final : public Rnx::IRnxMessageQueueClient {
public:
    int HandleMessage(const char*, void*, Rnx::IRnxMessage*) override { return 0; }
    const char* GetClientName() override { return "com.example.test.LeakyModule"; }
    void* QueryInterface(const char*) override { return nullptr; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) Rnx::IRnxMessageQueueClient* InitModule()
{
    static int ticks = 0;
    ns::Timer::scheduledTimer(60, true, [](ns::Timer&) { ++ticks; });
    // The registration lasts while its token lives; the module keeps it.
    static ns::Ref<ns::Object> token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "LeakyModuleNotification", nullptr, [](const ns::Notification&) { ++ticks; });
    return new LeakyModule();
}

extern "C" __attribute__((visibility("default"))) int TermModule(Rnx::IRnxMessageQueueClient* module)
{
    delete module;
    return -1;
}
