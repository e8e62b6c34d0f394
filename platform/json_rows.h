#pragma once
// Reads a JSON array of objects into typed rows through the rows' field tables.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/reflect.h"

namespace plat {

enum class UnknownKeys { Refuse, Ignore };

// A field without a key keeps the value Row's constructor gave it; a key that
// names no field is refused or ignored, as asked. Throws std::runtime_error
// naming the row at fault, whatever the JSON library raised.
template <Reflected Row>
std::vector<Row> RowsFromJson(const nlohmann::json& parsed,
                              UnknownKeys unknown = UnknownKeys::Refuse) {
    if (!parsed.is_array())
        throw std::runtime_error("JSON rows: expected an array of rows, found " +
                                 std::string(parsed.type_name()));
    std::vector<Row> rows;
    rows.reserve(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        Row row;
        try {
            if (unknown == UnknownKeys::Ignore && parsed[i].is_object()) {
                nlohmann::json known = nlohmann::json::object();
                for (const auto& [key, value] : parsed[i].items()) {
                    const Member<Row>* field = FieldsOf<Row>().FindField(key);
                    if (field && !field->isStatic && field->writable()) known[key] = value;
                }
                FromJson(known, row, MissingField::KeepValue);
            } else {
                FromJson(parsed[i], row, MissingField::KeepValue);
            }
        } catch (const std::exception& e) {
            throw std::runtime_error("JSON rows: row " + std::to_string(i + 1) + ": " + e.what());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Text to JSON for the rows; malformed text is a std::runtime_error too, and so
// is a number the library cannot hold ([1e400] is out_of_range there).
inline nlohmann::json ParseJsonRowsText(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("JSON rows: malformed text: ") + e.what());
    }
}
template <Reflected Row>
std::vector<Row> ReadJsonRows(std::string_view text, UnknownKeys unknown = UnknownKeys::Refuse) {
    return RowsFromJson<Row>(ParseJsonRowsText(text), unknown);
}

}  // namespace plat
