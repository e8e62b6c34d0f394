#pragma once
// Per-class tables of public fields and properties, so that generic code (the
// save store, JSON rows, field copies) can walk a class by member name.
//
// A class lists its members in a static function:
//
//   static const plat::FieldTable<SaveData>& Fields() {
//       static const plat::FieldTable<SaveData> table{
//           .fields = {plat::Field("maxLvl", &SaveData::maxLvl)},
//       };
//       return table;
//   }
#include <any>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

// Readable name of a type for messages ("int", "std::string").
std::string TypeName(std::type_index type);

// One public field or property of T, with its value reachable without knowing its type.
template <class T>
struct Member {
    std::string name;
    std::type_index type;
    bool isStatic = false;  // class-wide: reads and writes ignore the object
    std::function<std::any(const T&)> get;
    std::function<nlohmann::json(const T&)> toJson;
    // Both empty for a read-only member. Both throw std::runtime_error on a value of another type.
    std::function<void(T&, const std::any&)> set;
    std::function<void(T&, const nlohmann::json&)> fromJson;

    bool writable() const { return static_cast<bool>(set); }
};

template <class T>
struct FieldTable {
    std::vector<Member<T>> fields = {};      // public fields, in declaration order
    std::vector<Member<T>> properties = {};  // public properties: a getter and maybe a setter

    const Member<T>* FindField(std::string_view name) const {
        for (const Member<T>& field : fields)
            if (field.name == name) return &field;
        return nullptr;
    }
};

template <class T>
concept Reflected = requires {
    { T::Fields() } -> std::same_as<const FieldTable<T>&>;
};

template <Reflected T>
const FieldTable<T>& FieldsOf() {
    return T::Fields();
}

// Reads a JSON value as M. Numbers must fit M exactly: a stored 3.5 or 1e10 is
// an error for an int, never a silently different value; 7.0 is the int 7.
template <class M>
M JsonValueAs(const nlohmann::json& value) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!value.is_boolean())
            throw std::runtime_error("expected true or false, found " + value.dump());
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
        if (value.is_number_float()) {
            const double number = value.get<double>();
            if (std::trunc(number) != number)  // also NaN and the infinities
                throw std::runtime_error("expected a whole number, found " + value.dump());
            // Both ends are powers of two, exact as doubles.
            const double end = std::ldexp(1.0, std::numeric_limits<M>::digits);
            if (number < (std::is_signed_v<M> ? -end : 0.0) || number >= end)
                throw std::runtime_error("number " + value.dump() + " is out of range");
            return static_cast<M>(number);
        }
        if (!value.is_number_integer())
            throw std::runtime_error("expected a whole number, found " + value.dump());
        const bool fits = value.is_number_unsigned() ? std::in_range<M>(value.get<std::uint64_t>())
                                                     : std::in_range<M>(value.get<std::int64_t>());
        if (!fits) throw std::runtime_error("number " + value.dump() + " is out of range");
        return value.get<M>();
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!value.is_number())
            throw std::runtime_error("expected a number, found " + value.dump());
        return value.get<M>();
    } else {
        return value.get<M>();  // the library's own error names the mismatch
    }
}

namespace detail {
// Get: callable (const T&) -> M or const M&. Set: callable (T&, M), or nullptr for read-only.
template <class T, class M, class Get, class Set>
Member<T> MakeMember(std::string name, bool isStatic, Get get, Set set) {
    Member<T> member{name, std::type_index(typeid(M)), isStatic, {}, {}, {}, {}};
    member.get = [get](const T& object) { return std::any(M(std::invoke(get, object))); };
    member.toJson = [get](const T& object) { return nlohmann::json(std::invoke(get, object)); };
    if constexpr (!std::is_null_pointer_v<Set>) {
        member.set = [set, name](T& object, const std::any& value) {
            const M* typed = std::any_cast<M>(&value);
            if (!typed)
                throw std::runtime_error("'" + name + "' holds " + TypeName(typeid(M)) + ", not " +
                                         TypeName(value.type()));
            std::invoke(set, object, *typed);
        };
        member.fromJson = [set, name](T& object, const nlohmann::json& value) {
            try {
                std::invoke(set, object, JsonValueAs<M>(value));
            } catch (const nlohmann::json::exception& e) {
                throw std::runtime_error("'" + name + "': " + e.what());
            } catch (const std::runtime_error& e) {
                throw std::runtime_error("'" + name + "': " + e.what());
            }
        };
    }
    return member;
}
}  // namespace detail

