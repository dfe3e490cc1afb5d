#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"

namespace {

bool& klHeaderCellShowsDateTime()
{
    static bool showing = false;
    return showing;
}

} // namespace

void KLPTIMInMeetingHeaderCell::setShowingDateTime(bool showing)
{
    klHeaderCellShowsDateTime() = showing;
}

bool KLPTIMInMeetingHeaderCell::isShowingDateTime()
{
    return klHeaderCellShowsDateTime();
}
