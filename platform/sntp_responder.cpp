/*
 * Answers SNTP requests over UDP on the loopback address from a background thread, either
 * correctly or with a chosen defect. The constructor binds the socket, makes a pipe and starts the
 * thread; Serve waits on both, and a byte in the pipe ends it. Settings may change while it runs:
 * they are guarded by a mutex and copied for each request. Stop wakes and joins the thread before
 * closing the descriptors.
 */
#include "platform/sntp_responder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include "platform/errno_text.h"
#include "platform/ntp_packet.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace plat {
namespace {
using ntp::kPacketSize;
using ntp::PutTimestamp;
// 70 years with 17 leap days are 25,567 days of 86,400 seconds.
constexpr std::uint64_t kNtpToUnixSeconds = 2'208'988'800;  // 1900-01-01 to 1970-01-01

std::uint64_t NtpNow() {
    const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceUnix).count();
    const auto seconds = static_cast<std::uint64_t>(micros / 1'000'000) + kNtpToUnixSeconds;
    // Scales microseconds to units of 1/2^32 second: 500,000 becomes 2^31, half the range. The
    // remainder is below 2^20, so the shift stays within 64 bits.
    const auto fraction = (static_cast<std::uint64_t>(micros % 1'000'000) << 32) / 1'000'000;
    return (seconds << 32) | fraction;
}

// Setting the descriptor to -1 makes a second call do nothing, so Stop can run explicitly and
// again from the destructor.
void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
}  // namespace

SntpResponder::SntpResponder(std::uint16_t port) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw std::runtime_error("time responder: cannot open a socket: " + ErrnoText(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With port 0 the system picks a free port; getsockname below reads it back for port_.
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    int pipeEnds[2];
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        // Saved first because close may overwrite errno. The socket is closed by hand, as the
        // destructor does not run when a constructor throws.
        const int error = errno;
        CloseIfOpen(socket_);
        throw std::runtime_error("time responder: cannot listen on 127.0.0.1:" +
                                 std::to_string(port) + ": " + ErrnoText(error));
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    port_ = ntohs(address.sin_port);
    // Started last: Serve uses socket_ and wakeRead_ at once.
    thread_ = std::thread([this] { Serve(); });
}

SntpResponder::~SntpResponder() {
    Stop();
}

void SntpResponder::Stop() {
    if (thread_.joinable()) {
        const char wake = 1;
        // A write interrupted by a signal is repeated; without the byte, join could wait forever
        // on a thread blocked in poll.
        while (::write(wakeWrite_, &wake, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    // Closed only after the join, so the thread never polls a closed descriptor or one whose
    // number was reused.
    CloseIfOpen(socket_);
    CloseIfOpen(wakeRead_);
    CloseIfOpen(wakeWrite_);
}

void SntpResponder::SetAnswer(Answer answer) {
    std::lock_guard lock(settingsMutex_);
    answer_ = answer;
}

void SntpResponder::SetFixedTransmit(std::optional<std::uint64_t> ntpTimestamp) {
    std::lock_guard lock(settingsMutex_);
    fixedTransmit_ = ntpTimestamp;
}

void SntpResponder::Serve() {
    for (;;) {
        pollfd waits[2] = {{socket_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Tested before the socket, so a stop wins over requests still waiting.
        if (waits[1].revents != 0) return;
        if (waits[0].revents == 0) continue;
        std::uint8_t request[512];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // The result stays signed, so a failed receive (-1) counts as too short below and is
        // skipped.
        const ssize_t got = ::recvfrom(socket_, request, sizeof request, 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        // Only well-formed client requests (mode 3) are answered, as a server would.
        if (got < static_cast<ssize_t>(kPacketSize) || (request[0] & 0x07) != 3) continue;
        // Counted before the answer is chosen, so requests met with Silent are included.
        ++requestsSeen_;
        AnswerRequest(request, &from, fromLength);
    }
}

void SntpResponder::AnswerRequest(const std::uint8_t* request, const void* from,
                                  unsigned fromLength) {
    Answer answer;
    std::optional<std::uint64_t> fixedTransmit;
    {
        // Held only for the copy, so setters do not wait on the sends and one reply uses one set
        // of values throughout.
        std::lock_guard lock(settingsMutex_);
        answer = answer_;
        fixedTransmit = fixedTransmit_;
    }
    if (answer == Answer::Silent) return;

    const std::uint64_t received = NtpNow();
    const std::uint8_t version = (request[0] >> 3) & 0x07;
    std::uint8_t leap = 0, mode = 4, stratum = 2;
    if (answer == Answer::WrongMode) mode = 5;
    if (answer == Answer::StratumZero) stratum = 0;
    if (answer == Answer::Unsynchronised) leap = 3;

    std::uint8_t reply[kPacketSize] = {};
    // Leap takes the top two bits, version the next three, mode the low three. A request byte 0x23
    // (version 4, mode 3) gives 0x24, or 0xE4 when Unsynchronised.
    reply[0] = static_cast<std::uint8_t>((leap << 6) | (version << 3) | mode);
    reply[1] = stratum;
    reply[2] = request[2];                      // poll interval, echoed
    reply[3] = static_cast<std::uint8_t>(-20);  // precision: about a microsecond
    reply[12] = 127;                            // reference: the loopback clock
    reply[15] = 1;
    PutTimestamp(reply + 16, received);
    std::memcpy(reply + 24, request + 40, 8);  // originate = the client's transmit
    // Flips bits in the last originate byte (24 to 31), so it is sure to differ from what the
    // client sent.
    if (answer == Answer::WrongOriginate) reply[31] ^= 0x5A;
    PutTimestamp(reply + 32, received);
    std::uint64_t transmit = fixedTransmit.value_or(NtpNow());
    // Applied last, so ZeroTransmit overrides a fixed timestamp too.
    if (answer == Answer::ZeroTransmit) transmit = 0;
    PutTimestamp(reply + 40, transmit);

    const auto sendFrom = [from, fromLength](int fd, const std::uint8_t* bytes, std::size_t size) {
        ::sendto(fd, bytes, size, 0, static_cast<const sockaddr*>(from),
                 static_cast<socklen_t>(fromLength));
    };
    // Sends four datagrams a client has to discard, then falls through to the genuine reply. The
    // stray socket is unbound, so the system gives it a port of its own.
    if (answer == Answer::AfterJunk) {
        // A stray sender: the right answer from the wrong port.
        if (const int stray = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); stray >= 0) {
            sendFrom(stray, reply, kPacketSize);
            ::close(stray);
        }
        const std::uint8_t junk[5] = {0xDE, 0xAD, 0xBE, 0xEF, 0x00};
        sendFrom(socket_, junk, sizeof junk);
        sendFrom(socket_, junk, sizeof junk);
        std::uint8_t stale[kPacketSize];
        std::memcpy(stale, reply, kPacketSize);
        // Right size and right port: only the originate timestamp tells this one from the real
        // answer.
        stale[31] ^= 0x5A;
        sendFrom(socket_, stale, kPacketSize);
    }
    // One byte less cuts off the end of the transmit timestamp.
    const std::size_t length = answer == Answer::ShortDatagram ? kPacketSize - 1 : kPacketSize;
    sendFrom(socket_, reply, length);
}

}  // namespace plat
