#include "frame/KXCVPTUIHelper.h"

#include "frame/PTModuleTrace.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/ICVPTAppAPI.h"
#include "core/IWebServiceAPI.h"

#include <charconv>

KXCVPTUIHelper::KXCVPTUIHelper()
{
    pttrace::record("new KXCVPTUIHelper");
}

KXCVPTUIHelper::~KXCVPTUIHelper()
{
    KXCVPTUIHelper::cleanup();
    pttrace::record("delete KXCVPTUIHelper");
}

void KXCVPTUIHelper::cleanup()
{
    pttrace::record("KXCVPTUIHelper.cleanup");
}

void KXCVPTUIHelper::eventLogWithType(int32_t type, int32_t location, int32_t event, int32_t subEvent,
                                      const ns::Dict* param)
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    IWebServiceAPI* webService = app ? app->GetWebServiceAPI() : nullptr;
    if (!webService)
        return;
    IEventTrackService* service = static_cast<IWebServiceToolsAPI*>(webService)->GetEventTrackService();
    if (!service)
        return;
    IEventTrackRecord* record = service->CreateRecord();
    if (!record)
        return;
    record->SetEvent(type, location, event, subEvent);
    if (record->Validate() == 0) {
        record->Discard();
        return;
    }
    if (param) {
        for (const auto& [key, value] : *param) {
            int32_t field = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), field);
            if (error != std::errc() || end != key.data() + key.size())
                continue;
            record->AddField(field, KXAppAdapterBase::toCoreString(value.toString()));
        }
    }
    service->SubmitRecord(record);
}

void KXCVPTUIHelper::eventLogWithParam(const ns::Dict* param)
{
    if (!param)
        return;
    const auto number = [param](const char* key, int32_t fallback) {
        const ns::Value& value = ns::valueFor(*param, key);
        return value.isNil() ? fallback : static_cast<int32_t>(value.toInt64());
    };
    const ns::Value& extra = ns::valueFor(*param, "KeloParam_EventTrack_ExtraData");
    eventLogWithType(number("KeloParam_EventTrack_ClientType", 11), number("KeloParam_EventTrack_Location", 11),
                     number("KeloParam_EventTrack_Event", 40), number("KeloParam_EventTrack_SubEvent", 62),
                     extra.isDict() ? &extra.dictValue() : nullptr);
}
