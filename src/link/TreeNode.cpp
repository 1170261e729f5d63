#include "link/TreeNode.h"

#include <algorithm>

int TreeNode::IndexOf(const TreeNode* child) const
{
    for (int i = 0; i < ChildCount(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

TreeNode* TreeNode::InsertChild(int index, const QString& caption)
{
    index = std::clamp(index, 0, ChildCount());
    auto node = std::make_unique<TreeNode>(caption, this);
    TreeNode* raw = node.get();
    children_.insert(children_.begin() + index, std::move(node));
    return raw;
}

TreeNode* TreeNode::AddChild(const QString& caption)
{
    return InsertChild(ChildCount(), caption);
}

TreeNode* TreeNode::AddChildFirst(const QString& caption)
{
    return InsertChild(0, caption);
}
