/*
 * Creates and destroys capture records, and lets go of a record's picture while its other fields
 * stay.
 */
#include "KCommonUI/KLCaptureModel.h"

#include "ns/Image.h"

KLCaptureModel::KLCaptureModel() = default;
KLCaptureModel::~KLCaptureModel() = default;

void KLCaptureModel::cleanUp()
{
    image = nullptr;
}
