/*
 * Finds and asks the Corvelle listening on the user's channel. nameForVault turns a vault path
 * into a channel name. socketPath places that name in a private folder under XDG_RUNTIME_DIR, or
 * yields empty for the abstract namespace. ask connects, checks the peer's user, sends one line
 * and reads one line back; it zeroes its read buffer and wipes an answer it fails to finish.
 */
#include "host/hostchannel.h"

#include "host/nativemessages.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace HostChannel {

namespace {

// A socket closed when it goes out of scope.
struct Socket
{
    // Non-blocking, so connecting to a listener whose queue is full fails with EAGAIN, which ask
    // retries, instead of blocking. Close-on-exec keeps the socket out of programs started from
    // here.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// lstat does not follow a link, so a link to a folder fails. The folder must belong to the
// effective user and grant nothing to group or others: mode 0700 passes, 0750 fails.
bool isPrivateFolder(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// The path made absolute, as the window program names a vault that does not exist yet.
std::string absoluteOf(const std::string &path)
{
    std::string whole = path;
    if (whole.empty() || whole.front() != '/') {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here))
            whole = std::string(here) + '/' + whole;
    }
    return whole;
}

} // namespace

std::string nameForVault(const std::string &vaultPath)
{
    // The same vault reached through a link is the same vault.
    char resolved[PATH_MAX];
    // realpath fails for a vault that does not exist yet; then the path is only made absolute, and
    // links in it stay unresolved.
    const std::string path
        = ::realpath(vaultPath.c_str(), resolved) ? std::string(resolved) : absoluteOf(vaultPath);
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char *>(path.data()), path.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    // Only the first 32 hex digits, 16 bytes of the hash, are kept: user 1000 gets
    // "corvelle-1000-" followed by 32 digits, 46 characters.
    return "corvelle-" + std::to_string(::getuid()) + '-' + std::string(hex, 32);
}

std::string socketPath(const std::string &name)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/' || !isPrivateFolder(runtime))
        return {};
    const std::string folder = std::string(runtime) + "/corvelle";
    // An existing folder is let through here and checked as private just after, so one made by
    // another user or with a looser mode is refused.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    const std::string path = folder + '/' + name;
    if (!isPrivateFolder(folder) || path.size() >= sizeof(sockaddr_un::sun_path))
        return {};
    return path;
}

AskResult ask(const std::string &name, std::string_view line, int milliseconds, std::string *answer,
              size_t longestAnswer)
{
    answer->clear();
    const Socket socket;
    if (socket.fd < 0)
        return AskResult::NoOne;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath(name);
    // Without a socket path the name goes in the abstract namespace: sun_path begins with a zero
    // byte and the length counts no terminator. A path's length does count its terminating zero.
    const std::string &bytes = path.empty() ? name : path;
    const size_t offset = path.empty() ? 1 : 0;
    const size_t length = std::min(bytes.size(), sizeof address.sun_path - 1 - offset);
    std::memcpy(address.sun_path + offset, bytes.data(), length);
    const auto size
        = socklen_t(offsetof(sockaddr_un, sun_path) + offset + length + (offset ? 0 : 1));

    // A listener whose queue is full is waited for, but not for ever.
    const auto started = std::chrono::steady_clock::now();
    // Any error but EAGAIN, such as no socket at the path, is NoOne, which lets BrowserHost start
    // Corvelle; only a full queue is waited out.
    while (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
        if (errno != EAGAIN)
            return AskResult::NoOne;
        if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(milliseconds))
            return AskResult::NoAnswer;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ucred peer {};
    socklen_t peerSize = sizeof peer;
    // The peer is compared with the real user id of this process.
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0
        || peer.uid != ::getuid())
        return AskResult::NotOurs;

    std::string_view left = line;
    const std::string_view end = "\n";
    for (std::string_view part : { line, end }) {
        left = part;
        while (!left.empty()) {
            pollfd watched { socket.fd, POLLOUT, 0 };
            if (::poll(&watched, 1, milliseconds) != 1)
                return AskResult::NoAnswer;
            const ssize_t sent
                = ::send(socket.fd, left.data(), left.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (sent <= 0)
                return AskResult::NoAnswer;
            left.remove_prefix(size_t(sent));
        }
    }

    char buffer[8192];
    // Each poll waits the full time given. Reading stops once more than longestAnswer bytes came
    // without a line end. A line end within the limit ends the answer, and resize drops it and
    // anything after it.
    while (answer->size() <= longestAnswer) {
        pollfd watched { socket.fd, POLLIN, 0 };
        if (::poll(&watched, 1, milliseconds) != 1)
            break;
        const ssize_t count = ::read(socket.fd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            break;
        const size_t searchFrom = answer->size();
        answer->append(buffer, size_t(count));
        const size_t newline = answer->find('\n', searchFrom);
        if (newline != std::string::npos && newline <= longestAnswer) {
            answer->resize(newline);
            sodium_memzero(buffer, sizeof buffer);
            return AskResult::Answered;
        }
    }
    sodium_memzero(buffer, sizeof buffer);
    NativeMessages::wipe(*answer);
    return AskResult::NoAnswer;
}

} // namespace HostChannel
