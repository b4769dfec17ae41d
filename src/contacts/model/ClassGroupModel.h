#pragma once

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

// A class group whose IM group chat another tab asks to open.
struct ClassGroupModel
{
    std::optional<QString> groupId;
    std::optional<QString> groupName;
    bool carryTempMsg = false; // invite to the temporary classroom once open
};
using ClassGroupModelPtr = std::shared_ptr<ClassGroupModel>;
Q_DECLARE_METATYPE(ClassGroupModelPtr)
