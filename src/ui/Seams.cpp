#include "ui/Seams.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QUrl>

UiSeams::Answer SystemSeams::Ask(QWidget* parent, const QString& text)
{
    switch (QMessageBox::warning(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

void SystemSeams::Inform(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void SystemSeams::Warn(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text,
                         QMessageBox::Ok | QMessageBox::Cancel);
}

bool SystemSeams::Exec(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

QString SystemSeams::OpenFileName(QWidget* parent, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), dir, filter);
}

QString SystemSeams::SaveFileName(QWidget* parent, const QString& dir, const QString& filter,
                                  const QString& defaultSuffix)
{
    QFileDialog dialog(parent, QString(), dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // Choosing another type of file makes its extension the one a bare name gets.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        static const QRegularExpression pattern(QStringLiteral(R"(\(\*\.(\w+)\))"));
        const QRegularExpressionMatch m = pattern.match(f);
        if (m.hasMatch()) dialog.setDefaultSuffix(m.captured(1));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

bool SystemSeams::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SystemSeams::DefaultPrinter(QPrinter&)
{
    // A QPrinter starts on the system's default printer (CUPS's default on Linux).
}

bool SystemSeams::OpenDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QDateTime SystemSeams::Now()
{
    return QDateTime::currentDateTime();
}

int SystemSeams::Draw()
{
    return draw_();
}

QColor SystemSeams::ChooseColour(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent);
}
