#pragma once
// Descriptive annotations: display texts of enumeration values and editor
// labels of serialised fields. Neither changes behaviour beyond DisTxt.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace VUtils {

// The display text of one enumeration value.
class DisplayText {
  public:
    explicit DisplayText(std::string Text) : text(std::move(Text)) {}
    const std::string& Text() const { return text; }
    void SetText(std::string Text) { text = std::move(Text); }

  private:
    std::string text;
};

// One declared value of an enumeration, with its name and optional display text.
template <class E>
struct EnumEntry {
    E value;
    std::string name;
    std::optional<DisplayText> displayText;
};

// An enumeration describes its values with a function found by argument lookup
// in its own namespace:
//   inline const VUtils::EnumTable<Fruit>& EnumTableOf(Fruit) {
//       static const VUtils::EnumTable<Fruit> table{{Fruit::Apple, "Apple",
//       VUtils::DisplayText("苹果")}}; return table;
//   }
template <class E>
using EnumTable = std::vector<EnumEntry<E>>;

}  // namespace VUtils

// The label under which the scene editor shows a serialised field.
class LabelAttribute {
  public:
    explicit LabelAttribute(std::string name) : name(std::move(name)) {}
    const std::string& Name() const { return name; }

  private:
    std::string name;
};
