#pragma once
// KLClockWatcherField: a text field whose text follows the minute clock.
// Its owner gives it an informative date (the moment the text counts down
// to) and a handler, which the field calls with itself and the current
// date when the handler is set and then at every new minute; the handler
// rewrites the text as it sees fit. The field watches the shared KLClock
// only while it has a handler, so clearing the handler leaves the clock
// as it was. Made with ns::make; main thread only.

#include "KCommonUI/KLClock.h"

#include "ns/Date.h"
#include "ns/TextField.h"

#include <functional>
#include <optional>

class KLClockWatcherField : public ns::TextField, public KLClockWatcher {
public:
    using Handler = std::function<void(KLClockWatcherField* field, ns::Date now)>;

    explicit KLClockWatcherField(ns::Rect frame = {});
    ~KLClockWatcherField() override;
    std::string className() const override { return "KLClockWatcherField"; }

    const std::optional<ns::Date>& informativeDate() const { return informativeDate_; }
    void setInformativeDate(std::optional<ns::Date> date) { informativeDate_ = date; }
    const Handler& handler() const { return handler_; }
    // Calls a non-empty handler at once; an empty one stops the watching.
    void setHandler(Handler handler);

    void minuteChanged() override;

private:
    std::optional<ns::Date> informativeDate_;
    Handler handler_;
    bool watching_ = false;
};
