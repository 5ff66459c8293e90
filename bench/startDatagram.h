#pragma once

// The start datagram, precomputed: "#bundle", time tag 1, element size 12,
// "/START" and its type tags ",". The floor that our send path is held to.
constexpr char startDatagram[32] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0,   0,   0,   0, 0, 0,   0, 0, 1,
                                    0,   0,   0,   12,  '/', 'S', 'T', 'A', 'R', 'T', 0, 0, ',', 0, 0, 0};
