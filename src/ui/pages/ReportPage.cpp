#include "ui/pages/ReportPage.h"

#include "common/Text1251.h"
#include "exhaust/NormTable.h"
#include "journal/JournalRecords.h"
#include "reports/ReportFiles.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/ReportPrinting.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
#include "ui/dialogs/ReportDataDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QVBoxLayout>

namespace {
const QString SaveFilter = QStringLiteral("Текстовые файлы (*.txt)");
const QString OpenFilter = QStringLiteral("Текстовые файлы(*.txt)");
} // namespace

ReportPage::ReportPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetReport"), station, seams)
{
    auto* layout = new QVBoxLayout(this);
    Memo10 = Named(new QPlainTextEdit(this), QStringLiteral("Memo10"));
    Memo10->setReadOnly(true);
    Memo10->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo10->setFont(ProtocolFont(10, true));
    Memo10->setProperty(ShowsProperty, QStringLiteral("Протокол проверки"));
    layout->addWidget(Memo10);
}

void ReportPage::Start()
{
    ClearReportCells(station_.Cells(), station_.Report());
    Rebuild();
}

void ReportPage::Rebuild()
{
    const QStringList lines = BuildExhaustReport(station_.Report(), station_.Cells(),
                                                 station_.RepeatShown(), seams_.Now());
    Memo10->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList ReportPage::Lines() const
{
    return Memo10->toPlainText().split(QLatin1Char('\n'));
}

void ReportPage::BitBtn1gClick()
{
    const QString proposed = QDir(station_.Folders().TextDir)
                                 .filePath(ProposedReportFileName(station_.Report(), seams_.Now()));
    const QString path = seams_.SaveFileName(this, proposed, SaveFilter, QStringLiteral("txt"));
    if (path.isEmpty()) return;
    const ReportFileResult saved = SaveReportLines(path, Lines());
    if (!saved) {
        // A protocol that was not written must not look saved.
        seams_.Inform(this, QStringLiteral("Отчет не сохранен: ") + saved.Error);
        return;
    }
    station_.SetReportUnsaved(false);
    RecordProtocol(path);
}

void ReportPage::RecordProtocol(const QString& file)
{
    // The lines as the file holds them (Windows-1251), so the journal opens what was saved.
    const QStringList lines = Text1251::SplitLines(Text1251::EncodeLines(Lines()));
    const TProgramSettings& s = station_.Settings();
    const QString path =
        file.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    station_.Register().Record(ProtocolEntryOf(station_.Report(), station_.Cells(), lines,
                                               NormCategory(s.NormGroup, s.NormRow), path,
                                               ProtocolDateTime(lines).value_or(seams_.Now())));
}

void ReportPage::BitBtn2gClick()
{
    const QString path = seams_.OpenFileName(this, station_.Folders().TextDir, OpenFilter);
    if (!path.isEmpty()) {
        QStringList lines;
        const ReportFileResult loaded = LoadReportLines(path, lines);
        if (loaded)
            Memo10->setPlainText(lines.join(QLatin1Char('\n')));
        else
            seams_.Inform(this, QStringLiteral("Отчет не открыт: ") + loaded.Error);
    }
    // As after a successful open even when nothing was opened: the fields are read back from
    // whatever the page shows.
    ReadBack();
}

void ReportPage::OpenProtocol(const QStringList& lines)
{
    Memo10->setPlainText(lines.join(QLatin1Char('\n')));
    ReadBack();
}

void ReportPage::ReadBack()
{
    station_.SetRepeatShown(true);
    emit RepeatBoxChanged(true);
    ParseExhaustReport(Lines(), station_.Report(), station_.Cells());
    emit ReportRead();
}

void ReportPage::BitBtn3gClick()
{
    station_.SetRepeatShown(false);
    emit RepeatBoxChanged(false);
    ClearReportCells(station_.Cells(), station_.Report());
    Rebuild();
}

void ReportPage::BitBtn4gClick()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!seams_.ChoosePrinter(this, printer)) return;
    if (!PrintLines(printer, Lines())) {
        seams_.Inform(this, QStringLiteral("Печать не удалась: принтер недоступен."));
        return;
    }
    RecordProtocol({});
}

void ReportPage::BitBtn9gClick()
{
    TForm3 dialog(this);
    dialog.Fill(station_.Report());
    const bool accepted = seams_.Exec(dialog);
    // "Изменить" alone marks the organisation lines for saving, as the dialog promises.
    if (dialog.OrganisationUnlocked()) station_.SetOrgChanged(true);
    if (accepted) dialog.Store(station_.Report());
    Rebuild();
}

void ReportPage::ApplyColours(const TProgramSettings& s)
{
    PaintField(Memo10, s.ReportFontColour, s.ReportBackColour);
}

void ReportPage::AllowHandEditing()
{
    Memo10->setReadOnly(false);
}
