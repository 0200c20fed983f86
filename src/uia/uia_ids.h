#pragma once
// The UI Automation pattern and control-type identifiers this program reads. Named without the SDK's
// "UIA_" prefix, because mingw's headers define some of those names as macros.

namespace vexilo::uia {

inline constexpr int ValuePatternId = 10002;
inline constexpr int TextPatternId = 10014;
inline constexpr int TextPattern2Id = 10024;

inline constexpr int ButtonControlTypeId = 50000;
inline constexpr int EditControlTypeId = 50004;
inline constexpr int ScrollBarControlTypeId = 50014;
inline constexpr int SliderControlTypeId = 50015;
inline constexpr int TextControlTypeId = 50020;
inline constexpr int ThumbControlTypeId = 50027;
inline constexpr int DocumentControlTypeId = 50030;

} // namespace vexilo::uia
