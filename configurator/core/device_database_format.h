#pragma once

#include "configurator/core/device_list.h"

#include <string>
#include <string_view>

namespace tarnel {

// The first line of a DeviceDatabase file begins with this; the version behind it is not checked.
constexpr std::string_view DatabaseSignature = "Norvex database";

// The whole DeviceDatabase file: two header lines, then one line per record, each ending in CR LF.
std::string FormatDeviceDatabase(const SERIALList& list);

// The whole ServerPasswordList file: the same header lines, then number and password per record.
std::string FormatServerPasswordList(const SERIALList& list);

// The companion of a database: its path up to the last '.' of its file name, or the whole path
// when the file name has none, followed by "-srv.nvx"; it lies in the database's own folder.
std::string ServerPasswordListPath(const std::string& databasePath);

} // namespace tarnel
