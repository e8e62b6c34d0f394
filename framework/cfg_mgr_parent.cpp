/*
 * Finds the text of configuration tables, draws results from the random groups and formats
 * percentages. The draws read randomGroups, so InitRandom must have filled the group first. Single
 * draws walk the group itself; multiple draws work on a copy that shrinks with each pick.
 */
#include "framework/cfg_mgr_parent.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "framework/random_draws.h"
#include "platform/context.h"
#include "platform/resources.h"
#include "platform/scene_tree.h"

CfgMgrParent::TableText CfgMgrParent::LoadTable(std::string_view rowClassName) {
    const std::string_view suffix = EditorAndRunTimeUtils::CFG_NAME_END;
    if (rowClassName.size() < suffix.size())
        throw std::runtime_error("CfgMgrParent/convertDic()/ " + std::string(rowClassName) +
                                 " 类名太短，无法得到配置表名");
    // Only the length of the suffix matters here: its six characters are cut off without being
    // compared.
    const std::string path = std::string(JSON_URL) + std::string(rowClassName.substr(
                                                         0, rowClassName.size() - suffix.size()));
    std::optional<std::string> text = plat::Context::Current().tree().resources().LoadText(path);
    if (!text)
        throw std::runtime_error("CfgMgrParent/convertDic()/ " + std::string(rowClassName) +
                                 " 找不到配置表 " + path);
    return {path, std::move(*text)};
}

int CfgMgrParent::getRanRes(int randomId) {
    const std::vector<RandomCell>& group = randomGroups.at(randomId);
    // The first row decides for the whole group, and at(0) is what throws for an empty one.
    switch (static_cast<RandomType>(group.at(0).randomType)) {
        case RandomType::Probility: {
            const float r = SomeUtils::DrawValue();
            float sum = 0;
            for (const RandomCell& cell : group) {
                sum += cell.probility;
                // The running sum picks the row: with weights 0.2, 0.5 and 0.3, a draw of 0.6
                // passes 0.2 and stops at 0.7, the second row.
                if (r < sum) {
                    if (cell.randomRes != 0) return cell.randomRes;
                    break;
                }
            }
            // Reached when the winning row's result is 0 or the draw lies beyond the sum; the last
            // row then serves as the default.
            return group.back().randomRes;
        }
        case RandomType::All:
            return group.at(SomeUtils::DrawRange(0, static_cast<int>(group.size()))).randomRes;
    }
    // A randomType outside both enumerators ends here.
    return 0;
}

std::size_t CfgMgrParent::getResIndexByPrb(const std::vector<RandomCell>& cells) {
    const float r = SomeUtils::DrawValue();
    float sum = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        sum += cells[i].probility;
        if (r < sum) return i;
    }
    return 0;
}

std::vector<int> CfgMgrParent::getRanResArr(int randomId, int resNum) {
    // Copies of the rows take the rescaling, so the group keeps its weights
    // whatever happens.
    std::vector<RandomCell> working = randomGroups.at(randomId);
    std::vector<int> results;
    for (int n = 0; n < resNum; ++n) {
        if (working.empty())
            throw std::out_of_range("CfgMgrParent/getRanResArr()/ 随机组 " +
                                    std::to_string(randomId) + " 的行数少于 " +
                                    std::to_string(resNum));
        const std::size_t picked = getResIndexByPrb(working);
        const RandomCell removed = working[picked];
        results.push_back(removed.randomRes);
        working.erase(working.begin() + static_cast<std::ptrdiff_t>(picked));
        // Restores a total of 1 for weights that had it: after 0.5 is taken from 0.5, 0.3 and 0.2,
        // the others become 0.6 and 0.4.
        for (RandomCell& cell : working) cell.probility /= 1 - removed.probility;
    }
    return results;
}

std::string CfgMgrParent::DbToPerctTxt(double num) {
    char digits[64];
    // Fifteen digits hide binary rounding noise, so 0.07 gives "7%" although the product is
    // slightly above 7.
    const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(num * 100),
                                   std::chars_format::general, 15)
                         .ptr;
    std::string text(digits, end);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text + "%";
}
