#pragma once
// Pictures made in memory (the puzzle of the day), drawn under a sprite name as if they
// were picture files. A registered name comes before a file of the same name. Such a
// picture cannot be read again from disk, so the renderer keeps it for as long as it is
// registered and lets it go once it no longer is.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/image_file.h"

namespace plat {

class MemoryPictures {
  public:
    struct Entry {
        std::shared_ptr<const ImageRgba> pixels;
        std::uint64_t id = 0;  // this registration's; a new one under the name has another
    };

    // Puts the picture under the sprite name, in place of any there; returns the
    // registration's id (never 0, never the same twice).
    std::uint64_t Register(const std::string& sprite, ImageRgba picture);
    // Takes the picture away if the name still holds the registration `id`: a newer
    // picture under the name stays. False when it did not.
    bool Unregister(const std::string& sprite, std::uint64_t id);
    // Null when nothing is registered under the name.
    const Entry* Find(const std::string& sprite) const;
    // The id registered under the name, 0 when none.
    std::uint64_t IdOf(const std::string& sprite) const;
    std::size_t count() const { return entries_.size(); }

  private:
    std::map<std::string, Entry> entries_;
    std::uint64_t lastId_ = 0;
};

// One registration, undone when this goes (move-only). It must not outlive the engine
// whose resources hold the pictures: keep it in a component or a singleton.
class PictureRegistration {
  public:
    PictureRegistration() = default;
    PictureRegistration(MemoryPictures& pictures, std::string sprite, ImageRgba picture);
    ~PictureRegistration() { Release(); }
    PictureRegistration(PictureRegistration&& other) noexcept;
    PictureRegistration& operator=(PictureRegistration&& other) noexcept;
    PictureRegistration(const PictureRegistration&) = delete;
    PictureRegistration& operator=(const PictureRegistration&) = delete;

    const std::string& sprite() const { return sprite_; }
    // Unregisters now; nothing when already done.
    void Release();

  private:
    MemoryPictures* pictures_ = nullptr;
    std::string sprite_;
    std::uint64_t id_ = 0;
};

}  // namespace plat