// A public instance field. For a field declared in a base class, name the
// table's class: plat::Field<Derived>("id", &Derived::id).
template <class T = void, class M, class C>
Member<std::conditional_t<std::is_void_v<T>, C, T>> Field(std::string name, M C::*field) {
    using Owner = std::conditional_t<std::is_void_v<T>, C, T>;
    static_assert(std::is_base_of_v<C, Owner>, "the field must belong to the class or a base");
    using Value = std::remove_const_t<M>;
    auto get = [field](const Owner& object) -> const Value& { return object.*field; };
    if constexpr (std::is_const_v<M>) {
        return detail::MakeMember<Owner, Value>(std::move(name), false, get, nullptr);
    } else {
        auto set = [field](Owner& object, const Value& value) { object.*field = value; };
        return detail::MakeMember<Owner, Value>(std::move(name), false, get, set);
    }
}

// A public class-wide field: plat::StaticField<Config>("VERSION", &Config::VERSION).
template <class T, class M>
Member<T> StaticField(std::string name, M* field) {
    using Value = std::remove_const_t<M>;
    auto get = [field](const T&) -> const Value& { return *field; };
    if constexpr (std::is_const_v<M>) {
        return detail::MakeMember<T, Value>(std::move(name), true, get, nullptr);
    } else {
        auto set = [field](T&, const Value& value) { *field = value; };
        return detail::MakeMember<T, Value>(std::move(name), true, get, set);
    }
}

// A public property: a getter (const T&) -> value, and a setter (T&, value) or
// nullptr when read-only. Member function pointers serve as both.
template <class T, class Get, class Set = std::nullptr_t>
Member<T> Property(std::string name, Get get, Set set = nullptr) {
    using Value = std::remove_cvref_t<std::invoke_result_t<Get, const T&>>;
    return detail::MakeMember<T, Value>(std::move(name), false, get, set);
}

// The instance fields of an object as a JSON object keyed by field name.
template <Reflected T>
nlohmann::json ToJson(const T& object) {
    nlohmann::json result = nlohmann::json::object();
    for (const Member<T>& field : FieldsOf<T>().fields)
        if (!field.isStatic) result[field.name] = field.toJson(object);
    return result;
}

enum class MissingField { Fail, KeepValue };
enum class UnknownKey { Fail, Ignore };

// Sets the instance fields of target from a JSON object, in table order. A
// field without a key fails or keeps its value, and a key that names no
// writable instance field fails (before any field is set) or is skipped, as
// asked. Throws std::runtime_error; fields set before the error stay set.
template <Reflected T>
void FromJson(const nlohmann::json& object, T& target, MissingField missing,
              UnknownKey unknown = UnknownKey::Fail) {
    if (!object.is_object())
        throw std::runtime_error("expected a JSON object, found " + object.dump());
    const FieldTable<T>& table = FieldsOf<T>();
    if (unknown == UnknownKey::Fail) {
        for (const auto& [key, value] : object.items()) {
            const Member<T>* field = table.FindField(key);
            if (!field || field->isStatic) throw std::runtime_error("unknown field '" + key + "'");
            if (!field->writable()) throw std::runtime_error("field '" + key + "' is read-only");
        }
    }
    for (const Member<T>& field : table.fields) {
        if (field.isStatic || !field.writable()) continue;
        const auto found = object.find(field.name);
        if (found == object.end()) {
            if (missing == MissingField::Fail)
                throw std::runtime_error("lacks field '" + field.name + "'");
            continue;
        }
        field.fromJson(target, *found);
    }
}

}  // namespace plat
