/*
 * Implements the message bag and the static front of the game's bus. The static calls all forward
 * to the one Instance(), so every sender and listener shares its handlers. Number keys become text
 * first and then take the same path.
 */
#include "framework/event_bus.h"

#include <utility>

#include "platform/log.h"

std::any EventMsg::GetData(const std::string& key) const {
    const auto found = data.find(key);
    return found == data.end() ? std::any() : found->second;
}

EventMsg* EventMsg::SetData(const std::string& key, std::any value) {
    // try_emplace leaves an existing entry untouched, so one call both tests and stores.
    if (!data.try_emplace(key, std::move(value)).second) {
        plat::Log::Error("重复添加消息Key！！");
        return nullptr;
    }
    return this;
}

void EventManager::AddListener(const std::string& key, Handler action) {
    Instance().AddEventListener(key, std::move(action));
}

void EventManager::RemoveListener(const std::string& key, const Handler& action) {
    Instance().RemoveEventListener(key, action);
}

void EventManager::RemoveAllListener() {
    Instance().RemoveAllEventListener();
}

void EventManager::SendMessage(const std::string& key, const EventMsg& msg) {
    Instance().Dispatch(key, msg);
}

void EventManager::SendMessage(int key, const EventMsg& msg) {
    SendMessage(std::to_string(key), msg);
}

void EventManager::SendMessage(int key) {
    SendMessage(key, EventMsg());
}
