#pragma once
// The two notifications by which the main-window module's and the meeting
// module's privacy confirmation windows keep to one window on screen. The
// meeting module's window posts the first when it opens and answers every
// second with the first; the main-window module's window posts the second
// when it is made and closes itself on the first. Both are posted on the
// default centre, synchronously, with no object.

inline constexpr char kGDPRSendNotificationToPTGDPRConfirmDlg[] = "GDPRSendNotificationToPTGDPRConfirmDlg";
inline constexpr char kGDPRSendNotificationToMeeintGDPRConfirmDlg[] = "GDPRSendNotificationToMeeintGDPRConfirmDlg";
