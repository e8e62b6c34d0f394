#pragma once
// Reads a JSON array of objects into typed rows through the rows' field tables.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/reflect.h"

namespace plat {

// Each object's keys must name fields of Row; a field without a key keeps the
// value Row's constructor gave it. Throws std::runtime_error naming the row at fault.
template <Reflected Row>
std::vector<Row> RowsFromJson(const nlohmann::json& parsed) {
    if (!parsed.is_array())
        throw std::runtime_error("JSON rows: expected an array of rows, found " +
                                 std::string(parsed.type_name()));
    std::vector<Row> rows;
    rows.reserve(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        Row row;
        try {
            FromJson(parsed[i], row, MissingField::KeepValue);
        } catch (const std::exception& e) {
            throw std::runtime_error("JSON rows: row " + std::to_string(i + 1) + ": " + e.what());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Text to JSON for the rows; malformed text is a std::runtime_error too.
inline nlohmann::json ParseJsonRowsText(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string("JSON rows: malformed text: ") + e.what());
    }
}
template <Reflected Row>
std::vector<Row> ReadJsonRows(std::string_view text) {
    return RowsFromJson<Row>(ParseJsonRowsText(text));
}

}  // namespace plat
