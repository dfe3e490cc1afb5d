/*
 * Keeps one shared registry of capture devices, permission statuses and waiting permission
 * requests, which the static methods of CaptureDevice fetch anew on each call. Device queries read
 * the backend's list and map it onto reused objects; connection reports reach the same objects
 * through the main run loop. Access requests are answered from the stored status or queued behind
 * a single prompt per media type. One mutex guards which registry is current, and another in each
 * registry guards its statuses and waiting handlers, but not its device objects.
 */
#include "av/CaptureDevice.h"

#include "av/SimulatedCaptureDeviceBackend.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/ThreadPool.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace av {

// The process's devices and authorisation: one backend, the device objects
// handed out so far, the statuses and the requests waiting for a prompt.
// Backend changes hop to the main loop holding the registry weakly, so a
// replaced backend's late changes are dropped.
class CaptureDeviceRegistry {
public:
    // The registry in use; the answering thread reads it too.
    static std::shared_ptr<CaptureDeviceRegistry> current()
    {
        // The lock covers just the copying of the pointer. The caller's copy keeps its registry
        // alive even if replace runs straight afterwards.
        std::lock_guard lock(slotMutex());
        return slot();
    }
    static void replace(std::shared_ptr<CaptureDeviceRegistry> registry)
    {
        std::lock_guard lock(slotMutex());
        slot() = std::move(registry);
    }

    static std::shared_ptr<CaptureDeviceRegistry> make(std::shared_ptr<CaptureDeviceBackend> backend)
    {
        auto registry = std::make_shared<CaptureDeviceRegistry>();
        registry->backend = backend ? std::move(backend) : std::make_shared<SimulatedCaptureDeviceBackend>();
        std::weak_ptr<CaptureDeviceRegistry> weak = registry;
        registry->backend->setConnectionHandler([weak](const std::string& uniqueID, bool connected) {
            ns::RunLoop::main().async([weak, uniqueID, connected] {
                if (auto strong = weak.lock())
                    strong->connectionChanged(uniqueID, connected);
            });
        });
        return registry;
    }

    // The device objects for the backend's list, reused by uniqueID.
    std::vector<ns::Ref<CaptureDevice>> connectedDevices()
    {
        std::vector<ns::Ref<CaptureDevice>> out;
        for (auto& description : backend->devices()) {
            // Indexing inserts a null reference for an identifier not seen before, which the next
            // test turns into a new object.
            auto& device = objects[description.uniqueID];
            if (!device) {
                device = ns::make<CaptureDevice>(description);
            } else {
                // The active format is stored as an index, so it means nothing once the list
                // differs. The comparison has to come before the new description overwrites the
                // old one; name or position changes alone keep the chosen format.
                if (device->d_.formats != description.formats)
                    device->activeFormat_ = 0;
                device->d_ = description;
            }
            device->connected_ = true;
            out.push_back(device);
        }
        return out;
    }

    // A connection rereads the backend's list, which creates or refreshes the object. If the
    // device has gone again by then, or a disconnection names an identifier with no object, there
    // is nothing to post. A disconnected object stays in the map, so plugging the device back in
    // revives the same one.
    void connectionChanged(const std::string& uniqueID, bool connected)
    {
        ns::Ref<CaptureDevice> device;
        if (connected) {
            for (auto& d : connectedDevices())
                if (d->uniqueID() == uniqueID)
                    device = d;
        } else if (auto it = objects.find(uniqueID); it != objects.end()) {
            device = it->second;
            device->connected_ = false;
        }
        if (!device)
            return;
        ns::NotificationCenter::defaultCenter().postNotificationName(
            connected ? AVCaptureDeviceWasConnectedNotification : AVCaptureDeviceWasDisconnectedNotification, device.get());
    }

    std::shared_ptr<CaptureDeviceBackend> backend;
    std::map<std::string, ns::Ref<CaptureDevice>, std::less<>> objects;

private:
    static std::mutex& slotMutex()
    {
        static auto* mutex = new std::mutex();
        return *mutex;
    }
    static std::shared_ptr<CaptureDeviceRegistry>& slot()
    {
        // The first use creates a simulated backend. The pointer is never deleted, so threads
        // still running at exit can reach the registry.
        static auto* registry = new std::shared_ptr<CaptureDeviceRegistry>(make(nullptr));
        return *registry;
    }

public:

    // Statuses and waiting requests are touched by the answering thread.
    std::mutex mutex;
    // A media type without an entry counts as NotDetermined.
    std::map<std::string, AuthorizationStatus, std::less<>> statuses;
    // Handlers by media type; an entry exists just while a prompt for that type is unanswered.
    std::map<std::string, std::vector<std::function<void(bool)>>, std::less<>> waiting;
};

CaptureDevice::CaptureDevice(CaptureDeviceDescription description)
    : d_(std::move(description))
{
}

std::vector<ns::Ref<CaptureDevice>> CaptureDevice::devicesWithMediaType(const std::string& mediaType)
{
    auto all = CaptureDeviceRegistry::current()->connectedDevices();
    std::erase_if(all, [&](const ns::Ref<CaptureDevice>& d) { return !d->hasMediaType(mediaType); });
    return all;
}

