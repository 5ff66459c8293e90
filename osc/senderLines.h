#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ip/IpEndpoint.h"

// Every line the sender writes, worded in one place. Each names the
// sender's operation that wrote it: set-up, a press's send, or the tick that
// takes in what came between events.
namespace senderLines {

enum class Operation { setup, sendMessage, tick };

// Why a host has no address, where the lookup says more than "not found".
enum class NotFoundWhy { unknown, zeroAnswer };

// A host without an address: the commands go to 0.0.0.0 (a likely typing
// mistake named when there is one).
void hostNotFound(Operation operation, const std::string& host, NotFoundWhy why);
// Set-up's lookup of a name has not answered yet.
void noAnswerYet(const std::string& host);
// A name's address changed.
void hostIsNow(Operation operation, const std::string& host, std::uint32_t address);
// A name with several addresses: which one the commands go to.
void oneOfSeveral(Operation operation, const std::string& host, std::size_t count, std::uint32_t address);
// What the user would not otherwise see about the address used.
void aboutAddress(Operation operation, const std::string& host, std::uint32_t address);

// A command this machine would not send, with the system's reason.
void notSent(Operation operation, const std::string& command, const std::string& reason);
// A command the recorder's machine turned away: nothing listens on the port
// (refusal), or the system's reason for another answer.
void refused(Operation operation, const std::string& command, const ofxOsc::IpEndpoint& by,
             bool nothingListens, const std::string& reason);
// A send with no socket.
void notSetUp();

}  // namespace senderLines
