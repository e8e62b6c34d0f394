#include "data/network_time.h"

#include <chrono>
#include <condition_variable>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/time_helper.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/time.h"
#include "platform/time_source.h"
#include "platform/wake.h"

namespace {
// What the query found out. It logs nothing and touches no game state: the main
// thread reports it all when it takes the outcome.
using Outcome = plat::TimeAnswer;
}  // namespace

// Finished by the platform's time source, on a thread of its own or (in a browser) on
// the main thread; the main thread takes it the same way.
struct NetworkTime::Query {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Outcome> outcome;  // set once, by the query's thread

    void Finish(Outcome result) {
        {
            // The wake-up goes out before the main thread can see the outcome: what it
            // does next (bringing up sound on the title, say) may start SDL systems, and
            // SDL takes no event from another thread while it does.
            std::lock_guard lock(mutex);
            outcome = std::move(result);
            plat::WakeMainLoop();
        }
        done.notify_all();
    }
};

NetworkTime& NetworkTime::Ins() {
    return plat::Context::Current().Get<NetworkTime>(
        [] { return std::unique_ptr<NetworkTime>(new NetworkTime()); });
}

void NetworkTime::InitTime(std::function<void()> _succCall, std::function<void()> _failCall) {
    succCall = std::move(_succCall);
    failCall = std::move(_failCall);
    GetNetworkTime();
}

void NetworkTime::GetNetworkTime() {
    auto query = std::make_shared<Query>();
    query_ = query;
    // Whoever asks gets the callbacks: the outcome is taken at the start of a frame.
    StopDelivery();
    if (plat::Context& context = plat::Context::Current(); context.HasTree())
        delivery_ = context.tree().engine().AddPreFrameService([this] { DeliverAnswer(); });
    plat::AskNetworkTime(TIME_SERVER_URL, timeServerPort, receiveTimeoutMs,
                         [query](Outcome outcome) { query->Finish(std::move(outcome)); });
}

bool NetworkTime::DeliverAnswer() {
    if (!query_) return false;
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(query_->mutex);
        outcome.swap(query_->outcome);
    }
    if (!outcome) return false;
    query_.reset();  // the callbacks may query again
    StopDelivery();

    for (const std::string& why : outcome->skipNotes)
        plat::Log::Info(
            "NetworkTime/GetNetworkTime()/跳过一个数据报：time server answer rejected: " + why);
    bool answered = false;  // tells a bad query from a failing succCall in the log
    const auto fail = [this, &answered](const std::string& reason) {
        plat::Log::Error(std::string("NetworkTime/GetNetworkTime()/") +
                         (answered ? "成功回调出错：" : "请求网络时间失败：") + reason);
        if (failCall) failCall();
    };
    if (!outcome->millis) {
        fail(outcome->error);
        return true;
    }
    try {
        // The transmit time is universal; eight hours more make it read as UTC+8.
        const DateTime serverTime = DateTime(1900, 1, 1) +
                                    std::chrono::milliseconds(*outcome->millis) +
                                    std::chrono::hours(8);
        const DateTime localTime = DateTime::Now();
        const std::int64_t serverSeconds = TimeHelper::DateTimeSecs(serverTime);
        initTime = serverTime;
        initLocalTime = localTime;
        initTimeSec = serverSeconds;

        answered = true;
        if (succCall) succCall();
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("未知错误");
    }
    return true;
}

void NetworkTime::DropQuery() {
    query_.reset();
    StopDelivery();
}

void NetworkTime::StopDelivery() {
    if (delivery_ && plat::Context::Exists() && plat::Context::Current().HasTree())
        plat::Context::Current().tree().engine().RemovePreFrameService(delivery_);
    delivery_ = 0;
}

bool NetworkTime::WaitForAnswer(double timeoutSeconds) const {
    const std::shared_ptr<Query> query = query_;
    if (!query) return true;
    std::unique_lock lock(query->mutex);
    return query->done.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                [&query] { return query->outcome.has_value(); });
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
