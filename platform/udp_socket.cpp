/*
 * Exchanges datagrams with one IPv4 peer over a socket the object owns. Connect resolves the host,
 * opens the descriptor and returns it inside a UdpSocket, along with the peer's address in network
 * byte order. Moving hands the descriptor on and leaves -1 behind, the same mark Close leaves;
 * Send and Receive throw when they find it. Receive checks each sender against the address Connect
 * saved.
 */
#include "platform/udp_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include "platform/errno_text.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace plat {

UdpSocket UdpSocket::Connect(const std::string& host, std::uint16_t port) {
    const std::string peer = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // EAI_SYSTEM means the real reason is in errno; other codes have their own text from
    // gai_strerror.
    if (status != 0)
        throw std::runtime_error(
            "UDP: cannot resolve '" + host +
            "': " + (status == EAI_SYSTEM ? ErrnoText(errno) : ::gai_strerror(status)));
    if (!found) throw std::runtime_error("UDP: '" + host + "' has no IPv4 address");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The lookup was given no service, so the port is filled in apart. Copying the address out
    // lets the list be freed before the calls below can throw.
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    address.sin_port = htons(port);
    ::freeaddrinfo(found);

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("UDP: cannot open a socket: " + ErrnoText(errno));
    // The object takes the descriptor before connect is tried, so a throw below closes it through
    // the destructor.
    UdpSocket socket(fd, peer, address.sin_addr.s_addr, address.sin_port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("UDP: cannot connect to " + peer + ": " + ErrnoText(errno));
    return socket;
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      peer_(std::move(other.peer_)),
      peerAddress_(other.peerAddress_),
      peerPort_(other.peerPort_) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        // Its own descriptor would leak if it were overwritten while open. The test above keeps a
        // self-move from closing the socket.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        peer_ = std::move(other.peer_);
        peerAddress_ = other.peerAddress_;
        peerPort_ = other.peerPort_;
    }
    return *this;
}

UdpSocket::~UdpSocket() {
    Close();
}

void UdpSocket::Close() {
    // fd_ becomes -1 as the descriptor is closed, so a second Close, or the destructor after it,
    // cannot close a number the system has since given to something else.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void UdpSocket::Send(std::span<const std::uint8_t> datagram) {
    if (fd_ < 0) throw std::runtime_error("UDP: send on a closed socket");
    ssize_t sent;
    do {
        sent = ::send(fd_, datagram.data(), datagram.size(), 0);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
        throw std::runtime_error("UDP: cannot send to " + peer_ + ": " + ErrnoText(errno));
    if (static_cast<std::size_t>(sent) != datagram.size())
        throw std::runtime_error("UDP: " + peer_ + " took only part of the datagram");
}

std::optional<UdpSocket::Datagram> UdpSocket::Receive(
    std::span<std::uint8_t> buffer, std::chrono::steady_clock::time_point deadline) {
    if (fd_ < 0) throw std::runtime_error("UDP: receive on a closed socket");
    using clock = std::chrono::steady_clock;
    for (;;) {
        // Checked before every datagram: a stream of them cannot hold the caller past the deadline.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        // Rounding up makes 0.4 ms left a wait of 1 ms instead of an early return; only a deadline
        // reached or passed gives 0 or less.
        if (left <= 0) return std::nullopt;
        pollfd wait{fd_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        // Going round again works out the time left afresh, so signals do not lengthen the wait.
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0)
            throw std::runtime_error("UDP: cannot wait for " + peer_ + ": " + ErrnoText(errno));
        if (ready == 0) return std::nullopt;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw std::runtime_error("UDP: cannot receive from " + peer_ + ": " + ErrnoText(errno));
        const bool fromPeer = from.sin_family == AF_INET && from.sin_addr.s_addr == peerAddress_ &&
                              from.sin_port == peerPort_;
        // An empty datagram is still a result, with length 0; only running out of time gives
        // nullopt. Datagrams from elsewhere are returned too, with fromPeer false, for the caller
        // to judge.
        return Datagram{static_cast<std::size_t>(got), fromPeer};
    }
}

}  // namespace plat
