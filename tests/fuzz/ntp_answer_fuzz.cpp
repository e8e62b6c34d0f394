// A time server's answer through the network clock's decoder. A loopback
// server answers each request with the fuzzed datagram (its originate stamp
// set to the request's, as a real server does, so the later checks are
// reached), then with a proper answer: the query must take the first valid
// one and never crash on the stamp it reads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "data/network_time.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/ntp_packet.h"

namespace {
class FuzzedServer {
  public:
    FuzzedServer() {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();  // lives as long as the process
    }
    std::uint16_t port() const { return port_; }
    void SetDatagram(const std::uint8_t* data, std::size_t size) {
        const std::lock_guard lock(mutex_);
        datagram_.assign(data, data + size);
    }

  private:
    void Serve() {
        for (;;) {
            std::array<std::uint8_t, 512> request{};
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t got = ::recvfrom(socket_, request.data(), request.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got < static_cast<ssize_t>(plat::ntp::kPacketSize)) continue;
            std::vector<std::uint8_t> fuzzed;
            {
                const std::lock_guard lock(mutex_);
                fuzzed = datagram_;
            }
            if (fuzzed.size() >= 32) std::copy_n(&request[40], 8, &fuzzed[24]);
            std::array<std::uint8_t, plat::ntp::kPacketSize> proper{};
            proper[0] = 0x24;  // leap 0, version 4, mode 4 (server)
            proper[1] = 2;
            std::copy_n(&request[40], 8, &proper[24]);
            plat::ntp::PutTimestamp(&proper[40], std::uint64_t{0xE9000000} << 32);  // 2023
            SendTo(fuzzed.data(), fuzzed.size(), from);
            SendTo(proper.data(), proper.size(), from);
        }
    }
    void SendTo(const std::uint8_t* data, std::size_t size, const sockaddr_in& to) {
        ::sendto(socket_, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    int socket_ = -1;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::vector<std::uint8_t> datagram_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: its thread serves until the process ends.
    static FuzzedServer& server = *new FuzzedServer;
    static const plat::Context& context = *new plat::Context;  // the clock's home, never ended
    (void)context;
    server.SetDatagram(data, size);
    NetworkTime& clock = NetworkTime::Ins();
    SetTimeServer("127.0.0.1", server.port());
    clock.receiveTimeoutMs = 1000;

    const plat::LogCapture quiet;
    bool answered = false;
    clock.InitTime([&] { answered = true; }, [] {});
    clock.WaitForAnswer(30);
    clock.DeliverAnswer();
    if (answered) {
        // The dates built on the decoded stamp.
        clock.Now().ToString("yyyy-MM-dd HH:mm:ss");
        clock.GetDay(1);
        clock.NowStamp();
    }
    return 0;
}
