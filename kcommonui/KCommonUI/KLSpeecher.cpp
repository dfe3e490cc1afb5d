#include "KCommonUI/KLSpeecher.h"

namespace speecher_detail {

std::vector<std::string>& spoken()
{
    static std::vector<std::string> texts;
    return texts;
}

} // namespace speecher_detail


void KLSpeecher::speakString(const std::string& text)
{
    using namespace speecher_detail;
    if (text.empty())
        return;
    spoken().push_back(text);
}

const std::vector<std::string>& KLSpeecher::spokenStrings()
{
    using namespace speecher_detail;
    return spoken();
}

void KLSpeecher::resetForTesting()
{
    using namespace speecher_detail;
    spoken().clear();
}
