/*
 * Keeps in-memory pictures by sprite name, each with a number that tells one registration from a
 * later one under the same name. A PictureRegistration owns one such number and hands it back on
 * release, so an owner whose picture was replaced cannot remove its successor.
 */
#include "platform/memory_pictures.h"

#include <utility>

namespace plat {

std::uint64_t MemoryPictures::Register(const std::string& sprite, ImageRgba picture) {
    Entry& entry = entries_[sprite];
    entry.pixels = std::make_shared<const ImageRgba>(std::move(picture));
    // Incremented before use, so the first id is 1 and 0 stays free to mean none.
    entry.id = ++lastId_;
    return entry.id;
}

bool MemoryPictures::Unregister(const std::string& sprite, std::uint64_t id) {
    const auto it = entries_.find(sprite);
    if (it == entries_.end() || it->second.id != id) return false;
    entries_.erase(it);
    return true;
}

const MemoryPictures::Entry* MemoryPictures::Find(const std::string& sprite) const {
    const auto it = entries_.find(sprite);
    return it == entries_.end() ? nullptr : &it->second;
}

std::uint64_t MemoryPictures::IdOf(const std::string& sprite) const {
    const Entry* entry = Find(sprite);
    return entry ? entry->id : 0;
}

PictureRegistration::PictureRegistration(MemoryPictures& pictures, std::string sprite,
                                         ImageRgba picture)
    : pictures_(&pictures), sprite_(std::move(sprite)) {
    id_ = pictures.Register(sprite_, std::move(picture));
}

// The source is left with a null pictures_, so its destructor unregisters nothing.
PictureRegistration::PictureRegistration(PictureRegistration&& other) noexcept
    : pictures_(std::exchange(other.pictures_, nullptr)),
      sprite_(std::move(other.sprite_)),
      id_(std::exchange(other.id_, 0)) {}

PictureRegistration& PictureRegistration::operator=(PictureRegistration&& other) noexcept {
    if (this != &other) {
        // The old registration must go before its name and id are overwritten, or nothing could
        // unregister it any more.
        Release();
        pictures_ = std::exchange(other.pictures_, nullptr);
        sprite_ = std::move(other.sprite_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void PictureRegistration::Release() {
    if (pictures_) pictures_->Unregister(sprite_, id_);
    pictures_ = nullptr;
    id_ = 0;
}

}  // namespace plat
