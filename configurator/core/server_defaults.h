#pragma once

namespace tarnel {

// The maker's receiving server: the initial text of the window's server address, the settings
// file's default and the value that the reset puts back.
inline constexpr const char* DefaultServerAddress = "192.168.0.10";

} // namespace tarnel
