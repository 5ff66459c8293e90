#pragma once

// The system's socket calls as the portable socket code uses them: POSIX.
// (Each platform folder has a header of this name; the build picks one.)
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ofxOsc::systemSockets {

using Socket = int;
constexpr Socket invalidSocket = -1;

inline Socket openUdp() { return ::socket(AF_INET, SOCK_DGRAM, 0); }

inline void setIntOption(Socket socket, int level, int name, int value) {
    ::setsockopt(socket, level, name, &value, sizeof value);
}

inline bool connectTo(Socket socket, const sockaddr_in& address) {
    return ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Every ICMP answer, "soft" ones (host or network unreachable, a failed
// ARP) too, is queued on the socket with the datagram it answers.
inline void reportAllAnswers(Socket socket) { setIntOption(socket, IPPROTO_IP, IP_RECVERR, 1); }

inline void closeSocket(Socket socket) { ::close(socket); }

// 0 when sent, else the system's error code.
inline int sendBytes(Socket socket, const char* data, std::size_t size) {
    return ::send(socket, data, size, 0) < 0 ? errno : 0;
}

inline Socket fromHandle(std::intptr_t handle) { return static_cast<Socket>(handle); }

}  // namespace ofxOsc::systemSockets
