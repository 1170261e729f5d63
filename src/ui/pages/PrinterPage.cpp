/*
 * Builds the "Принтер" page: a clock grid, a header editor with an address box, and two button
 * groups. `Start` replaces the default header with the station's lines, if there are any, and sets
 * the link's printer address from the settings. Each printer button hands a job to
 * `station_.Link()` and emits `JobStarted` without waiting for the result. Later, `ShowClock` and
 * `ShowHeader` redraw from the link's `ExchangeState`. The event filter refits the header after
 * every key or mouse release in the editor, so the text stays within what the printer can hold
 * while the user types.
 */
#include "ui/pages/PrinterPage.h"

#include "measure/Grids.h"
#include "reports/PrinterHeader.h"
#include "settings/StateFiles.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/GridWidgets.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

PrinterPage::PrinterPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetPrinter"), station, seams)
{
    auto* page = new QVBoxLayout(this);
    auto* group = Named(new QGroupBox(QStringLiteral("Встроенный принтер"), this),
                        QStringLiteral("GroupBox1p"));
    page->addWidget(group);
    auto* layout = new QHBoxLayout(group);
    auto* left = new QVBoxLayout;
    // The grid's headings come from `GridHeadings::PrinterClock`. `ShowClock` later overwrites the
    // cells with the computer's time and the printer's date and time.
    StringGrid2p = MakeGrid(QStringLiteral("StringGrid2p"), GridHeadings::ClockCols,
                            GridHeadings::ClockRows, QStringLiteral("Дата и время."), group);
    StringGrid2p->setToolTip(QStringLiteral("Дата и время."));
    WriteCells(StringGrid2p, GridHeadings::PrinterClock());
    StringGrid2p->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    StringGrid2p->resizeRowsToContents();
    // Three rows, no empty space under them.
    StringGrid2p->setFixedHeight(StringGrid2p->verticalHeader()->length() +
                                 2 * StringGrid2p->frameWidth());
    left->addWidget(StringGrid2p);
    Memo1p = Named(new QPlainTextEdit(group), QStringLiteral("Memo1p"));
    Memo1p->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1p->setProperty(ShowsProperty, QStringLiteral("Заголовок принтера"));
    // These default lines stay only until `Start` finds header lines kept by the station.
    Memo1p->setPlainText(DefaultHeaderLines().join(QLatin1Char('\n')));
    // The printer's lines are 21 characters: a fixed-pitch face shows where they end.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch face is two points larger than the page's own font.
    fixed.setPointSize(font().pointSize() + 2);
    Memo1p->setFont(fixed);
    // Both the editor and its viewport are filtered: key events reach the editor, while mouse
    // clicks on a scroll area reach its viewport. Without both, `FitHeader` would miss either
    // typing or clicking.
    Memo1p->installEventFilter(this);
    Memo1p->viewport()->installEventFilter(this);
    left->addWidget(Memo1p, 1);
    // The doubled backslash in the source shows as a single backslash in the caption.
    CheckBox9p = Named(new QCheckBox(QStringLiteral("Адрес принтера новый\\старый"), group),
                       QStringLiteral("CheckBox9p"));
    left->addWidget(CheckBox9p);

    auto* buttons = new QVBoxLayout;
    BitBtn11p = MakeButton(QStringLiteral("BitBtn11p"), QStringLiteral("Открыть"), group);
    BitBtn11p->setToolTip(QStringLiteral("Заголовок из файла"));
    BitBtn12p = MakeButton(QStringLiteral("BitBtn12p"), QStringLiteral("Сохранить"), group);
    BitBtn12p->setToolTip(QStringLiteral("Заголовок в файле"));
    BitBtn13p = MakeButton(QStringLiteral("BitBtn13p"), QStringLiteral("Стереть"), group);
    BitBtn13p->setToolTip(QStringLiteral("Заголовок с экрана"));
    BitBtn14p = MakeButton(QStringLiteral("BitBtn14p"), QStringLiteral("Время"), group);
    BitBtn14p->setToolTip(QStringLiteral("Установить в принтере дату и время компьютера"));
    BitBtn15p = MakeButton(QStringLiteral("BitBtn15p"), QStringLiteral("Прочитать"), group);
    BitBtn15p->setToolTip(QStringLiteral("Заголовок из принтера"));
    BitBtn16p = MakeButton(QStringLiteral("BitBtn16p"), QStringLiteral("Записать"), group);
    BitBtn16p->setToolTip(QStringLiteral("Заголовок в принтер"));
    // The file-side buttons (open, save, clear) come first, then a gap, then the printer-side
    // buttons (clock, read, write).
    for (QPushButton* b : {BitBtn11p, BitBtn12p, BitBtn13p})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    for (QPushButton* b : {BitBtn14p, BitBtn15p, BitBtn16p})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(BitBtn11p, &QPushButton::clicked, this, [this] { BitBtn11pClick(); });
    connect(BitBtn12p, &QPushButton::clicked, this, [this] { BitBtn12pClick(); });
    connect(BitBtn13p, &QPushButton::clicked, this, [this] { BitBtn13pClick(); });
    connect(BitBtn14p, &QPushButton::clicked, this, [this] { BitBtn14pClick(); });
    connect(BitBtn15p, &QPushButton::clicked, this, [this] { BitBtn15pClick(); });
    connect(BitBtn16p, &QPushButton::clicked, this, [this] { BitBtn16pClick(); });
    // `clicked` fires only on a user click, not on `setChecked`. So `Start` must set the address
    // itself.
    connect(CheckBox9p, &QCheckBox::clicked, this, [this](bool on) { CheckBox9pClick(on); });
}

