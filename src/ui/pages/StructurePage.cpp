#include "ui/pages/StructurePage.h"

#include "ui/Accessibility.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

StructurePage::StructurePage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetStructure"), station, seams)
{
    auto* outer = new QVBoxLayout(this);
    Panel6 = Named(new QWidget(this), QStringLiteral("Panel6"));
    auto* layout = new QHBoxLayout(Panel6);
    TreeView1 = Named(new QTreeView(Panel6), QStringLiteral("TreeView1"));
    TreeView1->setProperty(ShowsProperty, QStringLiteral("Структура прибора"));
    TreeView1->setModel(new QStandardItemModel(TreeView1));
    TreeView1->setHeaderHidden(true);
    layout->addWidget(TreeView1, 1);
    auto* side = new QVBoxLayout;
    Label1 = Named(new QLabel(QStringLiteral("Не подключен"), Panel6), QStringLiteral("Label1"));
    side->addWidget(Label1);
    StringGrid1 = Named(new QTableWidget(0, 2, Panel6), QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setProperty(ShowsProperty, QStringLiteral("Параметры метода"));
    side->addWidget(StringGrid1, 1);
    layout->addLayout(side, 1);
    outer->addWidget(Panel6);
}

void StructurePage::Start()
{
    StringGrid1->setColumnWidth(0, 25);
    StringGrid1->setColumnWidth(1, 250);
}

void StructurePage::SetShown(bool on)
{
    Panel6->setVisible(on);
}

void StructurePage::ShowConnection(const QString& text)
{
    Label1->setText(text);
}
