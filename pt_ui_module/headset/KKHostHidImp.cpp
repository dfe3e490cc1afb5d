#include "headset/KKHostHidImp.h"

#include "headset/CJabraControl.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr KKSupportHidDevice kSupportHidDevices[] = {
    {"Revolabs", "0x2ABF-LEG-000000#Revolabs"},
    {"ConferenceCam CC3000e Speakerph", "0x046D-LEG-000000#ConferenceCam CC3000e Speakerph"},
    {"Logi Group Speakerphone", "0x046D-HID-0x0857#Logi Group Speakerphone"},
    {"ConferenceCam Connect", "0x046D-LEG-000000#ConferenceCam Connect"},
    {"Logitech MeetUp", "0x046D-LEG-000000#Logitech MeetUp"},
    {"Logitech H820e", "0x046D-LEG-000000#Logitech H820e"},
    {"Logitech H570e Stereo", "0x046D-LEG-000000#Logitech H570e Stereo"},
    {"Logi Rally Audio", "0x046D-LEG-0x0885#Logi Rally Audio"},
    {"Plantronics C510", "0x047F-HID-0xC019#Plantronics C510"},
    {"Plantronics C520", "0x047F-HID-0xC035#Plantronics C520"},
    {"Plantronics C310", "0x047F-HID-0xC022#Plantronics C310"},
    {"Plantronics Blackwire 325.1", "0x047F-HID-0xC03A#Plantronics Blackwire 325.1"},
    {"Plantronics C710", "0x047F-HID-0x0139#Plantronics C710"},
    {"Plantronics C725", "0x047F-HID-0xc034#Plantronics C725"},
    {"Plantronics Blackwire C725", "0x047F-HID-0xc034#Plantronics Blackwire C725"},
    {"Plantronics Blackwire 3225 Series", "0x047F-HID-0xC058#Plantronics Blackwire 3225 Series"},
    {"Plantronics Savi 7xx", "0x047F-HID-0xAC01#Plantronics Savi 7xx"},
    {"Plantronics BT600", "0x047F-HID-0x02f7#Plantronics BT600"},
    {"Plantronics D100", "0x047F-HID-0xAB01#Plantronics D100"},
    {"Polycom RealPresence Trio 8500 Speakerphone", "0x095D-HID-0x9135#Polycom RealPresence Trio 8500 Speakerphone"},
    {"Polycom RealPresence Trio 8800 Speakerphone", "0x095D-HID-0x9125#Polycom RealPresence Trio 8800 Speakerphone"},
    {"Trio8500", "0x095D-HID-0x9135#Polycom RealPresence Trio 8500 Speakerphone"},
    {"Trio8800", "0x095D-HID-0x9125#Polycom RealPresence Trio 8800 Speakerphone"},
    {"Polycom VoxBox", "0x095D-HID-0x0050#Polycom VoxBox"},
    {"Shure P300-IMX", "0x14ED-HID-0x1101#Shure P300-IMX"},
    {"Jabra SPEAK 810", "0x0B0E-LEG-000000#Jabra SPEAK 810"},
    {"Jabra Speak 710", "0x0B0E-HID-0x2475#Jabra Speak 710"},
    {"Jabra SPEAK 510", "0x0B0E-HID-0x0420#Jabra SPEAK 510"},
    {"Mercury", "0x14BE-LEG-000000#Mercury"},
    {"VC520", "0x2574-HID-0x0901#VC520"},
    {"VB342", "0x2574-HID-0x0961#VB342"},
};

KK::DeviceControlFactory& deviceControlFactory()
{
    static KK::DeviceControlFactory factory;
    return factory;
}

// The controls built here: vendor controls by vendor id. Least form: only
// the vendor control of 0x0B0E is built; the other vendors' controls and
// the descriptor-driven control are not, so their devices get none.
std::unique_ptr<IDeviceHidControl> builtInControl(const std::string& kind, uint32_t vendorId, uint32_t,
                                                  IHostDeviceSink& sink)
{
    if (kind == "LEG" && vendorId == KK::CJabraControl::kVendorID)
        return std::unique_ptr<IDeviceHidControl>(KK::CJabraControl::CreateInstance(&sink));
    return nullptr;
}

// The plug-in id's fields: vendor at 2..5, kind at 7..9, product at 13..16.
std::string pluginField(const std::string& pluginId, size_t start, size_t length)
{
    return start < pluginId.size() ? pluginId.substr(start, length) : std::string();
}

} // namespace

IKKHost* CreateKKHost(IKKHostCallback* callback)
{
    return KK::CKKHostHidImp::CreateInstance(callback);
}

void DestroyKKHost(IKKHost* host)
{
    KK::CKKHostHidImp::DestroyInstance(static_cast<KK::CKKHostHidImp*>(host));
}

