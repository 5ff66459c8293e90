"""Forged ICMP answers, as a router or the recorder's machine would send them, to this machine's own
loopback (raw sockets: the tests run as root in namespaces of their own)."""
import socket
import struct


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    total = (total >> 16) + (total & 0xFFFF)
    total += total >> 16
    return ~total & 0xFFFF


# Who answers: the recorder's own address, or another node (a router on the way).
RECORDER = "127.0.0.1"
ROUTER = "127.0.0.2"


def forge_unreachable(code, source_port, destination_port, payload, answerer=RECORDER):
    """Sends this machine an ICMP "destination unreachable" (code) from answerer that quotes a
    datagram sent from 127.0.0.1:source_port to 127.0.0.1:destination_port: the quote's IP and
    UDP headers rebuilt from what the recorder saw, then as much of the datagram as given."""
    udp = struct.pack("!HHHH", source_port, destination_port, 8 + len(payload), 0) + payload
    loopback = socket.inet_aton("127.0.0.1")
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0x4000, 64, socket.IPPROTO_UDP, 0,
                         loopback, loopback)
    header = header[:10] + struct.pack("!H", checksum(header)) + header[12:]
    body = struct.pack("!BBHI", 3, code, 0, 0) + header + udp
    icmp = body[:2] + struct.pack("!H", checksum(body)) + body[4:]
    with socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP) as raw:
        raw.bind((answerer, 0))
        raw.sendto(icmp, ("127.0.0.1", 0))
