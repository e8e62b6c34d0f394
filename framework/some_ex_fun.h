#pragma once
// One-line operations on nodes, texts, dictionaries and enumerations. Those on
// a node return it, so calls chain: Show(HideScale(node)).
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/annotations.h"
#include "framework/enum_names.h"
#include "platform/scene.h"

namespace VUtils::SomeExFun {

plat::Node& Show(plat::Node& selfObj);
plat::Node& Hide(plat::Node& selfObj);
plat::Node& ShowScale(plat::Node& tf);
plat::Node& HideScale(plat::Node& tf);
// Moves the node 5000 to the right (out of sight, still active), and back.
plat::Node& MoveHide(plat::Node& tf);
plat::Node& MoveShow(plat::Node& tf);
// Sets the rich-text label on the descendant at the path `name`. Throws
// std::runtime_error when there is no such descendant or it has no rich-text label.
plat::Node& SetTxt(plat::Node& tf, const std::string& name, const std::string& val);
// Sets the rich-text label on the node itself; throws std::runtime_error without one.
plat::Node& SetMyTxt(plat::Node& tf, const std::string& val);

// Stores mValue under the decimal text of key, adding or replacing.
template <class Dictionary>
requires std::same_as<typename Dictionary::key_type, std::string>
void SaveSet(Dictionary& dic, int key, int mValue) {
    dic[std::to_string(key)] = mValue;
}

// The value under the decimal text of key; throws std::out_of_range when absent.
template <class Dictionary>
requires std::same_as<typename Dictionary::key_type, std::string>
int SaveGet(const Dictionary& dic, int key) {
    return dic.at(std::to_string(key));
}

template <class E>
requires std::is_enum_v<E>
int ToInt(E en) {
    return static_cast<int>(en);
}

// Its display text, else its declared name, else its number. Display texts
// come from the enumeration's EnumTableOf (framework/annotations.h), if it has one.
template <class E>
requires std::is_enum_v<E> std::string DisTxt(E en) {
    if constexpr (requires { EnumTableOf(en); }) {
        for (const auto& entry : EnumTableOf(en)) {
            if (entry.value != en) continue;
            return entry.displayText ? entry.displayText->Text() : entry.name;
        }
    }
    if (const std::string_view name = EnumName(en); !name.empty()) return std::string(name);
    return std::to_string(+static_cast<std::underlying_type_t<E>>(en));
}

template <class Dictionary>
std::vector<typename Dictionary::key_type> ConvertKeysToList(const Dictionary& dict) {
    std::vector<typename Dictionary::key_type> keys;
    keys.reserve(dict.size());
    for (const auto& [key, value] : dict) keys.push_back(key);
    return keys;
}

template <class Dictionary>
std::vector<typename Dictionary::mapped_type> ConvertValuesToList(const Dictionary& dict) {
    std::vector<typename Dictionary::mapped_type> values;
    values.reserve(dict.size());
    for (const auto& [key, value] : dict) values.push_back(value);
    return values;
}

}  // namespace VUtils::SomeExFun
