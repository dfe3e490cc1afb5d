// The generated avatars of KLPTRoundImageView.
#include "KCommonUI/KLButtons.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/String.h"

#include <array>
#include <cstdint>

namespace {

// The hash picks an entry modulo the array's size, so adding, removing or reordering colours
// changes the colour of existing avatars.
constexpr std::array<uint32_t, 6> kAvatarColors = {0x0E71EB, 0x00A8A8, 0x7A5AF8, 0xE8590C, 0x2F9E44, 0xD6336C};
constexpr double kInitialsScale = 0.4;

// The first character (a whole UTF-8 sequence) of the text.
std::string firstCharacter(std::string_view text)
{
    if (text.empty())
        return {};
    // The lead byte gives the length of the sequence: 0xC3 means 2 bytes, 0xE4 means 3. ASCII and
    // a stray continuation byte keep the length of 1.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // The clamp matters for a sequence cut off at the end of the text, which yields the bytes that
    // are left.
    return std::string(text.substr(0, std::min(length, text.size())));
}

} // namespace

// Takes the first character of the first two words, split on spaces and tabs: "ada lovelace king"
// gives "AL". A blank name gives an empty string.
std::string KLPTRoundImageView::initialsOfName(const std::string& name)
{
    std::string initials;
    int words = 0;
    size_t i = 0;
    while (i < name.size() && words < 2) {
        while (i < name.size() && (name[i] == ' ' || name[i] == '\t'))
            ++i;
        if (i >= name.size())
            break;
        initials += firstCharacter(std::string_view(name).substr(i));
        ++words;
        while (i < name.size() && name[i] != ' ' && name[i] != '\t')
            ++i;
    }
    return ns::str::uppercase(initials);
}

ns::Ref<ns::Image> KLPTRoundImageView::generateFixedSizeImageWithName(const std::string& name, const std::string& jid,
                                                                      ns::Size imageSize)
{
    const std::string initials = initialsOfName(name.empty() ? jid : name);
    // The colour follows the jid when there is one, so it survives a change of name.
    const std::string& key = jid.empty() ? name : jid;
    uint32_t hash = 0;
    // Unsigned arithmetic wraps on long keys. "ab" gives 97 * 31 + 98 = 3105, and 3105 % 6 = 3
    // picks 0xE8590C.
    for (unsigned char c : key)
        hash = hash * 31 + c;
    const ns::Ref<ns::Color> background = NSColorFromHex(kAvatarColors[hash % kAvatarColors.size()]);
    // The captures are copies because the handler may run when the image is drawn, after this
    // function has returned.
    return ns::Image::withSize(imageSize, false, [initials, background, imageSize](const ns::Rect&) {
        const double side = std::min(imageSize.width, imageSize.height);
        // A 60 by 40 image gets a circle of side 40 at x 10, y 0, and initials in size 16.
        const ns::Rect circle((imageSize.width - side) / 2, (imageSize.height - side) / 2, side, side);
        background->setFill();
        ns::BezierPath::withOvalInRect(circle)->fill();
        if (initials.empty())
            return true;
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(side * kInitialsScale));
        attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::white());
        auto text = ns::AttributedString::create(initials, std::move(attributes));
        const ns::Size s = text->size();
        text->drawAtPoint({(imageSize.width - s.width) / 2, (imageSize.height - s.height) / 2});
        return true;
    });
}
