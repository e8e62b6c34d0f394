#pragma once
// One row of the stack panel manager's panel table.
#include <string>

#include "platform/reflect.h"

struct UIPanelInfo {
    std::string PanelType;  // the name of a UIPanelType member
    std::string Path;

    static const plat::FieldTable<UIPanelInfo>& Fields() {
        static const plat::FieldTable<UIPanelInfo> table{
            .fields = {plat::Field("PanelType", &UIPanelInfo::PanelType),
                       plat::Field("Path", &UIPanelInfo::Path)},
        };
        return table;
    }
};
