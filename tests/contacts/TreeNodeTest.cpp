/*
 * Checks that a default-constructed TreeNode has unset scalar fields but an engaged, empty child
 * list.
 */
#include "contacts/model/TreeNode.h"

#include <gtest/gtest.h>

namespace {

TEST(TreeNodeTest, StartsEmptyWithAnEmptyChildList)
{
    TreeNode node;
    EXPECT_FALSE(node.id || node.levelNo || node.name || node.parentId);
    ASSERT_TRUE(node.childNodes.has_value());
    EXPECT_TRUE(node.childNodes->empty());
}

} // namespace