void PrinterPage::Start()
{
    // An empty list keeps the default header. The kept lines are fitted at once, so the editor
    // never shows more than the printer holds.
    if (!station_.PrinterHeaderLines().isEmpty()) {
        Memo1p->setPlainText(station_.PrinterHeaderLines().join(QLatin1Char('\n')));
        FitHeader();
    }
    // Any nonzero setting means the old address.
    CheckBox9p->setChecked(station_.Settings().PrinterAddressOld != 0);
    station_.Link().SetPrinterAddress(PrinterAddressFor(CheckBox9p->isChecked()));
}

QStringList PrinterPage::Lines() const
{
    // An empty editor gives one empty line, not an empty list.
    return Memo1p->toPlainText().split(QLatin1Char('\n'));
}

void PrinterPage::FitHeader()
{
    const QStringList lines = Lines();
    const QStringList fitted = ::FitHeader(lines);
    // Returning early on unchanged text matters because the filter calls this on every release.
    // Otherwise `setPlainText` would reset the cursor and undo history on each keystroke.
    if (fitted == lines) return;
    // The cursor stays where it was as far as the shorter text allows.
    const int position = Memo1p->textCursor().position();
    Memo1p->setPlainText(fitted.join(QLatin1Char('\n')));
    QTextCursor cursor = Memo1p->textCursor();
    // For example, a cursor at 30 in text fitted down to 25 characters ends at 25.
    cursor.setPosition(std::min(position, int(Memo1p->toPlainText().size())));
    Memo1p->setTextCursor(cursor);
}

void PrinterPage::ShowClock(const QDateTime& now)
{
    const ExchangeState& s = station_.Link().State();
    // The link's last received printer date and time texts are shown beside the computer's `now`.
    WriteCells(StringGrid2p, PrinterClockCells(now, s.PrinterDateText, s.PrinterTimeText));
}

void PrinterPage::ShowHeader()
{
    Memo1p->setPlainText(
        PrinterHeaderMemoLines(station_.Link().State().PrinterHeader).join(QLatin1Char('\n')));
}

void PrinterPage::ResetSelection()
{
    ResetGridSelection(StringGrid2p);
}

void PrinterPage::BitBtn11pClick()
{
    const QString proposed =
        QDir(station_.Folders().ProgramDir).filePath(QString::fromLatin1(PrinterHeaderFileName));
    const QString chosen = seams_.OpenFileName(this, proposed, HeaderFileFilter.toString());
    // A cancelled dialog leaves the editor untouched.
    if (chosen.isEmpty()) return;
    // The editor is cleared before loading. A file that is not found leaves it empty, and
    // `load.Message`, when not empty, says why.
    Memo1p->clear();
    const HeaderFileLoad load = LoadHeaderFile(HeaderFilePath(chosen));
    if (load.Found) Memo1p->setPlainText(load.Lines.join(QLatin1Char('\n')));
    if (!load.Message.isEmpty()) seams_.Inform(this, load.Message);
}

void PrinterPage::BitBtn12pClick()
{
    const QString proposed =
        QDir(station_.Folders().ProgramDir).filePath(QString::fromLatin1(PrinterHeaderFileName));
    const QString chosen =
        seams_.SaveFileName(this, proposed, HeaderFileFilter.toString(), QStringLiteral("set"));
    if (chosen.isEmpty()) return;
    // The editor's lines are saved as they stand. An empty reason means the file was written.
    const QString reason = SaveHeaderFile(HeaderFilePath(chosen), Lines());
    // A header that was not written must not look kept.
    if (!reason.isEmpty()) seams_.Inform(this, QStringLiteral("Заголовок не сохранен: ") + reason);
}

void PrinterPage::BitBtn13pClick()
{
    Memo1p->clear();
}

void PrinterPage::BitBtn14pClick()
{
    // The computer's current time is converted to clock values, then to digits, and sent.
    // `JobStarted` lets the status bar follow the job.
    station_.Link().SetPrinterClock(ClockDigits(ClockValues(seams_.Now())));
    emit JobStarted(PrinterJob::SetClock);
}

void PrinterPage::BitBtn15pClick()
{
    // The editor is cleared so that it fills only when `ShowHeader` receives the printer's header.
    Memo1p->clear();
    station_.Link().ReadPrinterHeader();
    emit JobStarted(PrinterJob::ReadHeader);
}

void PrinterPage::BitBtn16pClick()
{
    // Fitting first makes the lines written to the printer the same as the lines shown.
    FitHeader();
    station_.Link().WritePrinterHeader(PrinterHeaderFromLines(Lines()));
    emit JobStarted(PrinterJob::WriteHeader);
}

void PrinterPage::CheckBox9pClick(bool on)
{
    // The setting is stored as 1 or 0 and read back by `Start`.
    station_.Settings().PrinterAddressOld = on ? 1 : 0;
    station_.Link().SetPrinterAddress(PrinterAddressFor(on));
}

void PrinterPage::ApplyColours(const TProgramSettings& s)
{
    PaintField(Memo1p, s.HeaderFontColour, s.HeaderBackColour);
    PaintField(StringGrid2p, s.DateTimeFontColour, s.DateTimeBackColour);
}

bool PrinterPage::eventFilter(QObject* watched, QEvent* event)
{
    // On a release, the key's or click's change is already in the text.
    const QEvent::Type type = event->type();
    if ((watched == Memo1p || watched == Memo1p->viewport()) &&
        (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease))
        FitHeader();
    // The event is not consumed here; it still reaches the editor.
    return Page::eventFilter(watched, event);
}
