/*
 * Carries out the chainable node operations as thin calls on the scene node. SetTxt only looks up
 * the descendant and leaves the label work to SetMyTxt.
 */
#include "framework/some_ex_fun.h"

#include <stdexcept>

#include "platform/widgets.h"

namespace VUtils::SomeExFun {

plat::Node& Show(plat::Node& selfObj) {
    return selfObj.SetActive(true);
}
plat::Node& Hide(plat::Node& selfObj) {
    return selfObj.SetActive(false);
}
plat::Node& ShowScale(plat::Node& tf) {
    return tf.SetLocalScale(plat::Vec3::One());
}
plat::Node& HideScale(plat::Node& tf) {
    return tf.SetLocalScale(plat::Vec3::All(0));
}

// The shift is relative, so calls add up: two MoveHide calls put the node 10000 to the right and
// take two MoveShow calls to undo.
plat::Node& MoveHide(plat::Node& tf) {
    return tf.SetLocalPosition(tf.localPosition() + plat::Vec3{5000, 0, 0});
}

plat::Node& MoveShow(plat::Node& tf) {
    return tf.SetLocalPosition(tf.localPosition() - plat::Vec3{5000, 0, 0});
}

plat::Node& SetTxt(plat::Node& tf, const std::string& name, const std::string& val) {
    plat::Node* target = tf.Find(name);
    if (!target)
        throw std::runtime_error("SetTxt: '" + tf.Path() + "' has no descendant '" + name + "'");
    SetMyTxt(*target, val);
    // Returns the starting node, not the descendant, so one chain can set several labels below it.
    return tf;
}

plat::Node& SetMyTxt(plat::Node& tf, const std::string& val) {
    auto* label = tf.GetComponent<plat::RichText>();
    if (!label) throw std::runtime_error("SetMyTxt: '" + tf.Path() + "' has no rich-text label");
    label->SetText(val);
    return tf;
}

}  // namespace VUtils::SomeExFun
