#pragma once
// The plain layer that carries the connected calendar's events from the
// core to the user interface. The module's app sink passes every schedule
// event on to the current calendar source (KLKeloGoogleCalendar or
// KLKeloOutlookCalendar, which the helper makes for the calendar type);
// the source answers its own event (11 Google, 17 Outlook) by reading the
// core's events, ordering and filtering them, and hands the list to
// KLCalendarHelper, which keeps the last good list and tells its sink, the
// wrapper, which tells the user-interface adapter. Main thread only.
//
// Ownership: the adapter owns the wrapper, the wrapper the helper, the
// helper its store and its source. While a source exists the module
// object's schedule forward target points at it; the wrapper clears it
// when the source goes.

#include "frame/ICVPTScheduleSink.h"

#include "core/MeetingRecords.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

class KLKeloCalendarAdapter;

inline constexpr int32_t kKeloCalendarNone = 0;
inline constexpr int32_t kKeloCalendarGoogle = 1;
inline constexpr int32_t kKeloCalendarOutlook = 2;

// Stores -1 unless year >= 1970, 1 <= month <= 12 and 1 <= day <= 31;
// otherwise the time of those fields (normalised as the C library does) as
// local time when local is set, else as UTC.
void CalendarDateToTimeT(time_t& out, int year, int month, int day, int hour, int minute, int second, bool local);

class IKeloCalendarInterface {
public:
    virtual bool FetchCalendarEvents() = 0;
    virtual void SetCalendarType(int32_t type) = 0;
    virtual bool IsCalendarBusy() = 0;

protected:
    ~IKeloCalendarInterface() = default;
};

class IKeloCalendarSinkInterface {
public:
    // The receiver may take the events (the list is the sender's, made for
    // this delivery).
    virtual void OnCalendarEventsReady(int32_t result, std::vector<GOOGCalendarEvent_s>* events) = 0;

protected:
    ~IKeloCalendarSinkInterface() = default;
};

// Where record lists are kept for reuse. A calendar may hold a hundred
// thousand events, whose list runs to tens of megabytes: allocating that
// afresh for every delivery costs more than reading it. A list shared out
// by share() comes back here, emptied but with its capacity, when its last
// holder lets go (after the pool is gone it is simply freed), and take()
// hands it to the next read. Main thread only.
class KLCalendarListPool : public std::enable_shared_from_this<KLCalendarListPool> {
public:
    // An empty list, with the room of one that came back when there is one.
    std::vector<GOOGCalendarEvent_s> take();
    // The list, shared; it comes back here when the last holder lets go.
    std::shared_ptr<std::vector<GOOGCalendarEvent_s>> share(std::vector<GOOGCalendarEvent_s>&& list);

private:
    void giveBack(std::vector<GOOGCalendarEvent_s>&& list);

    std::vector<GOOGCalendarEvent_s> spare_;
};

// The last delivered list. Each delivery's list is a new one, so that the
// adapters made from the previous one may share its records.
class KLCalendarListDataHelper {
public:
    virtual ~KLCalendarListDataHelper() = default;
    std::shared_ptr<std::vector<GOOGCalendarEvent_s>> events = std::make_shared<std::vector<GOOGCalendarEvent_s>>();
    // Buffers of the lists delivered before, for the next reads.
    std::shared_ptr<KLCalendarListPool> pool = std::make_shared<KLCalendarListPool>();
};

// A calendar source: the module object's calendar-event sink while it is
// the current one. Busy from a fetch until its event arrives.
class KLKeloCalendarType : public IKeloCalendarInterface, public ICVPTScheduleSink {
public:
    explicit KLKeloCalendarType(IKeloCalendarSinkInterface* sink) : sink_(sink) {}
    virtual ~KLKeloCalendarType() = default;

    bool FetchCalendarEvents() override;
    void SetCalendarType(int32_t) override {}
    bool IsCalendarBusy() override { return busy_ != 0; }
    void OnScheduleEvent(int32_t nEvent, int32_t nValue, void* pRecord) override { OnCalendarEvent(nEvent, nValue, pRecord); }
    void OnCalendarEvent(int32_t event, int32_t result, void* data);
    // Where the reads take their buffers from; without one each read
    // allocates its own.
    void setListPool(std::weak_ptr<KLCalendarListPool> pool) { pool_ = std::move(pool); }

protected:
    // The source's schedule event, its load request and its read.
    virtual int32_t calendarEvent() const = 0;
    virtual int requestEvents() = 0;
    virtual int readEvents(std::vector<GOOGCalendarEvent_s>& events) = 0;

private:
    IKeloCalendarSinkInterface* sink_;
    int32_t busy_ = 0;
    std::weak_ptr<KLCalendarListPool> pool_;
    // The sort's places, kept between deliveries for the same reason.
    std::vector<uint32_t> order_, dropped_;
};

class KLKeloGoogleCalendar final : public KLKeloCalendarType {
public:
    using KLKeloCalendarType::KLKeloCalendarType;

protected:
    int32_t calendarEvent() const override { return 11; }
    int requestEvents() override;
    int readEvents(std::vector<GOOGCalendarEvent_s>& events) override;
};

class KLKeloOutlookCalendar final : public KLKeloCalendarType {
public:
    using KLKeloCalendarType::KLKeloCalendarType;

protected:
    int32_t calendarEvent() const override { return 17; }
    int requestEvents() override;
    int readEvents(std::vector<GOOGCalendarEvent_s>& events) override;
};

class KLCalendarHelper : public IKeloCalendarInterface, public IKeloCalendarSinkInterface {
public:
    explicit KLCalendarHelper(IKeloCalendarSinkInterface* sink) : sink_(sink) {}
    virtual ~KLCalendarHelper();

    bool FetchCalendarEvents() override;
    // Drops the source and the stored list, then makes the source of the
    // type (none for 0 or an unknown type).
    void SetCalendarType(int32_t type) override;
    bool IsCalendarBusy() override;
    void OnCalendarEventsReady(int32_t result, std::vector<GOOGCalendarEvent_s>* events) override;

    KLKeloCalendarType* source() const { return source_.get(); }
    const std::shared_ptr<std::vector<GOOGCalendarEvent_s>>& storedEvents() const { return store_->events; }

private:
    std::unique_ptr<KLKeloCalendarType> source_;
    std::unique_ptr<KLCalendarListDataHelper> store_ = std::make_unique<KLCalendarListDataHelper>();
    IKeloCalendarSinkInterface* sink_;
};

class KLKeloCalendarWrapper final : public IKeloCalendarSinkInterface, public IKeloCalendarInterface {
public:
    explicit KLKeloCalendarWrapper(KLKeloCalendarAdapter* adapter) : adapter_(adapter) {}
    virtual ~KLKeloCalendarWrapper();

    void OnCalendarEventsReady(int32_t result, std::vector<GOOGCalendarEvent_s>* events) override;
    bool FetchCalendarEvents() override { return helper_.FetchCalendarEvents(); }
    // Also points the module object's calendar-event sink at the new source.
    void SetCalendarType(int32_t type) override;
    bool IsCalendarBusy() override { return helper_.IsCalendarBusy(); }

    const KLCalendarHelper& helper() const { return helper_; }

private:
    void pointModuleAt(ICVPTScheduleSink* source);

    KLCalendarHelper helper_{this};
    KLKeloCalendarAdapter* adapter_;
};
