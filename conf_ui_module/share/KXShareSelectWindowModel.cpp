/*
 * Fills share items from two sources, a screen's name and display id or a capture record copied
 * field by field, and on clean-up clears the item's own help text before the base record.
 */
#include "share/KXShareSelectWindowModel.h"

#include "ns/Image.h"

KXShareSelectWindowModel::KXShareSelectWindowModel(std::string screenName, uint32_t display)
{
    name = std::move(screenName);
    modelType = kKLCaptureModelTypeScreen;
    displayID = display;
    sharingType = kShareSelectTypeDesktop;
}

// Leaves sharingType and toolTip alone: a fresh copy keeps kind 0 until its caller sets one.
void KXShareSelectWindowModel::initWithCaptureModel(const KLCaptureModel& model)
{
    name = model.name;
    modelType = model.modelType;
    frame = model.frame;
    order = model.order;
    image = model.image;
    PID = model.PID;
    appName = model.appName;
    windowName = model.windowName;
    displayID = model.displayID;
    windowID = model.windowID;
    level = model.level;
    alphaValue = model.alphaValue;
}

ns::Ref<KXShareSelectWindowModel> KXShareSelectWindowModel::modelWithCaptureModel(const KLCaptureModel* model)
{
    auto copy = ns::make<KXShareSelectWindowModel>();
    if (model)
        copy->initWithCaptureModel(*model);
    return copy;
}

void KXShareSelectWindowModel::cleanUp()
{
    toolTip.clear();
    KLCaptureModel::cleanUp();
}
