/*
 * Shows the station's journal of protocols in a table backed by a JournalModel. The table is
 * narrowed by a filter built from vehicle and owner prefixes and two optional dates. Filter edits,
 * and records arriving while the window is visible, start a single-shot timer whose timeout runs
 * Refresh. Showing the window refreshes at once. The buttons open or reprint the current row's
 * protocol through ChosenProtocol, export the fetched rows to CSV, import folders, or emit
 * OptionsRequested. Label1J shows the row count and whether the shared server journal or this
 * workplace's own journal is shown.
 */
#include "ui/dialogs/JournalWindow.h"

#include "common/SafeFile.h"
#include "common/SystemFormats.h"
#include "journal/JournalCsv.h"
#include "journal/JournalImport.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/JournalModel.h"
#include "ui/ReportPrinting.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString CsvFilter = QStringLiteral("Таблицы CSV (*.csv)");
const QString PrintFailedText = QStringLiteral("Печать не удалась: принтер недоступен.");

// The width of a column in characters of the table's font.
constexpr int ColumnChars[JournalColumn::Count] = {0, 0, 11, 10, 18, 17, 10, 10, 20, 10, 24};

} // namespace

JournalWindow::JournalWindow(Station& station, UiSeams& seams, QWidget* parent)
    : QDialog(parent), station_(station), seams_(seams)
{
    setObjectName(QStringLiteral("JournalWindow"));
    setWindowTitle(QStringLiteral("Журнал"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    // The filter: what the user types narrows the table.
    auto* filter = new QGridLayout;
    Edit1J = Named(new QLineEdit(this), QStringLiteral("Edit1J"));
    Edit2J = Named(new QLineEdit(this), QStringLiteral("Edit2J"));
    Edit1J->setToolTip(QStringLiteral("Начало номера: пробелы и регистр не важны"));
    Edit2J->setToolTip(QStringLiteral("Начало имени владельца"));
    // textEdited fires only for user typing, so filling these fields in code does not start the
    // timer.
    for (QLineEdit* edit : {Edit1J, Edit2J}) {
        edit->setClearButtonEnabled(true);
        connect(edit, &QLineEdit::textEdited, this, &JournalWindow::FilterEdited);
    }
    auto* vehicleLabel = new QLabel(QStringLiteral("№ автомобиля:"), this);
    auto* ownerLabel = new QLabel(QStringLiteral("Владелец:"), this);
    vehicleLabel->setBuddy(Edit1J);
    ownerLabel->setBuddy(Edit2J);

    // The dates start at today minus 30 days and today.
    const QDate today = seams_.Now().date();
    const auto day = [this](const QString& name, const QString& shows, const QDate& date) {
        auto* edit = Named(new QDateEdit(date, this), name);
        edit->setDisplayFormat(SystemFormats::Locale().dateFormat(QLocale::ShortFormat));
        edit->setCalendarPopup(true);
        // Disabled until its check box is ticked. Filter ignores the date of an unticked box.
        edit->setEnabled(false);
        edit->setAccessibleName(shows);
        connect(edit, &QDateEdit::dateChanged, this, &JournalWindow::FilterEdited);
        return edit;
    };
    CheckBox1J = Named(new QCheckBox(QStringLiteral("с"), this), QStringLiteral("CheckBox1J"));
    CheckBox2J = Named(new QCheckBox(QStringLiteral("по"), this), QStringLiteral("CheckBox2J"));
    DateTimePicker1J =
        day(QStringLiteral("DateTimePicker1J"), QStringLiteral("Протоколы с"), today.addDays(-30));
    DateTimePicker2J =
        day(QStringLiteral("DateTimePicker2J"), QStringLiteral("Протоколы по"), today);
    CheckBox1J->setToolTip(QStringLiteral("Не отмечено: с первого протокола"));
    CheckBox2J->setToolTip(QStringLiteral("Не отмечено: по последний протокол"));
    connect(CheckBox1J, &QCheckBox::toggled, DateTimePicker1J, &QWidget::setEnabled);
    connect(CheckBox2J, &QCheckBox::toggled, DateTimePicker2J, &QWidget::setEnabled);
    for (QCheckBox* box : {CheckBox1J, CheckBox2J})
        connect(box, &QCheckBox::toggled, this, &JournalWindow::FilterEdited);

    filter->addWidget(vehicleLabel, 0, 0);
    filter->addWidget(Edit1J, 0, 1);
    filter->addWidget(ownerLabel, 0, 2);
    filter->addWidget(Edit2J, 0, 3);
    filter->addWidget(CheckBox1J, 0, 4);
    filter->addWidget(DateTimePicker1J, 0, 5);
    filter->addWidget(CheckBox2J, 0, 6);
    filter->addWidget(DateTimePicker2J, 0, 7);
    // Spare width is split 2:3 between the vehicle and owner edits.
    filter->setColumnStretch(1, 2);
    filter->setColumnStretch(3, 3);
    layout->addLayout(filter);

    // The protocols.
    model_ = new JournalModel(station_.Register(), this);
    StringGridJ = Named(new QTableView(this), QStringLiteral("StringGridJ"));
    StringGridJ->setModel(model_);
    StringGridJ->setProperty(ShowsProperty, QStringLiteral("Протоколы журнала"));
    StringGridJ->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridJ->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridJ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridJ->setAlternatingRowColors(true);
    StringGridJ->setWordWrap(false);
    StringGridJ->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels.
    StringGridJ->verticalHeader()->setDefaultSectionSize(StringGridJ->fontMetrics().height() + 6);
    StringGridJ->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as its heading, a date and a time, or its usual text.
    const QFontMetrics cells = StringGridJ->fontMetrics();
    const QFontMetrics headings = StringGridJ->horizontalHeader()->fontMetrics();
    // The width of one digit is the unit for every column width below.
    const int digit = cells.horizontalAdvance(QLatin1Char('0'));
    // The Date and Time columns are measured on this sample in the system formats, not by a
    // character count.
    const QDateTime widest(QDate(2000, 12, 28), QTime(23, 58, 58));
    for (int column = 0; column < JournalColumn::Count; ++column) {
        int width = ColumnChars[column] * digit;
        if (column == JournalColumn::Date)
            width = cells.horizontalAdvance(SystemFormats::ShortDate(widest.date()));
        if (column == JournalColumn::Time)
            width = cells.horizontalAdvance(SystemFormats::LongTime(widest.time()));
        // For example, column 4 has 18 chars; with a 7-pixel digit that is 126. If the heading
        // measures 100, max(126, 100 + 14) = 126, and the section gets 126 + 14 = 140 pixels.
        // Columns 0 and 1 have 0 chars, so only their headings set their width.
        width = std::max(width, headings.horizontalAdvance(JournalColumnTitle(column)) + 2 * digit);
        StringGridJ->horizontalHeader()->resizeSection(column, width + 2 * digit);
    }
    // activated fires on double-click or Enter on a row, which opens that protocol.
    connect(StringGridJ, &QTableView::activated, this, [this] { BitBtn1JClick(); });
    // Each change in the model's rows rewrites the status line.
    connect(model_, &JournalModel::RowsChanged, this, &JournalWindow::ShowCount);
    layout->addWidget(StringGridJ, 1);

    // What the rows are, and what can be done with them.
    Label1J = Named(new QLabel(this), QStringLiteral("Label1J"));
    Label1J->setTextFormat(Qt::PlainText);
    // The ignored horizontal policy keeps a long status text from widening the window.
    Label1J->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(Label1J);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    const auto button = [this, bottom](const char* name, const QString& caption,
                                       const QString& hint, void (JournalWindow::*handler)()) {
        QPushButton* b = MakeButton(QString::fromLatin1(name), caption, this);
        b->setToolTip(hint);
        // Not auto-default, so Enter in a filter field presses none of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        bottom->addWidget(b);
        return b;
    };
    BitBtn1J = button("BitBtn1J", QStringLiteral("Открыть"),
                      QStringLiteral("Открыть протокол на странице \" Отчет \""),
                      &JournalWindow::BitBtn1JClick);
    BitBtn2J = button("BitBtn2J", QStringLiteral("Печать"),
                      QStringLiteral("Напечатать протокол еще раз"), &JournalWindow::BitBtn2JClick);
    BitBtn3J = button("BitBtn3J", QStringLiteral("Экспорт"),
                      QStringLiteral("Записать показанные протоколы в таблицу CSV"),
                      &JournalWindow::BitBtn3JClick);
    BitBtn4J = button("BitBtn4J", QStringLiteral("Импорт"),
                      QStringLiteral("Внести в журнал файлы из папок Text, Protokol и DbKoeff"),
                      &JournalWindow::BitBtn4JClick);
    BitBtn5J = button("BitBtn5J", QStringLiteral("Настройки"),
                      QStringLiteral("Где ведется журнал: это рабочее место или сервер станции"),
                      &JournalWindow::BitBtn5JClick);
    BitBtn6J = MakeButton(QStringLiteral("BitBtn6J"), QStringLiteral("Закрыть"), this);
    BitBtn6J->setAutoDefault(false);
    connect(BitBtn6J, &QPushButton::clicked, this, &QDialog::close);
    bottom->addWidget(BitBtn6J);
    layout->addLayout(bottom);

    TimerJ.setObjectName(QStringLiteral("TimerJ"));
    // Single-shot: a burst of edits restarts it, and one refresh follows the pause.
    TimerJ.setSingleShot(true);
    TimerJ.setInterval(TypingPauseMs);
    connect(&TimerJ, &QTimer::timeout, this, &JournalWindow::TimerJTimer);
    // What is recorded while the window is open shows in it.
    const auto follow = [this] {
        // A hidden window ignores new records, and showEvent refreshes it when it appears.
        if (isVisible()) TimerJ.start();
    };
    connect(&station_.Register(), &Journal::Recorded, this, follow);
    connect(&station_.Register(), &Journal::ServerReachableChanged, this, follow);

    // Every column at once where the screen has room for it.
    const QFontMetrics metrics(font());
    // 165 digits wide and 32 lines tall, capped at 90% of the parent's screen. Without a parent
    // the size is not capped.
    QSize size(metrics.horizontalAdvance(QLatin1Char('0')) * 165, metrics.height() * 32);
    if (const QScreen* screen = parent ? parent->screen() : nullptr)
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

void JournalWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Refreshes after the base showEvent, which picks up anything recorded while the window was
    // hidden.
    Refresh();
}

JournalFilter JournalWindow::Filter() const
{
    JournalFilter filter;
    filter.VehiclePrefix = Edit1J->text();
    filter.OwnerPrefix = Edit2J->text();
    // An unticked box leaves From or To unset, and that side of the range stays open.
    if (CheckBox1J->isChecked()) filter.From = DateTimePicker1J->date();
    if (CheckBox2J->isChecked()) filter.To = DateTimePicker2J->date();
    return filter;
}

void JournalWindow::Refresh()
{
    // Stopped so a pending timeout does not run the same refresh a second time.
    TimerJ.stop();
    model_->SetFilter(Filter());
    // The first row becomes current, so the buttons have a target. With no rows nothing is
    // selected here.
    if (model_->rowCount() > 0) SelectRow(0);
}

void JournalWindow::FilterEdited()
{
    // Restarting on each edit holds the refresh back until the typing pauses.
    TimerJ.start();
}

void JournalWindow::TimerJTimer()
{
    Refresh();
}

void JournalWindow::ShowCount(int rows, bool more)
{
    // A read error replaces the count in the status line.
    if (!model_->Error().isEmpty()) {
        Label1J->setText(QStringLiteral("Журнал не прочитан: ") + model_->Error());
        return;
    }
    const Journal& journal = station_.Register();
    QString where;
    // Either the model shows the shared journal, or a server is set but unreachable, or there is
    // no server at all.
    if (model_->Shared())
        where = QStringLiteral("общий журнал станции (сервер %1)").arg(journal.Options().Host);
    else if (journal.UsesServer())
        where = QStringLiteral("журнал этого рабочего места: сервер %1 недоступен")
                    .arg(journal.Options().Host);
    else
        where = QStringLiteral("журнал этого рабочего места");
    // For example, 200 rows with more set read "Протоколов: 200+" followed by the place.
    Label1J->setText(QStringLiteral("Протоколов: %1%2 — %3")
                         .arg(rows)
                         .arg(more ? QStringLiteral("+") : QString(), where));
}

int JournalWindow::CurrentRow() const
{
    const QModelIndex current = StringGridJ->currentIndex();
    // -1 when the table has no current index.
    return current.isValid() ? current.row() : -1;
}

void JournalWindow::SelectRow(int row)
{
    StringGridJ->setCurrentIndex(model_->index(row, 0));
}

int JournalWindow::RowsShown() const
{
    return model_->rowCount();
}

QString JournalWindow::CellText(int row, int column) const
{
    return model_->data(model_->index(row, column)).toString();
}

QString JournalWindow::StatusText() const
{
    return Label1J->text();
}

std::optional<ProtocolEntry> JournalWindow::ChosenProtocol()
{
    // The table row holds a summary. The whole protocol is fetched again by its Id.
    const ProtocolEntry* row = model_->Row(CurrentRow());
    if (!row) {
        seams_.Inform(this, QStringLiteral("Выберите протокол в таблице."));
        return std::nullopt;
    }
    std::optional<ProtocolEntry> whole = station_.Register().Protocol(row->Id);
    if (!whole)
        seams_.Inform(this, QStringLiteral("Протокол %1 не найден в журнале.")
                                .arg(row->VehicleNumber.isEmpty() ? row->Id : row->VehicleNumber));
    return whole;
}

void JournalWindow::BitBtn1JClick()
{
    // Nothing is emitted when no protocol was found, since ChosenProtocol has already said why.
    if (const std::optional<ProtocolEntry> protocol = ChosenProtocol())
        emit OpenRequested(protocol->Lines);
}

void JournalWindow::BitBtn2JClick()
{
    const std::optional<ProtocolEntry> protocol = ChosenProtocol();
    if (!protocol) return;
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled printer choice ends the action without a message.
    if (!seams_.ChoosePrinter(this, printer)) return;
    if (!PrintLines(printer, protocol->Lines)) seams_.Inform(this, PrintFailedText);
}

void JournalWindow::BitBtn3JClick()
{
    // The proposed name sits in the program folder and carries the current date and time to the
    // minute.
    const QString proposed =
        QDir(station_.Folders().ProgramDir)
            .filePath(
                QStringLiteral("Журнал_%1.csv").arg(seams_.Now().toString(u"yyyy-MM-dd_HH-mm")));
    const QString path = seams_.SaveFileName(this, proposed, CsvFilter, QStringLiteral("csv"));
    if (path.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Fetches every matching row first, so the export is not limited to the rows loaded so far.
    model_->FetchAll();
    // An empty reason means the file was written.
    const QString error = WriteFileSafelyReason(path, ProtocolsCsv(model_->Rows()));
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        seams_.Inform(this, QStringLiteral("Таблица не сохранена: ") + error);
        return;
    }
    // After a successful export, the status line shows the exported count and the path until the
    // next row change rewrites it.
    Label1J->setText(QStringLiteral("Протоколов в таблице: %1 — %2")
                         .arg(model_->rowCount())
                         .arg(QDir::toNativeSeparators(path)));
}

void JournalWindow::BitBtn4JClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportResult imported = station_.Register().ImportFolders(station_.Folders());
    QApplication::restoreOverrideCursor();
    // From the menu the window is not shown: the main window says it.
    seams_.Inform(isVisible() ? static_cast<QWidget*>(this) : parentWidget(),
                  ImportSummary(imported));
    // Refreshes only a visible window; a hidden one is refreshed by showEvent.
    if (isVisible()) Refresh();
}

void JournalWindow::BitBtn5JClick()
{
    // Only emits the signal; this window opens no options dialog itself.
    emit OptionsRequested();
}
