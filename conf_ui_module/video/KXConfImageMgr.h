#pragma once
// KXConfImageMgr: the module-wide cache and factory of the small pictures
// drawn over video: the muted-microphone marks, the network-quality marks,
// the watermark, a participant's name as a picture and the confidential
// watermark. Images load from the
// image resources on first use; the registry calls cleanUp when the meeting
// UI is torn down, after which they load again on demand. A "representation"
// here is the drawn image the information strip or the core is handed.
// One instance per process (sharedImageMgr). Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <map>
#include <string>

namespace ns {
class AttributedString;
class Image;
}

class KXConfImageMgr : public ns::Object {
public:
    static KXConfImageMgr* sharedImageMgr();
    // Drops the instance (tests).
    static void resetForTesting();

    // --- Cached images (loaded on first access) --------------------------------

    ns::Image* mutedIconImage();
    ns::Image* mutedTeleIconImage();
    ns::Image* waterMark();
    ns::Image* waterMarkHD();
    ns::Image* videoQualityNormal();
    ns::Image* videoQualityExcellent();
    ns::Image* videoQualityBad();

    // --- Representations --------------------------------------------------------

    // Badges: the icon on a (w + 4) x 20 dark band, the icon at x 4, centred
    // vertically; null without the icon.
    ns::Ref<ns::Image> getMutedIconImageRep();
    ns::Ref<ns::Image> getMutedTeleIconImageRep();
    ns::Ref<ns::Image> getVideoQualityNormalImageRep();
    ns::Ref<ns::Image> getVideoQualityBadImageRep();
    ns::Ref<ns::Image> getVideoQualityExcellentImageRep();
    ns::Ref<ns::Image> getWaterMarkIconImageRep();
    ns::Ref<ns::Image> getWaterMarkHDIconImageRep();
    static ns::Ref<ns::Image> getBKRepFromImage(const ns::Image* image);
    // The text in white "Lucida Grande" 12 (the system font when missing)
    // on a (width + 8) x 20 dark band, width being the text's width limited
    // to maxLength when that is positive (the text then truncates at its
    // tail); null for an empty text.
    static ns::Ref<ns::Image> getImageRepFromString(const std::string& text, double maxLength);
    // An already attributed text the same way, without the band: a
    // (width + 8) x text-height picture with the text at x 4; null for no
    // or an empty text.
    static ns::Ref<ns::Image> getImageRepFromAttriString(const ns::AttributedString* text, double maxLength);
    // The confidential watermark: the text in a bold font sized by its
    // length (24 to 256 points), blue-grey with a white outline, no wider
    // than the widest screen, turned by 30 degrees in a picture just large
    // enough. Made once per text until cleanUp; null for an empty text. The
    // rectangle's size is not used.
    ns::Ref<ns::Image> getConfidentialWaterMarkWithString(const std::string& text, ns::Rect rect);
    // The frame size of the widest screen; zero without screens.
    static ns::Size getMaxScreenSize();
    // The image stretched to left + middle + right wide: its left and right
    // caps cut out and kept, the rest cut out and stretched across the
    // middle, joined as a three-part image. Null without an image,
    // for a negative width, total or height, or when the caps are wider
    // than the image.
    static ns::Ref<ns::Image> getStretchImage(const ns::Image* image, double leftCapWidth, double middleWidth,
                                              double rightCapWidth);

    // Releases every cached image.
    void cleanUp();

private:
    ns::Image* load(ns::Ref<ns::Image>& slot, const char* resource);

    ns::Ref<ns::Image> mutedIconImage_;
    ns::Ref<ns::Image> mutedTeleIconImage_;
    ns::Ref<ns::Image> waterMark_;
    ns::Ref<ns::Image> waterMarkHD_;
    ns::Ref<ns::Image> videoQualityNormal_;
    ns::Ref<ns::Image> videoQualityExcellent_;
    ns::Ref<ns::Image> videoQualityBad_;
    std::map<std::string, ns::Ref<ns::Image>> confidentialWaterMarkDictionary_;
};
