#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

// A UDP socket bound to 127.0.0.1 (or another loopback address) that stands
// in for the recorders: the unit tests, the clicking tool and the benchmarks
// collect datagrams with it.
class LoopbackReceiver {
public:
    // Port 0 takes any free port. A receive queue of queueBytes (0: the
    // system's default), past the system's cap where that is allowed, keeps
    // a burst of datagrams from being dropped.
    explicit LoopbackReceiver(std::uint16_t port = 0, int queueBytes = 0,
                              std::uint32_t loopbackAddress = INADDR_LOOPBACK) {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (queueBytes > 0 &&
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &queueBytes, sizeof queueBytes) != 0) {
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &queueBytes, sizeof queueBytes);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(loopbackAddress);
        address.sin_port = htons(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        boundPort = ntohs(address.sin_port);
    }
    ~LoopbackReceiver() { close(); }
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    bool isBound() const { return bound; }
    std::uint16_t port() const { return boundPort; }

    // The next datagram, or an empty string after timeoutMs without one.
    std::string receive(int timeoutMs = 1000) const {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) != 1) {
            return {};
        }
        char buffer[65536];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    }

    // Stops listening: from now on the port answers "nothing listens here".
    void close() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    // Throws away every datagram queued so far, without waiting.
    void drain() const {
        char buffer[2048];
        while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }

private:
    int fd = -1;
    bool bound = false;
    std::uint16_t boundPort = 0;
};

// A port on 127.0.0.1 that nothing listens on right now.
inline std::uint16_t unusedLoopbackPort() {
    const LoopbackReceiver probe;
    return probe.port();
}
