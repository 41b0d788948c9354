#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// The settings file that the first exit writes with every control on its key's default: the
// sections in the order APN, SERVER, DEVICE, FILE, MISC, NET, POINTS, the keys in the order
// written. The two secret lines read "<protected>".
std::string FirstExitSettingsFile();

// The file's text with the value of every protected key (one that begins with the protection's
// prefix) replaced by "<protected>".
std::string MaskProtectedValues(std::string_view fileText);

} // namespace testing_support
