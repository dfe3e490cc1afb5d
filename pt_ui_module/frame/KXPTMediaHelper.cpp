#include "frame/KXPTMediaHelper.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include "ns/Value.h"

namespace {

ns::Ref<KXPTMediaHelper>& mediaHelperSharedInstance()
{
    static ns::Ref<KXPTMediaHelper> shared;
    return shared;
}

void mediaHelperBridgeEvent(int subType, const ns::Value& value)
{
    if (auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData())
        meeting->eventChangedWithType(KXPTMediaHelper::kBridgeEventType, subType, value);
}

// What a device status becomes on the bridge: the subtype, and which
// parameters pass (any, or only 0 and 1, or only 1, which then goes as 1).
enum class MediaStatusParam { Any, ZeroOrOne, OnlyOne, None };

struct MediaStatusRow {
    int32_t status;
    int subType;
    MediaStatusParam param;
};

constexpr MediaStatusRow kMediaStatusRows[] = {
    {0, 26, MediaStatusParam::Any},       {1, 27, MediaStatusParam::Any},     {2, 28, MediaStatusParam::Any},
    {4, 34, MediaStatusParam::ZeroOrOne}, {5, 35, MediaStatusParam::ZeroOrOne}, {6, 36, MediaStatusParam::OnlyOne},
    {7, 37, MediaStatusParam::OnlyOne},   {11, 3, MediaStatusParam::None},    {14, 31, MediaStatusParam::Any},
};

} // namespace

KXPTMediaHelper* KXPTMediaHelper::sharedMediaHelper()
{
    auto& shared = mediaHelperSharedInstance();
    if (!shared)
        shared = ns::make<KXPTMediaHelper>();
    return shared.get();
}

void KXPTMediaHelper::setSharedMediaHelper(ns::Ref<KXPTMediaHelper> helper)
{
    mediaHelperSharedInstance() = std::move(helper);
}

void KXPTMediaHelper::onMicLevelChanged(uint32_t level)
{
    mediaHelperBridgeEvent(29, ns::Value(int32_t(level)));
}

void KXPTMediaHelper::onSpeakerLevelChanged(uint32_t level)
{
    mediaHelperBridgeEvent(30, ns::Value(int32_t(level)));
}

void KXPTMediaHelper::onDeviceStatusChanged(int32_t status, int32_t param, int32_t)
{
    for (const MediaStatusRow& row : kMediaStatusRows) {
        if (row.status != status)
            continue;
        switch (row.param) {
        case MediaStatusParam::Any:
            mediaHelperBridgeEvent(row.subType, ns::Value(param));
            break;
        case MediaStatusParam::ZeroOrOne:
            if (param == 0 || param == 1)
                mediaHelperBridgeEvent(row.subType, ns::Value(param));
            break;
        case MediaStatusParam::OnlyOne:
            if (param == 1)
                mediaHelperBridgeEvent(row.subType, ns::Value(1));
            break;
        case MediaStatusParam::None:
            mediaHelperBridgeEvent(row.subType, ns::Value());
            break;
        }
        return;
    }
}
