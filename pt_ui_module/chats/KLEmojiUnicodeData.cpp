#include "chats/KLEmojiUnicodeData.h"

const std::vector<std::string>& KLEmojiUnicodeData::skinToneEmojiArray()
{
    static const std::vector<std::string> samples = {
        "\U0001F44D",
        "\U0001F44D\U0001F3FB",
        "\U0001F44D\U0001F3FC",
        "\U0001F44D\U0001F3FD",
        "\U0001F44D\U0001F3FE",
        "\U0001F44D\U0001F3FF",
    };
    return samples;
}
