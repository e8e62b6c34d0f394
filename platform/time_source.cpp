// The desktop's time source: an SNTP query to the time server, on a thread of its own.
#include "platform/time_source.h"

#include <array>
#include <bitset>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/ntp_packet.h"
#include "platform/udp_socket.h"

namespace plat {
namespace {
using ntp::kPacketSize;
using ntp::ReadBigEndian;
constexpr std::uint8_t kClientRequest = 0x1B;  // leap indicator 0, version 3, mode 3 (client)

// A random, never-zero mark the server must echo back: an answer that does
// not carry it was not made for this request.
std::uint64_t RequestMark() {
    std::random_device source;
    std::uint64_t mark = 0;
    while (mark == 0) mark = (std::uint64_t{source()} << 32) | source();
    return mark;
}

// Why a datagram is not the answer to our request; each kind is logged once a query.
enum class Skip { NotFromServer, Short, Mode, KissOfDeath, Unsynchronised, ZeroTransmit, NotOurs };
constexpr std::size_t kSkipKinds = static_cast<std::size_t>(Skip::NotOurs) + 1;

struct Rejection {
    Skip kind;
    std::string why;
};

// The first check the datagram fails.
std::optional<Rejection> CheckAnswer(const std::array<std::uint8_t, kPacketSize>& answer,
                                     const UdpSocket::Datagram& got, std::uint64_t mark) {
    if (!got.fromPeer) return Rejection{Skip::NotFromServer, "not sent by the time server"};
    if (got.length < kPacketSize)
        return Rejection{Skip::Short, std::to_string(got.length) + " bytes, fewer than 48"};
    if ((answer[0] & 0x07) != 4)
        return Rejection{Skip::Mode, "mode " + std::to_string(answer[0] & 0x07) + ", not 4"};
    if (answer[1] == 0) return Rejection{Skip::KissOfDeath, "stratum 0 (kiss-o'-death)"};
    if ((answer[0] >> 6) == 3)
        return Rejection{Skip::Unsynchronised, "leap indicator 3 (unsynchronised)"};
    if (ReadBigEndian(&answer[40], 8) == 0)
        return Rejection{Skip::ZeroTransmit, "transmit time stamp is zero"};
    if (ReadBigEndian(&answer[24], 8) != mark)
        return Rejection{Skip::NotOurs, "originate time stamp is not ours"};
    return std::nullopt;
}

// Waits until the deadline for the first datagram that answers our request;
// the others are skipped, each kind noted once. Throws when none came in time.
std::array<std::uint8_t, kPacketSize> ReceiveAnswer(
    UdpSocket& socket, const std::array<std::uint8_t, kPacketSize>& request, std::uint64_t mark,
    int timeoutMs, std::vector<std::string>& skipNotes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::bitset<kSkipKinds> noted;
    int skipped = 0;
    for (;;) {
        // Bytes a shorter datagram leaves uncovered keep what was sent.
        std::array<std::uint8_t, kPacketSize> answer = request;
        const auto got = socket.Receive(answer, deadline);
        if (!got) {
            throw std::runtime_error(
                "UDP: no answer from " + socket.peer() + " within " + std::to_string(timeoutMs) +
                " ms" +
                (skipped ? ", " + std::to_string(skipped) + " datagrams skipped" : std::string()));
        }
        const auto problem = CheckAnswer(answer, *got, mark);
        if (!problem) return answer;
        ++skipped;
        const auto kind = static_cast<std::size_t>(problem->kind);
        if (!noted[kind]) {
            noted[kind] = true;
            skipNotes.push_back(problem->why);
        }
    }
}

TimeAnswer AskTimeServer(const std::string& host, std::uint16_t port, int timeoutMs) {
    TimeAnswer outcome;
    try {
        std::array<std::uint8_t, kPacketSize> buffer{};
        buffer[0] = kClientRequest;
        const std::uint64_t mark = RequestMark();
        ntp::PutTimestamp(&buffer[40], mark);

        UdpSocket socket = UdpSocket::Connect(host, port);
        socket.Send(buffer);
        buffer = ReceiveAnswer(socket, buffer, mark, timeoutMs, outcome.skipNotes);

        std::uint64_t seconds = ReadBigEndian(&buffer[40], 4);
        // The 32-bit seconds wrap on 2036-02-07 06:28:16 UTC: with the top bit
        // clear they count from there (RFC 4330, section 3).
        if ((seconds & 0x80000000) == 0) seconds += std::uint64_t{1} << 32;
        const std::uint64_t fraction = ReadBigEndian(&buffer[44], 4);
        outcome.millis = static_cast<std::int64_t>(seconds * 1000 + ((fraction * 1000) >> 32));
    } catch (const std::exception& e) {
        outcome.error = e.what();
    } catch (...) {
        outcome.error = "未知错误";
    }
    return outcome;
}
}  // namespace

void AskNetworkTime(const std::string& host, std::uint16_t port, int timeoutMs,
                    std::function<void(TimeAnswer)> finish) {
    try {
        // Detached: quitting must not wait out a silent server, and the thread
        // holds nothing but its own copies.
        std::thread([finish, host, port, timeoutMs] {
            finish(AskTimeServer(host, port, timeoutMs));
        }).detach();
    } catch (const std::exception& e) {
        TimeAnswer none;
        none.error = std::string("no thread for the query: ") + e.what();
        finish(std::move(none));
    }
}

}  // namespace plat
