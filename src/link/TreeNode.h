#pragma once
// The structure tree without a widget: each node has a caption, children and an expanded flag.
// Polling reads the expanded flags, the receive cycle writes values into captions, and the
// structure page only shows this tree through an item model.

#include <QString>
#include <memory>
#include <vector>

class TreeNode {
public:
    QString Caption;
    bool Expanded = false;

    explicit TreeNode(QString caption = QString(), TreeNode* parent = nullptr)
        : Caption(std::move(caption)), parent_(parent)
    {
    }

    TreeNode* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    TreeNode* Child(int i) const
    {
        return i >= 0 && i < ChildCount() ? children_[i].get() : nullptr;
    }
    int IndexOf(const TreeNode* child) const;

    TreeNode* AddChild(const QString& caption);      // as last child
    TreeNode* AddChildFirst(const QString& caption); // as first child
    TreeNode* InsertChild(int index, const QString& caption);
    void Clear() { children_.clear(); }

private:
    TreeNode* parent_;
    std::vector<std::unique_ptr<TreeNode>> children_;
};
