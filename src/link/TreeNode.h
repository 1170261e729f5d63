#pragma once
// The structure tree without a widget: each node has a caption, children and an expanded flag.
// Polling reads the expanded flags, the receive cycle writes values into captions, and the
// structure page only shows this tree through an item model, which learns of every change
// through the root's observer.

#include <QString>
#include <memory>
#include <vector>

class TreeNode;

// Told of every change below the root it watches, so a view can follow without a copy.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void BeforeInsert(const TreeNode& parent, int row) = 0;
    virtual void AfterInsert() = 0;
    virtual void BeforeRemove(const TreeNode& parent, int row) = 0;
    virtual void AfterRemove() = 0;
    virtual void CaptionChanged(const TreeNode& node) = 0;
    // The root goes, with every node: nothing of the tree may be touched any more.
    virtual void TreeDestroyed() = 0;
};

class TreeNode {
public:
    bool Expanded = false;

    explicit TreeNode(QString caption = QString(), TreeNode* parent = nullptr)
        : caption_(std::move(caption)), parent_(parent)
    {
    }
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    TreeNode* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    TreeNode* Child(int i) const
    {
        return i >= 0 && i < ChildCount() ? children_[i].get() : nullptr;
    }
    int IndexOf(const TreeNode* child) const;
    int Row() const { return parent_ ? parent_->IndexOf(this) : 0; }

    TreeNode* AddChild(const QString& caption);      // as last child
    TreeNode* AddChildFirst(const QString& caption); // as first child
    TreeNode* InsertChild(int index, const QString& caption);
    void RemoveChild(int index); // with everything below it
    void Clear();

    // Set on the root; every node below reports to it.
    void SetObserver(TreeObserver* observer) { observer_ = observer; }

private:
    TreeObserver* Observer() const;

    QString caption_;
    TreeNode* parent_;
    TreeObserver* observer_ = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children_;
};
