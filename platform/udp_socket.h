#pragma once
// A connected UDP socket over IPv4. Every failure throws std::runtime_error
// with a message naming the host, port and reason.
#include <cstddef>
#include <cstdint>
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

    void Send(std::span<const std::uint8_t> datagram);
    // Waits up to timeoutMs for one datagram, copies as much as fits into the
    // buffer and returns how many bytes were copied.
    std::size_t Receive(std::span<std::uint8_t> buffer, int timeoutMs);
    void Close();

  private:
    UdpSocket(int fd, std::string peer) : fd_(fd), peer_(std::move(peer)) {}
    int fd_ = -1;
    std::string peer_;  // "host:port", for messages
};

}  // namespace plat
