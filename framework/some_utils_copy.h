#pragma once
// The reflective copies and MD5 texts of SomeUtils. Objects are walked through
// their field tables (platform/reflect.h); the tables of the declared types are used.
#include <concepts>
#include <stdexcept>
#include <string>

#include "platform/reflect.h"

namespace SomeUtils {

// For every public field of From, in table order, sets the public field of the
// same name on toObj; the classes may be unrelated. Throws std::runtime_error
// at the first field that To lacks, holds with another type or cannot write;
// fields copied before it stay copied.
template <plat::Reflected From, plat::Reflected To>
void CopyFieldObjToObj(const From& fromObj, To& toObj) {
    const plat::FieldTable<To>& target = plat::FieldsOf<To>();
    for (const plat::Member<From>& field : plat::FieldsOf<From>().fields) {
        const plat::Member<To>* namesake = target.FindField(field.name);
        const std::string where = "CopyFieldObjToObj: field '" + field.name + "' of " +
                                  plat::TypeName(typeid(From)) + " ";
        if (!namesake)
            throw std::runtime_error(where + "has no public namesake in " +
                                     plat::TypeName(typeid(To)));
        if (namesake->type != field.type)
            throw std::runtime_error(where + "holds " + plat::TypeName(field.type) + " but " +
                                     plat::TypeName(typeid(To)) + " holds " +
                                     plat::TypeName(namesake->type));
        if (!namesake->writable())
            throw std::runtime_error(where + "is read-only in " + plat::TypeName(typeid(To)));
        namesake->set(toObj, field.get(fromObj));
    }
}

// Every public field of From, from fromObj onto toObj (a From or derived from it).
// Throws std::runtime_error at a read-only field; fields copied before it stay copied.
template <plat::Reflected From, class To>
requires std::derived_from<To, From>
void CopyField(const From& fromObj, To& toObj) {
    for (const plat::Member<From>& field : plat::FieldsOf<From>().fields) {
        if (!field.writable())
            throw std::runtime_error("CopyField: field '" + field.name + "' of " +
                                     plat::TypeName(typeid(From)) + " is read-only");
        field.set(toObj, field.get(fromObj));
    }
}

// Every public property of From, read from fromObj and written to toObj (a From
// or derived from it). Throws std::runtime_error at a read-only property;
// properties copied before it stay copied.
template <plat::Reflected From, class To>
requires std::derived_from<To, From>
void CopyProp(const From& fromObj, To& toObj) {
    for (const plat::Member<From>& property : plat::FieldsOf<From>().properties) {
        if (!property.writable())
            throw std::runtime_error("CopyProp: property '" + property.name + "' of " +
                                     plat::TypeName(typeid(From)) + " is read-only");
        property.set(toObj, property.get(fromObj));
    }
}

// MD5 of the text's bytes (UTF-8) as 32 lowercase hex digits.
std::string Md5Sum(const std::string& strToEncrypt);
// Bytes 4 to 11 of the same digest as 16 uppercase hex digits.
std::string GetMd5Str1(const std::string& ConvertString);

}  // namespace SomeUtils
