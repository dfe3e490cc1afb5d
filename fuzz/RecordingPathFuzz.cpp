// Feeds arbitrary text as a history entry's recording locations (slot 17),
// local or cloud by the first byte, to the adapter's list of locations:
// no text gives no list; otherwise the list is the ";"-separated parts of
// the text as the bridge reads core text (malformed UTF-8 repaired) up to
// the first one that comes out empty, cloud parts as given and local parts
// with their valid percent escapes (never %00) decoded.
#include "adapters/KXAppAdapterBase.h"
#include "home/KLHistoryItemAdapter.h"

#include "core/IKLMeetingHistory.h"
#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void recordingPathCheck(bool ok)
{
    if (!ok)
        std::abort();
}

class FuzzHistoryEntry final : public IKLMeetingHistory {
public:
    int32_t GetType() override { return 0; }
    int64_t GetMeetingNumber() override { return 0; }
    Rnx::CStringT<char> GetMeetingTopic() override { return {}; }
    int64_t GetJoinedTime() override { return 0; }
    uint32_t GetDurationInMinutes() override { return 0; }
    uint32_t GetParticipantCount() override { return 0; }
    int GetParticipantAt(uint32_t, MeetingHistoryParticipant_s&) override { return 0; }
    int64_t GetHistoryID() override { return 0; }
    int HasRecording() override { return locations.empty() ? 0 : 1; }
    Rnx::CStringT<char> GetRecordingPath() override { return locations; }
    int IsCMR() override { return cloud ? 1 : 0; }

    std::string locations;
    bool cloud = false;
};

int recordingHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string recordingDecoded(const std::string& part)
{
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && recordingHexValue(part[i + 1]) >= 0 &&
            recordingHexValue(part[i + 2]) >= 0) {
            const int value = recordingHexValue(part[i + 1]) * 16 + recordingHexValue(part[i + 2]);
            if (value != 0) {
                out += char(value);
                i += 2;
                continue;
            }
        }
        out += part[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHistoryEntry entry;
    entry.cloud = size > 0 && (data[0] & 1);
    // The core's texts end at their first zero byte.
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    entry.locations = text.substr(0, text.find('\0'));
    auto adapter = ns::make<KLHistoryItemAdapter>();
    adapter->initWithHistoryItem(&entry);
    const auto paths = adapter->getRecordingPath();
    if (entry.locations.empty()) {
        recordingPathCheck(!paths.has_value());
        return 0;
    }
    recordingPathCheck(paths.has_value());
    // Repairing never touches ASCII, so the separators stay where they were.
    const std::string read = KXAppAdapterBase::fromCoreString(entry.locations);
    std::vector<std::string> expected;
    size_t start = 0;
    while (start <= read.size()) {
        size_t end = read.find(';', start);
        if (end == std::string::npos)
            end = read.size();
        const std::string part = read.substr(start, end - start);
        const std::string location = entry.cloud ? part : recordingDecoded(part);
        if (location.empty())
            break;
        expected.push_back(location);
        start = end + 1;
    }
    recordingPathCheck(*paths == expected);
    // Cloud addresses are never decoded, so they stay well-formed text.
    for (const std::string& path : *paths)
        recordingPathCheck(!path.empty() &&
                           (!entry.cloud || (path.find(';') == std::string::npos && ns::str::isValidUtf8(path))));
    return 0;
}
