#pragma once
// The system's text for an error code, as FormatMessage gives it.

#include <windows.h>

#include <cstdint>
#include <string>

namespace platform {

// The text for a Win32 error code or HRESULT, from the system's message table or, with `module`, from that
// module's; empty when there is none. FormatMessage ends a text with a line break (some with a space
// before it): trailing white space is dropped, the sentence's own final '.' is kept, as the system
// writes it ("Access is denied.").
std::string system_message(std::uint32_t code, HMODULE module = nullptr);

// The system's text and the code: "Access is denied. (os error 5)", or "(os error N)" with no text.
std::string os_error_text(std::uint32_t code);

} // namespace platform
