#pragma once

#include "settings/DeliverySettings.h"

#include <QString>

class SettingStorage;

// The delivery settings moved between their storage and the settings state
// through the rows of the setting keys ("channel", "tap.*", "sms.*", "wctp.*",
// "snpp.*"), so the Delivery dialog, the command line and the load at start
// read and write them alike.
namespace DeliveryStore {

DeliverySettings load(const SettingStorage& storage);
// Stores every one of them; the first failure, or empty.
QString save(SettingStorage& storage, const DeliverySettings& settings);

} // namespace DeliveryStore
