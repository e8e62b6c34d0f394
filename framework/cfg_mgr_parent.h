#pragma once
// Base of the configuration managers: reads JSON tables into dictionaries keyed
// by their rows' Id and draws results from random tables. Nothing here catches:
// every failure reaches the caller. Main thread only.
#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/editor_and_run_time_utils.h"
#include "framework/insertion_ordered_map.h"
#include "framework/random_cell.h"
#include "platform/json_rows.h"
#include "platform/reflect.h"

class CfgMgrParent {
  public:
    static constexpr std::string_view JSON_URL = "Vantle/JsonCfg/";

    // Group id -> its rows, in table order.
    std::map<int, std::vector<RandomCell>> randomGroups;

    virtual ~CfgMgrParent() = default;

    // Adds the rows of T's table to dic under their Id, in file order. T names
    // its table by kTypeName: "ItemConfig" is read from "Vantle/JsonCfg/Item".
    // Throws std::runtime_error on a missing table, text that is not an array of
    // T rows, a row without an Id or an Id already in dic; rows added before stay.
    template <plat::Reflected T>
    void convertDic(InsertionOrderedMap<int, T>& dic);
    // convertDic's reading step, for a table text already at hand; `path`
    // names the table in messages. The same failures, as std::runtime_error.
    template <plat::Reflected T>
    static void AddTableRows(InsertionOrderedMap<int, T>& dic, const std::string& path,
                             std::string_view text);

    // Appends every row of dic, in its order, to the group its randomId names.
    // Throws std::runtime_error at a row with a field RandomCell lacks.
    template <plat::Reflected T>
    void InitRandom(const InsertionOrderedMap<int, T>& dic) {
        for (const auto& [id, row] : dic) {
            RandomCell cell(row);
            randomGroups[cell.randomId].push_back(cell);
        }
    }

    // One result of the group. Throws std::out_of_range for an unknown or empty group.
    int getRanRes(int randomId);
    // resNum results of the group, by weight, never the same row twice; the
    // remaining weights are rescaled after each pick. Throws std::out_of_range
    // for an unknown group or more results than rows.
    std::vector<int> getRanResArr(int randomId, int resNum);

    // 0.25 -> "25%", -0.5 -> "50%", 0.123 -> "12.3%" (15 significant digits).
    static std::string DbToPerctTxt(double num);

  private:
    struct TableText {
        std::string path;
        std::string text;
    };
    // The table of the row class of that full name. Throws std::runtime_error
    // when the name is shorter than the suffix or the resource is missing.
    static TableText LoadTable(std::string_view rowClassName);

    // The position of a cell drawn by weight; 0 when the draw falls past them all.
    static std::size_t getResIndexByPrb(const std::vector<RandomCell>& cells);
};

template <plat::Reflected T>
void CfgMgrParent::convertDic(InsertionOrderedMap<int, T>& dic) {
    const TableText table = LoadTable(T::kTypeName);
    AddTableRows(dic, table.path, table.text);
}

template <plat::Reflected T>
void CfgMgrParent::AddTableRows(InsertionOrderedMap<int, T>& dic, const std::string& path,
                                std::string_view text) {
    const std::string where = std::string("CfgMgrParent/convertDic()/ ") + T::kTypeName;
    const plat::Member<T>* idField = plat::FieldsOf<T>().FindField("Id");
    if (!idField || idField->isStatic || idField->type != typeid(int))
        throw std::runtime_error(where + " 没有公开的 int 字段 Id");

    nlohmann::json listed;
    std::vector<T> rows;
    try {
        listed = plat::ParseJsonRowsText(text);
        rows = plat::RowsFromJson<T>(listed);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(where + " 配置表 " + path + " 读取失败：" + e.what());
    }
    // A row without the key would silently keep its class's default Id.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string row = " 配置表 " + path + " 第 " + std::to_string(i + 1) + " 行";
        if (!listed[i].contains("Id")) throw std::runtime_error(where + row + "没有 Id");
        const int id = std::any_cast<int>(idField->get(rows[i]));
        if (dic.contains(id))
            throw std::runtime_error(where + row + "的 Id " + std::to_string(id) + " 重复");
        dic.Add(id, std::move(rows[i]));
    }
}
