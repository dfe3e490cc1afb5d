#pragma once
// What the facade's two sources share: nothing of it is public.

class KLMessengerAdapter;

namespace new_common_api_detail {

KLMessengerAdapter* messenger();
// Drops the kept emoji fonts and the fixed free size (tests).
void resetKeptState();

} // namespace new_common_api_detail
