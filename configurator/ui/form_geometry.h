#pragma once

// Positions that more than one part of the window shares. The five groups that the view switch
// moves keep their left edge and width on every page.
namespace tarnel::geometry {

constexpr int GroupLeft = 4;
constexpr int GroupWidth = 349;
constexpr int TextWidth = GroupWidth;

constexpr int ViewsHeight = 401;
constexpr int InnerPagesMargin = 2;

constexpr int AnalogTimeLeft = 236;
constexpr int AnalogTimeWidth = 60;

constexpr int AddressGroupHeight = 84;
constexpr int ServerGroupHeight = 78;
constexpr int DigitalGroupHeight = 226;
// The window description's height; the view switch replaces it at once.
constexpr int RecordingGroupDescribedHeight = 129;
constexpr int RecordingGroupSimpleHeight = 87;
constexpr int RecordingGroupAdvancedHeight = 137;

} // namespace tarnel::geometry
