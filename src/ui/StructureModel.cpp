#include "ui/StructureModel.h"

StructureModel::StructureModel(TreeNode& root, QObject* parent)
    : QAbstractItemModel(parent), root_(&root)
{
    root_->SetObserver(this);
}

StructureModel::~StructureModel()
{
    if (root_) root_->SetObserver(nullptr);
}

void StructureModel::TreeDestroyed()
{
    beginResetModel();
    root_ = nullptr;
    endResetModel();
}

TreeNode* StructureModel::Node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : root_;
}

QModelIndex StructureModel::IndexOf(const TreeNode* node) const
{
    if (!node || node == root_) return {};
    return createIndex(node->Row(), 0, const_cast<TreeNode*>(node));
}

QModelIndex StructureModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || !root_) return {};
    TreeNode* child = Node(parent)->Child(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex StructureModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || !root_) return {};
    return IndexOf(Node(child)->Parent());
}

int StructureModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0 || !root_) return 0;
    return Node(parent)->ChildCount();
}

int StructureModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant StructureModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !root_ || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return Node(index)->Caption();
}

void StructureModel::BeforeInsert(const TreeNode& parent, int row)
{
    beginInsertRows(IndexOf(&parent), row, row);
}

void StructureModel::AfterInsert()
{
    endInsertRows();
}

void StructureModel::BeforeRemove(const TreeNode& parent, int row)
{
    beginRemoveRows(IndexOf(&parent), row, row);
}

void StructureModel::AfterRemove()
{
    endRemoveRows();
}

void StructureModel::CaptionChanged(const TreeNode& node)
{
    const QModelIndex i = IndexOf(&node);
    emit dataChanged(i, i, {Qt::DisplayRole});
}
