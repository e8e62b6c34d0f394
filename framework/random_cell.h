#pragma once
// One row of a random table.
#include "framework/some_utils_copy.h"
#include "platform/reflect.h"

// How a random group is drawn; its first row decides.
enum class RandomType : int {
    All = 1,        // every row equally likely
    Probility = 2,  // rows weighted by probility
};

class RandomCell {
  public:
    // Copies every public field of the row by name, so a random table's row
    // class may declare only fields named and typed as here. Throws
    // std::runtime_error at a field this class lacks or holds with another type.
    template <plat::Reflected Row>
    explicit RandomCell(const Row& row) {
        SomeUtils::CopyFieldObjToObj(row, *this);
    }

    int Id = 0;
    int randomId = 0;    // the group
    int randomType = 0;  // a RandomType value
    int randomRes = 0;   // the result; a weighted draw treats 0 as none
    float probility = 0;

    static const plat::FieldTable<RandomCell>& Fields() {
        static const plat::FieldTable<RandomCell> table{
            .fields = {plat::Field("Id", &RandomCell::Id),
                       plat::Field("randomId", &RandomCell::randomId),
                       plat::Field("randomType", &RandomCell::randomType),
                       plat::Field("randomRes", &RandomCell::randomRes),
                       plat::Field("probility", &RandomCell::probility)},
        };
        return table;
    }
};
