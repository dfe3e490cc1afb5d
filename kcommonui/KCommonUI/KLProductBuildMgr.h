#pragma once

// The partner communications application's bundle identifier.
inline constexpr char kLyceonPartnerBundleIdentifier[] = "com.lyceon.communicator";

// KLProductBuildMgr: which edition of the product this build is. Every
// edition switch answers whether the current edition is that one, so at most
// one switch is on. The edition is process-wide and settable, so a host or a
// test can play any edition; it starts as the maker's own-brand build.
// isITPackage (an administrator-deployed package) is independent of it.
// isLyceonInstalled asks the workspace whether the partner communications
// application is registered on this desktop.

class KLProductBuildMgr {
public:
    enum class Edition {
        KeloApp,
        Stelwick,
        NRV,
        QWD,
        Halcyra,
        Sorrel,
        Orrinet,
        Pakuli,
        SDK,
        Brontel,
        LyceonMeeting,
        LyceonMeetingDev,
        DQMR,
        FernwickMeetingRoom,
        Bravane,
        QH,
        Vardo,
        KeloUs,
    };

    static Edition edition();
    static void setEdition(Edition edition);
    static bool isITPackage();
    static void setITPackage(bool on);

    static bool isBuildForKeloapp() { return edition() == Edition::KeloApp; }
    static bool isBuildForKeloApp() { return isBuildForKeloapp(); }
    static bool isBuildForStelwick() { return edition() == Edition::Stelwick; }
    static bool isBuildForNRV() { return edition() == Edition::NRV; }
    static bool isBuildForQWD() { return edition() == Edition::QWD; }
    static bool isBuildForHalcyra() { return edition() == Edition::Halcyra; }
    static bool isBuildForSorrel() { return edition() == Edition::Sorrel; }
    static bool isBuildForOrrinet() { return edition() == Edition::Orrinet; }
    static bool isBuildForPakuli() { return edition() == Edition::Pakuli; }
    static bool isBuildForSDK() { return edition() == Edition::SDK; }
    static bool isBuildForBrontel() { return edition() == Edition::Brontel; }
    static bool isBuildForLyceonMeeting() { return edition() == Edition::LyceonMeeting; }
    static bool isBuildForLyceonMeetingDev() { return edition() == Edition::LyceonMeetingDev; }
    static bool isBuildForDQMR() { return edition() == Edition::DQMR; }
    static bool isBuildForFernwickMeetingRoom() { return edition() == Edition::FernwickMeetingRoom; }
    static bool isBuildForBravane() { return edition() == Edition::Bravane; }
    static bool isBuildForQH() { return edition() == Edition::QH; }
    static bool isBuildForVardo() { return edition() == Edition::Vardo; }
    static bool isBuildForKeloUs() { return edition() == Edition::KeloUs; }

    // The partner communications application is present.
    static bool isLyceonInstalled();
};