ns::Ref<CaptureDevice> CaptureDevice::defaultDeviceWithMediaType(const std::string& mediaType)
{
    auto devices = devicesWithMediaType(mediaType);
    return devices.empty() ? nullptr : devices.front();
}

ns::Ref<CaptureDevice> CaptureDevice::deviceWithUniqueID(const std::string& uniqueID)
{
    for (auto& d : CaptureDeviceRegistry::current()->connectedDevices())
        if (d->uniqueID() == uniqueID)
            return d;
    return nullptr;
}

AuthorizationStatus CaptureDevice::authorizationStatusForMediaType(const std::string& mediaType)
{
    auto registry = CaptureDeviceRegistry::current();
    std::lock_guard lock(registry->mutex);
    auto it = registry->statuses.find(mediaType);
    return it == registry->statuses.end() ? AuthorizationStatus::NotDetermined : it->second;
}

void CaptureDevice::setAuthorizationStatus(const std::string& mediaType, AuthorizationStatus status)
{
    auto registry = CaptureDeviceRegistry::current();
    std::lock_guard lock(registry->mutex);
    registry->statuses[mediaType] = status;
}

void CaptureDevice::requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> completionHandler)
{
    auto registry = CaptureDeviceRegistry::current();
    {
        std::lock_guard lock(registry->mutex);
        auto it = registry->statuses.find(mediaType);
        auto status = it == registry->statuses.end() ? AuthorizationStatus::NotDetermined : it->second;
        if (status != AuthorizationStatus::NotDetermined) {
            // The pool runs the handler away from the caller's thread and outside this lock. The
            // status is captured by value, so a later change does not alter this answer.
            ns::ThreadPool::shared().run([handler = std::move(completionHandler), status] {
                if (handler)
                    handler(status == AuthorizationStatus::Authorized);
            });
            return;
        }
        auto& waiting = registry->waiting[mediaType];
        // An empty handler is queued too, because the count decides who prompts: the first request
        // makes it 1 and goes on to the prompt, a second makes it 2 and returns.
        waiting.push_back(std::move(completionHandler));
        if (waiting.size() > 1)
            return;
    }
    std::weak_ptr<CaptureDeviceRegistry> weak = registry;
    // Called with the mutex released, since a backend that answers from inside this call would
    // otherwise lock the same non-recursive mutex twice.
    registry->backend->promptForAccess(mediaType, [weak, mediaType](bool granted) {
        auto strong = weak.lock();
        if (!strong)
            return;
        std::vector<std::function<void(bool)>> handlers;
        {
            // The status is recorded and the handlers are taken under one lock, so a concurrent
            // request either joins this batch or sees the decided status. Erasing the entry lets a
            // later request prompt again if the status is set back to NotDetermined.
            std::lock_guard lock(strong->mutex);
            strong->statuses[mediaType] = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
            handlers = std::move(strong->waiting[mediaType]);
            strong->waiting.erase(mediaType);
        }
        // Run without the lock, so a handler may read the status or request access again without
        // deadlocking.
        for (auto& handler : handlers)
            if (handler)
                handler(granted);
    });
}

// Device objects are not carried over: the new registry makes its own, and those callers still
// hold are no longer refreshed.
void CaptureDevice::setBackend(std::shared_ptr<CaptureDeviceBackend> backend)
{
    auto current = CaptureDeviceRegistry::current();
    current->backend->setConnectionHandler({});
    auto fresh = CaptureDeviceRegistry::make(std::move(backend));
    {
        // The statuses belong to the user, not to the device source.
        std::scoped_lock lock(current->mutex, fresh->mutex);
        fresh->statuses = current->statuses;
    }
    // Published last, so no thread finds the new registry before the statuses are in it.
    CaptureDeviceRegistry::replace(std::move(fresh));
}

SimulatedCaptureDeviceBackend* CaptureDevice::simulated()
{
    return dynamic_cast<SimulatedCaptureDeviceBackend*>(CaptureDeviceRegistry::current()->backend.get());
}

void CaptureDevice::resetForTesting()
{
    // Unlike setBackend, this copies no statuses, so each media type starts undecided again.
    CaptureDeviceRegistry::current()->backend->setConnectionHandler({});
    CaptureDeviceRegistry::replace(CaptureDeviceRegistry::make(nullptr));
}

CaptureDeviceFormat CaptureDevice::activeFormat() const
{
    // With no formats the test is 0 < 0, which fails and gives the zero format.
    return activeFormat_ < d_.formats.size() ? d_.formats[activeFormat_] : CaptureDeviceFormat{0, 0, 0, 0};
}

bool CaptureDevice::setActiveFormat(const CaptureDeviceFormat& format)
{
    auto it = std::find(d_.formats.begin(), d_.formats.end(), format);
    if (it == d_.formats.end())
        return false;
    // Stores the position of the first equal format, so choosing the third entry stores 2.
    activeFormat_ = static_cast<size_t>(it - d_.formats.begin());
    return true;
}

} // namespace av
