#include "link/TreeNode.h"

#include <algorithm>

TreeNode::~TreeNode()
{
    if (observer_) observer_->TreeDestroyed();
}

TreeObserver* TreeNode::Observer() const
{
    const TreeNode* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->observer_;
}

void TreeNode::SetCaption(const QString& caption)
{
    if (caption_ == caption) return;
    caption_ = caption;
    if (TreeObserver* o = Observer()) o->CaptionChanged(*this);
}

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
    TreeObserver* o = Observer();
    if (o) o->BeforeInsert(*this, index);
    children_.insert(children_.begin() + index, std::move(node));
    if (o) o->AfterInsert();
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

void TreeNode::RemoveChild(int index)
{
    if (index < 0 || index >= ChildCount()) return;
    TreeObserver* o = Observer();
    if (o) o->BeforeRemove(*this, index);
    children_.erase(children_.begin() + index);
    if (o) o->AfterRemove();
}

void TreeNode::Clear()
{
    while (ChildCount() > 0)
        RemoveChild(ChildCount() - 1);
}
