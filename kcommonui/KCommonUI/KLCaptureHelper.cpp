/*
 * Builds capture records for screens and windows, and fetches pictures and converts rects through
 * ns::WindowList. getScreenShots takes the records of getScreenInfo and adds an image to each.
 * getWindowInfo reads loosely typed dictionaries through the small field readers, which turn a
 * missing key or a wrong type into a default, so one odd entry does not end the list. No state is
 * kept between calls.
 */
#include "KCommonUI/KLCaptureHelper.h"

#include "KCommonUI/KLCaptureModel.h"

#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/WindowList.h"

#include <cmath>
#include <cstdint>

namespace {

// The result points into the record itself, so it must not outlive the record; null means the key
// is missing.
const ns::Value* field(const ns::Dict& record, const char* key)
{
    auto it = record.find(key);
    return it == record.end() ? nullptr : &it->second;
}

std::string stringField(const ns::Dict& record, const char* key)
{
    const ns::Value* value = field(record, key);
    return value && value->isString() ? value->stringValue() : std::string();
}

// The fallback also covers a value of another type, such as a number stored as a string.
int64_t intField(const ns::Dict& record, const char* key, int64_t fallback)
{
    const ns::Value* value = field(record, key);
    return value && value->isNumber() ? value->toInt64() : fallback;
}

double alphaField(const ns::Dict& record)
{
    const ns::Value* value = field(record, ns::kCGWindowAlpha);
    if (!value || !value->isNumber())
        return 1.0;
    const double alpha = value->toDouble();
    // NaN and infinity count as opaque; a finite value is passed on as it is, without clamping to
    // 0..1.
    return std::isfinite(alpha) ? alpha : 1.0;
}

} // namespace

std::vector<ns::Ref<KLCaptureModel>> KLCaptureHelper::getScreenShots()
{
    auto shots = getScreenInfo();
    for (const auto& shot : shots)
        shot->image = ns::WindowList::createDisplayImage(shot->displayID);
    return shots;
}

std::vector<ns::Ref<KLCaptureModel>> KLCaptureHelper::getScreenInfo()
{
    std::vector<ns::Ref<KLCaptureModel>> shots;
    for (const auto& screen : ns::Screen::screens()) {
        if (!screen)
            continue;
        auto model = ns::make<KLCaptureModel>();
        model->name = screen->localizedName();
        model->modelType = kKLCaptureModelTypeScreen;
        model->frame = screen->frame();
        // The count before the push is the index, so a null screen leaves no gap: with the second
        // of three null, the records get 0 and 1.
        model->order = static_cast<int64_t>(shots.size());
        model->displayID = screen->screenNumber();
        shots.push_back(std::move(model));
    }
    return shots;
}

std::vector<ns::Ref<KLCaptureModel>> KLCaptureHelper::getWindowInfo(uint32_t options)
{
    // A bit test, so other bits may be set as well: 17 still asks for on-screen windows only.
    const auto list = ns::WindowList::copyWindowInfo((options & kKLWindowListOptionOnScreenOnly)
                                                         ? ns::WindowListOption::OnScreenOnly
                                                         : ns::WindowListOption::All);
    std::vector<ns::Ref<KLCaptureModel>> windows;
    for (const auto& entry : list) {
        if (!entry.isDict())
            continue;
        const ns::Dict& record = entry.dictValue();
        const int64_t number = intField(record, ns::kCGWindowNumber, 0);
        // Checked while still 64 bits wide, since the cast below would wrap 4294967296 to 0. A
        // missing number arrives here as the fallback 0 and is dropped too.
        if (number <= 0 || number > UINT32_MAX)
            continue;
        auto model = ns::make<KLCaptureModel>();
        model->windowID = static_cast<uint32_t>(number);
        model->appName = stringField(record, ns::kCGWindowOwnerName);
        model->windowName = stringField(record, ns::kCGWindowName);
        // An untitled window goes by its application's name; with both missing the name stays
        // empty.
        model->name = model->windowName.empty() ? model->appName : model->windowName;
        model->PID = static_cast<int32_t>(intField(record, ns::kCGWindowOwnerPID, 0));
        model->level = intField(record, ns::kCGWindowLayer, 0);
        model->alphaValue = alphaField(record);
        // Bounds that cannot be read as a rect give an empty rect, and the window stays in the
        // list.
        if (const ns::Value* bounds = field(record, ns::kCGWindowBounds))
            model->frame = ns::WindowList::rectFromDictionaryRepresentation(*bounds).value_or(ns::Rect());
        model->order = static_cast<int64_t>(windows.size());
        windows.push_back(std::move(model));
    }
    return windows;
}

ns::Ref<ns::Image> KLCaptureHelper::getWindowShot(uint32_t windowID)
{
    return ns::WindowList::createWindowImage(windowID);
}

ns::Rect KLCaptureHelper::cgRect2NSRect(const ns::Rect& rect)
{
    return ns::WindowList::flipToGlobal(rect);
}

ns::Rect KLCaptureHelper::displayBounds(uint32_t displayID)
{
    return ns::WindowList::displayBounds(displayID);
}