void KKHost_GetSupportHidDeviceList(const KKSupportHidDevice** table, int32_t* count)
{
    if (table)
        *table = kSupportHidDevices;
    if (count)
        *count = int32_t(std::size(kSupportHidDevices));
}

namespace KK {

void SetDeviceControlFactory(DeviceControlFactory factory)
{
    deviceControlFactory() = std::move(factory);
}

uint32_t string_to_hex(const std::string& text)
{
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8)
        return 0;
    uint32_t value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return 0;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

CKKHostHidImp* CKKHostHidImp::CreateInstance(IKKHostCallback* callback)
{
    if (!callback)
        return nullptr;
    auto* host = new CKKHostHidImp();
    host->Init(callback);
    return host;
}

void CKKHostHidImp::DestroyInstance(CKKHostHidImp* host)
{
    delete host;
}

CKKHostHidImp::~CKKHostHidImp()
{
    Uninit();
}

bool CKKHostHidImp::Init(IKKHostCallback* callback)
{
    callback_ = callback;
    return true;
}

void CKKHostHidImp::Uninit()
{
    DestroyDeviceControl();
    callback_ = nullptr;
}

void CKKHostHidImp::DestroyDeviceControl()
{
    control_.reset();
    active_ = false;
}

bool CKKHostHidImp::GetDeviceIDInList(const std::string& deviceName, std::string& pluginId)
{
    for (const KKSupportHidDevice& row : kSupportHidDevices) {
        if (deviceName.find(row.name) == std::string::npos)
            continue;
        // The first matching row decides, usable or not.
        const std::string id(row.pluginId);
        if (id.find("HID") == std::string::npos && id.find("LEG") == std::string::npos)
            return false;
        pluginId = id;
        return true;
    }
    return false;
}

bool CKKHostHidImp::createControlForPluginId(const std::string& pluginId)
{
    if (pluginId.size() < kMinimumPluginIdLength)
        return false;
    const std::string kind = pluginField(pluginId, 7, 3);
    if (kind != "HID" && kind != "LEG")
        return false;
    const uint32_t vendor = string_to_hex(pluginField(pluginId, 2, 4));
    const uint32_t product = kind == "HID" ? string_to_hex(pluginField(pluginId, 13, 4)) : 0;
    if (const DeviceControlFactory& factory = deviceControlFactory())
        control_ = factory(kind, vendor, product, *this);
    else
        control_ = builtInControl(kind, vendor, product, *this);
    active_ = control_ != nullptr;
    return active_;
}

void CKKHostHidImp::SetTargetPluginID(const char* pluginId)
{
    if (!pluginId)
        return;
    const std::string id(pluginId);
    if (id == target_ && !isVirtual_ && active_)
        return;
    DestroyDeviceControl();
    target_ = id;
    isPluginId_ = true;
    isVirtual_ = false;
    createControlForPluginId(id);
}

bool CKKHostHidImp::SetTargetHIDDeviceID(const char* deviceName, uint32_t length)
{
    if (!deviceName || length == 0)
        return false;
    const std::string name(deviceName, strnlen(deviceName, length));
    // Devices behind the vendor's SDK process ("virtual") are not offered
    // here: every target is a plain device.
    const bool isVirtual = false;
    std::string pluginId;
    const bool found = GetDeviceIDInList(name, pluginId);
    const std::string target = found ? pluginId : name;
    if (target == target_ && isVirtual == isVirtual_ && active_)
        return true;
    DestroyDeviceControl();
    target_ = target;
    isVirtual_ = isVirtual;
    isPluginId_ = found;
    if (found)
        createControlForPluginId(pluginId);
    return active_;
}

void CKKHostHidImp::SendCommand(KKCommand command, void*)
{
    if (active_ && control_)
        control_->SendCommand(command, nullptr);
}

void CKKHostHidImp::SendState(KKState state, void* value)
{
    if (active_ && control_)
        control_->SendState(state, value);
}

bool CKKHostHidImp::GetCurState(KKState state, void* value)
{
    return active_ && control_ && control_->GetCurState(state, value);
}

bool CKKHostHidImp::StartSync()
{
    return active_ && control_ && control_->StartSync();
}

void CKKHostHidImp::OnMute()
{
    uint8_t muted = 1;
    if (callback_)
        callback_->OnDeviceState(KKStateMute, &muted);
}

void CKKHostHidImp::OnUnmute()
{
    uint8_t muted = 0;
    if (callback_)
        callback_->OnDeviceState(KKStateMute, &muted);
}

void CKKHostHidImp::OnCallPickup()
{
    if (callback_)
        callback_->OnDeviceCommand(KKDeviceCommandPickup, nullptr);
}

void CKKHostHidImp::OnCallHangup()
{
    if (callback_)
        callback_->OnDeviceCommand(KKDeviceCommandHangup, nullptr);
}

void CKKHostHidImp::OnDeviceRemoved()
{
    active_ = false;
}

} // namespace KK
