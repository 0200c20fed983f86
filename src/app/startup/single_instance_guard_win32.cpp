#include "src/app/startup/single_instance_guard.h"

#include <winsock2.h>

#include "src/base/system_error.h"

namespace vexilo {
namespace {

constexpr int guard_backlog = 128;

Error guard_error(const GuardAddress& address, int code)
{
    return win32_cause(static_cast<std::uint32_t>(code)).context(guard_bind_context(address));
}

} // namespace

std::string GuardAddress::to_string() const
{
    return std::to_string(ipv4[0]) + "." + std::to_string(ipv4[1]) + "." + std::to_string(ipv4[2]) + "." +
        std::to_string(ipv4[3]) + ":" + std::to_string(port);
}

std::string guard_bind_context(const GuardAddress& address)
{
    return "failed to bind single-instance guard at " + address.to_string();
}

void SocketTraits::close(Handle socket) { closesocket(static_cast<SOCKET>(socket)); }

Result<WinsockSession> WinsockSession::start()
{
    WSADATA data {};
    if (const int code = WSAStartup(MAKEWORD(2, 2), &data); code != 0)
        return std::unexpected(win32_error("failed to start Winsock", static_cast<std::uint32_t>(code)));
    return WinsockSession();
}

WinsockSession::~WinsockSession()
{
    if (m_started)
        WSACleanup();
}

Result<std::optional<SingleInstanceGuard>> bind_single_instance_guard(const GuardAddress& address)
{
    Result<WinsockSession> winsock = WinsockSession::start();
    if (!winsock)
        return std::unexpected(std::move(winsock.error()).context(guard_bind_context(address)));

    UniqueHandle<SocketTraits> socket(static_cast<std::uintptr_t>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (!socket)
        return std::unexpected(guard_error(address, WSAGetLastError()));

    // No SO_REUSEADDR: while one instance holds the port, a second bind fails with "address in use".
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(address.port);
    local.sin_addr.s_addr = htonl((std::uint32_t(address.ipv4[0]) << 24) | (std::uint32_t(address.ipv4[1]) << 16) |
                                  (std::uint32_t(address.ipv4[2]) << 8) | std::uint32_t(address.ipv4[3]));
    const auto handle = static_cast<SOCKET>(socket.get());
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == SOCKET_ERROR) {
        const int code = WSAGetLastError();
        if (code == WSAEADDRINUSE)
            return std::nullopt;
        return std::unexpected(guard_error(address, code));
    }
    if (listen(handle, guard_backlog) == SOCKET_ERROR) {
        const int code = WSAGetLastError();
        if (code == WSAEADDRINUSE)
            return std::nullopt;
        return std::unexpected(guard_error(address, code));
    }
    return SingleInstanceGuard(std::move(*winsock), std::move(socket));
}

} // namespace vexilo
