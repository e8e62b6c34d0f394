#pragma once
// A connected UDP socket over IPv4. Every failure throws std::runtime_error
// with a message naming the host, port and reason.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace plat {

class UdpSocket {
  public:
    // Resolves the host name to its first IPv4 address (blocking, no time-out
    // of its own), opens a socket and connects it to that address and port.
    static UdpSocket Connect(const std::string& host, std::uint16_t port);

    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    ~UdpSocket();

    struct Datagram {
        std::size_t length = 0;  // bytes copied into the buffer
        bool fromPeer = false;   // sent from the connected address and port
    };

    void Send(std::span<const std::uint8_t> datagram);
    // Waits until the deadline for the next datagram and copies as much as
    // fits into the buffer; nothing when none came in time.
    std::optional<Datagram> Receive(std::span<std::uint8_t> buffer,
                                    std::chrono::steady_clock::time_point deadline);
    void Close();
    const std::string& peer() const { return peer_; }

  private:
    UdpSocket(int fd, std::string peer, std::uint32_t address, std::uint16_t port)
        : fd_(fd), peer_(std::move(peer)), peerAddress_(address), peerPort_(port) {}
    int fd_ = -1;
    std::string peer_;  // "host:port", for messages
    // Network byte order, as the socket calls give them.
    std::uint32_t peerAddress_ = 0;
    std::uint16_t peerPort_ = 0;
};

}  // namespace plat
