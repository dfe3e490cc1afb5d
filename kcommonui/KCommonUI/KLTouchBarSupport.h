#pragma once
// Whether the computer has a Touch Bar the application can fill. Desktops
// without one (every Linux desktop) answer NO, and every Touch Bar hook of
// the modules then does nothing; tests can pretend to have one.

bool NSTouchBarAvaliable();
// Pretends the computer has (or lacks) a Touch Bar; tests restore NO.
void SetTouchBarAvailableForTesting(bool available);
