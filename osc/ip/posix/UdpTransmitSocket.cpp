#include "../UdpTransmitSocket.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace ofxOsc {

const bool UdpTransmitSocket::answersQuoteTheirDatagram = true;

bool UdpTransmitSocket::isStaleConnection(int error) {
    // Linux gives ENETUNREACH once the address the socket was bound to at
    // connect is gone (measured with a veth pair); the other two are what it
    // gives for an address that left while a route stays.
    return error == ENETUNREACH || error == EADDRNOTAVAIL || error == EINVAL;
}

bool UdpTransmitSocket::takeAnswer(Answer& answer) {
    // IP_RECVERR queues each answer with the start of the datagram it
    // answers; taking the last one also clears the error a send would meet.
    char quoted[64];
    alignas(cmsghdr) char control[256];
    iovec data{quoted, sizeof quoted};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t length = ::recvmsg(static_cast<int>(handle), &message, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (length < 0) {
        return false;
    }
    answer = {};
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_RECVERR) {
            sock_extended_err error{};
            std::memcpy(&error, CMSG_DATA(header), sizeof error);
            answer.error = static_cast<int>(error.ee_errno);
            // The sender of the ICMP message follows the error itself.
            sockaddr_in offender{};
            if (error.ee_origin == SO_EE_ORIGIN_ICMP &&
                header->cmsg_len >= CMSG_LEN(sizeof error + sizeof offender)) {
                std::memcpy(&offender, CMSG_DATA(header) + sizeof error, sizeof offender);
                if (offender.sin_family == AF_INET) {
                    answer.offender = ntohl(offender.sin_addr.s_addr);
                }
            }
        }
    }
    answer.quoted.assign(quoted, static_cast<std::size_t>(length));
    return answer.error != 0;
}

bool UdpTransmitSocket::isRefusal(int error) { return error == ECONNREFUSED; }

std::string UdpTransmitSocket::describe(int error) { return std::strerror(error); }

}  // namespace ofxOsc
