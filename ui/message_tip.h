#pragma once
// A message box with a title, a content text and the buttons Ok and No, cloned
// from a template at the scene root and recycled: boxes on screen and hidden
// boxes ready for reuse are kept in two class-wide lists, which own them.
// A step routine can wait on a box: it keeps waiting while the box is visible.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"
#include "platform/widgets.h"

namespace HotUpdateScripts::UIFramework::Base {

class MessageTip : public std::enable_shared_from_this<MessageTip> {
  public:
    enum class EventId : std::int32_t { Ok = 0, No = 1 };
    using Boxes = std::vector<std::shared_ptr<MessageTip>>;

    // The host sets it before the first Show: a tree with the nodes "Title",
    // "Content/Text", "Buttons/Ok", "Buttons/Ok/Text", "Buttons/No", "Buttons/No/Text".
    static inline std::shared_ptr<const plat::Prefab> _template;

    // A hidden box again, or a new one (std::logic_error without a template).
    static std::shared_ptr<MessageTip> Show(const std::string& title, const std::string& content,
                                            const std::string& ok, const std::string& no);
    // Hides every box on screen and makes it reusable; onComplete is kept.
    static void CloseAll();
    // Destroys every box, shown or hidden.
    static void Dispose();
    static const Boxes& showed() { return _showed; }
    static const Boxes& hidden() { return _hidden; }

    // Run once when a button closes the box, then cleared.
    std::function<void(EventId)> onComplete;

    bool isOk() const { return isOk_; }
    plat::Node* boxNode() const { return boxNode_.get(); }
    // The wait condition of a step routine.
    bool KeepWaiting() const { return _visible; }

    void Init(const std::string& title, const std::string& content, const std::string& ok,
              const std::string& no);
    // The widget of kind T on the node at `path` below the box's node, or null.
    template <class T>
    T* GetComponent(std::string_view path) const {
        plat::Node* root = boxNode_.get();
        return root ? root->GetComponentAt<T>(path) : nullptr;
    }
    void OnClickOk() { HandleEvent(EventId::Ok); }
    void OnClickNo() { HandleEvent(EventId::No); }
    // Closes the box and reports; std::out_of_range for an id that is neither
    // Ok nor No, with the box left as it was.
    void HandleEvent(EventId id);
    // Hides the box and moves it to the reusable ones.
    void Close();
    // Only hides it: it stays among the boxes on screen.
    void Hide();
    // Destroys the node at once.
    void Destroy();

  private:
    explicit MessageTip(const std::string& title);
    // A box is in one list at most.
    void MoveTo(Boxes& list);

    static inline Boxes _showed;  // in the order they were shown
    static inline Boxes _hidden;  // oldest first

    plat::Ref<plat::Text> _content;
    plat::Ref<plat::Text> _textNo;
    plat::Ref<plat::Text> _textOk;
    plat::Ref<plat::Text> _title;
    bool _visible = true;
    bool isOk_ = false;
    plat::Ref<plat::Node> boxNode_;
};

}  // namespace HotUpdateScripts::UIFramework::Base
