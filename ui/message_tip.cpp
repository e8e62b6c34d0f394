/*
 * Shows message boxes and recycles them through two lists of shared pointers. Show takes the
 * longest hidden box or builds one from the template, and Init fills in the texts and files it
 * under the shown ones. A button click goes through HandleEvent, which closes the box, records the
 * answer and then calls onComplete. So when the callback starts, KeepWaiting is already false,
 * isOk gives the answer and the box is back among the reusable ones.
 */
#include "ui/message_tip.h"

#include <stdexcept>
#include <utility>

#include "platform/context.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_tree.h"

namespace HotUpdateScripts::UIFramework::Base {
namespace {
// A widget the template must have; a broken template is logged.
template <class T>
T* Required(const MessageTip& box, const char* path) {
    // The lookup starts at boxNode_, so the constructor has to set that first. A null result is
    // tolerated: Init skips a missing label, and a missing button gets no listener.
    T* found = box.GetComponent<T>(path);
    if (!found)
        plat::Log::Error("MessageTip/MessageTip()/ 模板 " + MessageTip::_template->path + " 缺少 " +
                         path);
    return found;
}
}  // namespace

std::shared_ptr<MessageTip> MessageTip::Show(const std::string& title, const std::string& content,
                                             const std::string& ok, const std::string& no) {
    // Boxes whose nodes went with the scene cannot show anything again.
    std::erase_if(_hidden, [](const auto& box) { return !box->boxNode_; });
    std::shared_ptr<MessageTip> box;
    if (_hidden.empty()) {
        if (!_template) throw std::logic_error("MessageTip/Show()/ 消息框模板 _template 未设置");
        // A shared_ptr must own the box before Init runs, because MoveTo calls shared_from_this,
        // which throws without an owner. That is why the constructor cannot call Init itself.
        box.reset(new MessageTip(title));
    } else {
        box = _hidden.front();
    }
    box->Init(title, content, ok, no);
    // On top of the boxes already shown.
    box->boxNode_->SetAsLastSibling().SetActive(true);
    return box;
}

MessageTip::MessageTip(const std::string& title) {
    plat::SceneTree& tree = plat::Context::Current().tree();
    plat::Node* node = tree.resources().Instantiate(*_template, tree.sceneRoot());
    if (!node)
        throw std::runtime_error("MessageTip/MessageTip()/ 无法从模板 " + _template->path +
                                 " 创建消息框");
    node->SetName(title);
    boxNode_ = node;

    _content = Required<plat::Text>(*this, "Content/Text");
    _textNo = Required<plat::Text>(*this, "Buttons/No/Text");
    _textOk = Required<plat::Text>(*this, "Buttons/Ok/Text");
    _title = Required<plat::Text>(*this, "Title");
    // The listeners end with the box's node, which always goes before the box.
    if (auto* ok = Required<plat::Button>(*this, "Buttons/Ok"))
        ok->onClick.AddListener(*node, [this] { OnClickOk(); });
    if (auto* no = Required<plat::Button>(*this, "Buttons/No"))
        no->onClick.AddListener(*node, [this] { OnClickNo(); });
}

void MessageTip::Init(const std::string& title, const std::string& content, const std::string& ok,
                      const std::string& no) {
    if (_title) _title->SetText(title);
    if (_content) _content->SetText(content);
    if (_textOk) _textOk->SetText(ok);
    if (_textNo) _textNo->SetText(no);
    MoveTo(_showed);
    _visible = true;
    isOk_ = false;
}

void MessageTip::HandleEvent(EventId id) {
    if (id != EventId::Ok && id != EventId::No)
        throw std::out_of_range("id: " + std::to_string(static_cast<std::int32_t>(id)) +
                                " is neither Ok nor No");
    const auto self = shared_from_this();  // the callback may dispose every box
    Close();
    isOk_ = id == EventId::Ok;
    if (onComplete) {
        const auto call = onComplete;  // a copy: it may assign a new callback while it runs
        call(id);
        onComplete = nullptr;
    }
}

void MessageTip::Close() {
    Hide();
    MoveTo(_hidden);
}

void MessageTip::Hide() {
    // The node may have gone with its scene; _visible is cleared all the same, so a waiting
    // routine is released.
    if (plat::Node* node = boxNode_.get()) node->SetActive(false);
    _visible = false;
}

void MessageTip::CloseAll() {
    // The list is emptied first and the loop runs over the detached one; the boxes join _hidden in
    // the order they were shown.
    for (const auto& box : std::exchange(_showed, {})) {
        box->Hide();
        _hidden.push_back(box);
    }
}

void MessageTip::Destroy() {
    _content.Reset();
    _textNo.Reset();
    _textOk.Reset();
    _title.Reset();
    // Immediate, since Dispose may drop the last reference to the box right after, and the button
    // listeners on this node hold a raw this.
    if (plat::Node* node = boxNode_.get()) node->DestroyImmediate();
    boxNode_.Reset();
    _visible = false;  // a routine waiting on it goes on
}

void MessageTip::Dispose() {
    for (const auto& box : std::exchange(_hidden, {})) box->Destroy();
    for (const auto& box : std::exchange(_showed, {})) box->Destroy();
}

void MessageTip::MoveTo(Boxes& list) {
    // Keeps the box alive while the lists let go of it. Erasing from both before the push means no
    // box is listed twice, and calling Init on a shown box moves it to the end of _showed.
    const auto self = shared_from_this();
    std::erase(_showed, self);
    std::erase(_hidden, self);
    list.push_back(self);
}

}  // namespace HotUpdateScripts::UIFramework::Base
