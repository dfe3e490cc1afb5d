/*
 * Stores the image and hot spot exactly as they are given.
 */
#include "ns/Cursor.h"

#include "ns/Image.h"

namespace ns {

Cursor::Cursor(Ref<Image> image, Point hotSpot) : image_(std::move(image)), hotSpot_(hotSpot) {}

Cursor::~Cursor() = default;

} // namespace ns
