/*
 * Carries the four fields of a flat list item; each can be none, which is distinct from an empty
 * text.
 */
#pragma once

#include <QString>
#include <optional>
#include <utility>

// A flat item of a tree list.
struct BasicItem
{
    // The parameters share the members' names: outside the parentheses the member is meant, inside
    // them the parameter.
    BasicItem(std::optional<QString> id, std::optional<QString> levelNo,
        std::optional<QString> name, std::optional<QString> parentId)
        : id(std::move(id))
        , levelNo(std::move(levelNo))
        , name(std::move(name))
        , parentId(std::move(parentId))
    {
    }
    std::optional<QString> id;
    std::optional<QString> levelNo;
    std::optional<QString> name;
    std::optional<QString> parentId;
};
