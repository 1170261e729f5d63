#pragma once
// The structure tree as a Qt item model: no copy of the tree, only a view of the GUI-free nodes
// (TreeNode). The root's observer tells the model of every node added or removed and of every
// caption changed, so the tree view follows discovery, file loading and live values as they come.

#include "link/TreeNode.h"

#include <QAbstractItemModel>

class StructureModel : public QAbstractItemModel, private TreeObserver {
    Q_OBJECT
public:
    StructureModel(TreeNode& root, QObject* parent = nullptr);
    ~StructureModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The node an index shows (the root for the invalid index, null once the tree is gone), and
    // the index of a node.
    TreeNode* Node(const QModelIndex& index) const;
    QModelIndex IndexOf(const TreeNode* node) const;

private:
    void BeforeInsert(const TreeNode& parent, int row) override;
    void AfterInsert() override;
    void BeforeRemove(const TreeNode& parent, int row) override;
    void AfterRemove() override;
    void CaptionChanged(const TreeNode& node) override;
    void TreeDestroyed() override;

    TreeNode* root_; // null once the tree is gone (the program's end)
};
