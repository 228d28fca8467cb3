#pragma once

#include <string>
#include <string_view>

// The asking end of the user's channel, as the browser's host needs it: the same names, places
// and checks as the window program's channel, without Qt, so that the host starts as fast as a
// plain program. The window program listens; this only asks.
namespace HostChannel {

// The name of the channel of the Corvelle that has the vault open: the user's id and a hash of
// the vault's path, as the window program names it.
std::string nameForVault(const std::string &vaultPath);
// Where its socket is: a path in the private runtime folder, or empty for the abstract namespace.
std::string socketPath(const std::string &name);

enum class AskResult { Answered, NoOne, NotOurs, NoAnswer };
// Sends one line and waits up to the time given for the one-line answer (without its line end),
// of at most longestAnswer bytes. NotOurs: another user's program listens there.
AskResult ask(const std::string &name, std::string_view line, int milliseconds, std::string *answer,
              size_t longestAnswer);

} // namespace HostChannel
