#include "data/network_time.h"

#include <array>
#include <random>
#include <stdexcept>

#include "data/time_helper.h"
#include "platform/log.h"
#include "platform/ntp_packet.h"
#include "platform/time.h"
#include "platform/udp_socket.h"

std::atomic<NetworkTime*> NetworkTime::instance{nullptr};
std::mutex NetworkTime::locker;

namespace {
using plat::ntp::kPacketSize;
using plat::ntp::ReadBigEndian;
constexpr std::uint8_t kClientRequest = 0x1B;  // leap indicator 0, version 3, mode 3 (client)

// A random, never-zero mark the server must echo back: an answer that does
// not carry it was not made for this request.
std::uint64_t RequestMark() {
    std::random_device source;
    std::uint64_t mark = 0;
    while (mark == 0) mark = (std::uint64_t{source()} << 32) | source();
    return mark;
}

// Throws std::runtime_error naming the first check the answer fails.
void CheckAnswer(const std::array<std::uint8_t, kPacketSize>& answer, std::size_t length,
                 std::uint64_t mark) {
    const auto reject = [](const std::string& why) {
        return std::runtime_error("time server answer rejected: " + why);
    };
    if (length < kPacketSize) throw reject(std::to_string(length) + " bytes, fewer than 48");
    if ((answer[0] & 0x07) != 4)
        throw reject("mode " + std::to_string(answer[0] & 0x07) + ", not 4");
    if (answer[1] == 0) throw reject("stratum 0 (kiss-o'-death)");
    if ((answer[0] >> 6) == 3) throw reject("leap indicator 3 (unsynchronised)");
    if (ReadBigEndian(&answer[40], 8) == 0) throw reject("transmit time stamp is zero");
    if (ReadBigEndian(&answer[24], 8) != mark) throw reject("originate time stamp is not ours");
}
}  // namespace

NetworkTime& NetworkTime::Ins() {
    if (NetworkTime* existing = instance.load(std::memory_order_acquire)) return *existing;
    std::lock_guard lock(locker);
    if (!instance.load(std::memory_order_relaxed))
        instance.store(new NetworkTime(), std::memory_order_release);
    return *instance.load(std::memory_order_relaxed);
}

void NetworkTime::InitTime(std::function<void()> _succCall, std::function<void()> _failCall) {
    succCall = std::move(_succCall);
    failCall = std::move(_failCall);
    GetNetworkTime();
}

void NetworkTime::GetNetworkTime() {
    bool answered = false;  // tells a bad query from a failing succCall in the log
    const auto logFailure = [&answered](const std::string& reason) {
        plat::Log::Error(std::string("NetworkTime/GetNetworkTime()/") +
                         (answered ? "成功回调出错：" : "请求网络时间失败：") + reason);
    };
    try {
        std::array<std::uint8_t, kPacketSize> buffer{};
        buffer[0] = kClientRequest;
        const std::uint64_t mark = RequestMark();
        plat::ntp::PutTimestamp(&buffer[40], mark);

        std::size_t length = 0;
        {
            plat::UdpSocket socket = plat::UdpSocket::Connect(TIME_SERVER_URL, timeServerPort);
            socket.Send(buffer);
            length = socket.Receive(buffer, receiveTimeoutMs);
        }
        CheckAnswer(buffer, length, mark);

        const std::uint64_t seconds = ReadBigEndian(&buffer[40], 4);
        const std::uint64_t fraction = ReadBigEndian(&buffer[44], 4);
        const std::int64_t millis =
            static_cast<std::int64_t>(seconds * 1000 + ((fraction * 1000) >> 32));
        // The transmit time is universal; eight hours more make it read as UTC+8.
        const DateTime serverTime =
            DateTime(1900, 1, 1) + std::chrono::milliseconds(millis) + std::chrono::hours(8);
        const DateTime localTime = DateTime::Now();
        const std::int64_t serverSeconds = TimeHelper::DateTimeSecs(serverTime);
        initTime = serverTime;
        initLocalTime = localTime;
        initTimeSec = serverSeconds;

        answered = true;
        if (succCall) succCall();
    } catch (const std::exception& e) {
        logFailure(e.what());
        if (failCall) failCall();
    } catch (...) {
        logFailure("未知错误");
        if (failCall) failCall();
    }
}

DateTime NetworkTime::Now() const {
    const auto elapsed = static_cast<std::int64_t>(plat::Time::realtimeSinceStartup());
    return initTime + std::chrono::seconds(elapsed);
}

std::int64_t NetworkTime::NowStamp() const {
    return initTimeSec + static_cast<std::int64_t>(plat::Time::realtimeSinceStartup());
}

DateTime NetworkTime::GetCurrentTime() const {
    return initTime + (DateTime::Now() - initLocalTime);
}

DateTime NetworkTime::GetDay(int day) const {
    return GetCurrentTime().Date() + std::chrono::days(day);
}

void SetTimeServer(const std::string& host, std::uint16_t port) {
    NetworkTime& clock = NetworkTime::Ins();
    clock.TIME_SERVER_URL = host;
    clock.timeServerPort = port;
}
