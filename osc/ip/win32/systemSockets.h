#pragma once

// The system's socket calls as the portable socket code uses them: Winsock.
// (Each platform folder has a header of this name; the build picks one.)
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>

namespace ofxOsc::systemSockets {

using Socket = SOCKET;
constexpr Socket invalidSocket = INVALID_SOCKET;

inline Socket openUdp() { return ::socket(AF_INET, SOCK_DGRAM, 0); }

inline void setIntOption(Socket socket, int level, int name, int value) {
    ::setsockopt(socket, level, name, reinterpret_cast<const char*>(&value), sizeof value);
}

inline bool connectTo(Socket socket, const sockaddr_in& address) {
    return ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != SOCKET_ERROR;
}

// Winsock has no error queue: an answer shows on the next receive.
inline void reportAllAnswers(Socket /*socket*/) {}

inline void closeSocket(Socket socket) { ::closesocket(socket); }

// 0 when sent, else the system's error code. (An ICMP error left by an
// earlier datagram shows here as WSAECONNRESET.)
inline int sendBytes(Socket socket, const char* data, std::size_t size) {
    return ::send(socket, data, static_cast<int>(size), 0) == SOCKET_ERROR ? ::WSAGetLastError() : 0;
}

inline Socket fromHandle(std::intptr_t handle) { return static_cast<Socket>(handle); }

}  // namespace ofxOsc::systemSockets
