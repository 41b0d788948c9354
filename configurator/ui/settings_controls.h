#pragma once

#include <string_view>
#include <unordered_map>

class QWidget;

namespace tarnel {

class TGpsConfForm;

// The controls that the settings file keeps, by their component names.
using SettingsControls = std::unordered_map<std::string_view, QWidget*>;
SettingsControls SettingsControlsOf(TGpsConfForm& form);

} // namespace tarnel
