#pragma once
// What a benchmark prints: one line per figure on standard output, and nothing else there,
//
//   figure<TAB>NAME<TAB>VALUE<TAB>UNIT
//   figure<TAB>NAME<TAB>VALUE<TAB>UNIT<TAB>FLOOR
//
// NAME is unique within the program and holds no tab; VALUE is a decimal number; UNIT is "ns", "us",
// "ms" or "s" for times, or a plain word for a count. FLOOR names another figure of the same program,
// printed before or after, that this one is measured against (the empty frame of a repaint, the lowest
// drag latency the clipboard engine's wait and copy allow); tools/bench prints the ratio. Notes and
// failures go to standard error.

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace bench {

inline void report(std::string_view name, double value, std::string_view unit, std::string_view floor = {})
{
    std::printf("figure\t%.*s\t%.3f\t%.*s", static_cast<int>(name.size()), name.data(), value,
                static_cast<int>(unit.size()), unit.data());
    if (!floor.empty())
        std::printf("\t%.*s", static_cast<int>(floor.size()), floor.data());
    std::printf("\n");
    std::fflush(stdout);
}

// A line for the reader on standard error, printf-style.
[[gnu::format(gnu_printf, 1, 2)]] inline void note(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

} // namespace bench
