#pragma once

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

// A student of the teacher as the contacts, the group form and the person
// card hand it around. Shared: opening a chat writes the conversation id
// back into the record it was given.
struct StudentModel
{
    std::optional<QString> id; // the IM user id (a chat being opened: "c2c_" + it)
    std::optional<QString> name;
    std::optional<QString> headImageUrl;
    bool carryCreateTempClass = false; // invite to the temporary classroom once open
};
using StudentModelPtr = std::shared_ptr<StudentModel>;
Q_DECLARE_METATYPE(StudentModelPtr)
