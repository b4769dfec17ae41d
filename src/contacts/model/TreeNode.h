/*
 * Describes a tree node that owns its children through shared pointers.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A node of a tree.
struct TreeNode
{
    std::optional<QString> id;
    std::optional<QString> levelNo;
    std::optional<QString> name;
    std::optional<QString> parentId;
    // Starts as an empty list, so none has to be set explicitly.
    std::optional<std::vector<std::shared_ptr<TreeNode>>> childNodes
        = std::vector<std::shared_ptr<TreeNode>> {};
};
