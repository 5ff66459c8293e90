/*
 * Holds one process-wide buffer size, 0 until set, without a lock.
 */
#include "UdpTransmitSocket.h"

namespace ofxOsc {

namespace {
unsigned udpBufferSize = 0;
}

void setUdpBufferSize(unsigned size) { udpBufferSize = size; }

unsigned getUdpBufferSize() { return udpBufferSize; }

}  // namespace ofxOsc
