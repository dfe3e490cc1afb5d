/*
 * Reports what the process-wide holders still keep from one loaded image. inImageOf collects the
 * image's address ranges, then has visit pass each holder's anchors to one visitor, which records
 * the holder's description when an anchor falls inside them. Holders registered through addHolders
 * follow the built-in ones, and the caller's `more` comes last.
 */
#include "ns/HeldObjects.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"

#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ns {

namespace {

// The address ranges of one loaded image's segments, found once per check:
// dladdr would search the image's symbols again for every held thing, and a
// module's check walks thousands of them.
class HeldImage {
public:
    explicit HeldImage(const void* addressInImage) : wanted_(reinterpret_cast<uintptr_t>(addressInImage))
    {
        if (addressInImage)
            ::dl_iterate_phdr(&HeldImage::collect, this);
        // Without a match, the ranges of the last image walked are still here and would pass for
        // the wanted one.
        if (!found_)
            ranges_.clear();
    }

    bool empty() const { return ranges_.empty(); }

    bool contains(const void* address) const
    {
        const auto at = reinterpret_cast<uintptr_t>(address);
        return std::any_of(ranges_.begin(), ranges_.end(),
                           [at](const auto& range) { return at >= range.first && at < range.second; });
    }

private:
    static int collect(dl_phdr_info* info, size_t, void* data)
    {
        auto* self = static_cast<HeldImage*>(data);
        self->ranges_.clear();
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& segment = info->dlpi_phdr[i];
            if (segment.p_type != PT_LOAD)
                continue;
            // Segment addresses are relative to the image's load address: 0x7f0000 plus 0x1000
            // begins at 0x7f1000.
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            const uintptr_t end = begin + segment.p_memsz;
            self->ranges_.emplace_back(begin, end);
            // The loop goes on after a hit, because a vtable or type information may lie in a
            // different segment from the wanted address.
            if (self->wanted_ >= begin && self->wanted_ < end)
                self->found_ = true;
        }
        // Non-zero ends the walk at the image that holds the address.
        return self->found_ ? 1 : 0;
    }

    uintptr_t wanted_ = 0;
    bool found_ = false;
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges_;
};

std::vector<HeldObjects::Holders>& addedHolders()
{
    // A function-local static is built on first use, so a library can register during its own
    // static initialisation.
    static std::vector<HeldObjects::Holders> holders;
    return holders;
}

} // namespace

void HeldObjects::visit(const Visitor& visitor)
{
    NotificationCenter::defaultCenter().visitHeld(visitor, "default notification centre");
    perform_detail::visitPendingPerforms(visitor);
    DistributedNotificationCenter::defaultCenter().visitHeld(visitor);
    RunLoop::main().visitHeld(visitor);
    // A holder must not call addHolders from here, since growing the vector would invalidate this
    // loop.
    for (const auto& holders : addedHolders())
        holders(visitor);
}

void HeldObjects::addHolders(Holders holders)
{
    if (holders)
        addedHolders().push_back(std::move(holders));
}

std::vector<std::string> HeldObjects::inImageOf(const void* addressInImage, const Holders& more)
{
    const HeldImage image(addressInImage);
    std::vector<std::string> found;
    // An address in no loaded image gives the same empty list as nothing held, so the check has to
    // run while the image is still mapped.
    if (image.empty())
        return found;
    const Visitor collect = [&](const void* anchor, const std::string& holder) {
        if (anchor && image.contains(anchor))
            found.push_back(holder);
    };
    visit(collect);
    if (more)
        more(collect);
    return found;
}

const void* HeldObjects::anchorOf(const Object* object)
{
    // Reads the object's first word, where the Itanium C++ ABI puts the vtable pointer, so the
    // object must still be alive.
    return object ? *reinterpret_cast<const void* const*>(object) : nullptr;
}

} // namespace ns
