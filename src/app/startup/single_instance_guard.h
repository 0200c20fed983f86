#pragma once
// The single-instance guard: a TCP listener on 127.0.0.1, port 39741. Holding the port is its only job:
// it never accepts a connection. A second instance finds the address in use and ends at once. Windows only
// (defined in single_instance_guard_win32.cpp); the header is portable. Main thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "src/base/error.h"
#include "src/base/unique_handle.h"

namespace vexilo {

struct GuardAddress {
    std::array<std::uint8_t, 4> ipv4 { 127, 0, 0, 1 };
    std::uint16_t port = 39741;

    // "127.0.0.1:39741"
    std::string to_string() const;
};

// "failed to bind single-instance guard at " and the address.
std::string guard_bind_context(const GuardAddress& address = {});

struct SocketTraits {
    using Handle = std::uintptr_t; // a SOCKET
    static Handle invalid() { return ~Handle(0); }
    static void close(Handle socket);
};

// Winsock kept started for as long as a socket of this process needs it.
class WinsockSession {
public:
    // "failed to start Winsock" with the cause.
    static Result<WinsockSession> start();
    WinsockSession(WinsockSession&& other) noexcept : m_started(std::exchange(other.m_started, false)) {}
    WinsockSession& operator=(WinsockSession&&) = delete;
    WinsockSession(const WinsockSession&) = delete;
    ~WinsockSession();

private:
    WinsockSession() : m_started(true) {}
    bool m_started;
};

// The listening socket; the port is free again once it is dropped.
class SingleInstanceGuard {
public:
    SingleInstanceGuard(WinsockSession winsock, UniqueHandle<SocketTraits> socket)
        : m_winsock(std::move(winsock)), m_socket(std::move(socket))
    {
    }

private:
    WinsockSession m_winsock; // declared first: it outlives the socket
    UniqueHandle<SocketTraits> m_socket;
};

// The guard; none when the address is in use (another instance, or any other program holding the port);
// any other failure as an error in the context of guard_bind_context, with the socket error as its cause.
// The address may be changed for tests; the program uses the default.
Result<std::optional<SingleInstanceGuard>> bind_single_instance_guard(const GuardAddress& address = {});

} // namespace vexilo
