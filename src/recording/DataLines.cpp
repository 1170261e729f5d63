#include "recording/DataLines.h"

#include "link/Exchange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QChar Tab = QLatin1Char('\t');
constexpr int GasRows = 4, Channels = 6, RefColumn = 4;
constexpr int FirstSingleRow = 5, LastSingleRow = 10, ThermostatRow = 11;

QString Two(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString NameStem(const QString& prefix, const QDateTime& now)
{
    QString head = prefix.trimmed();
    const qsizetype slash =
        std::max(head.lastIndexOf(QLatin1Char('/')), head.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) head = head.mid(slash + 1).trimmed();
    if (!head.isEmpty()) head += QLatin1Char('_');
    const QDate d = now.date();
    const QTime t = now.time();
    return head + Two(d.month()) + QLatin1Char('-') + Two(d.day()) + QLatin1Char('_') +
           Two(t.hour()) + QLatin1Char('-') + Two(t.minute()) + QLatin1Char('-') + Two(t.second());
}

// The grid's headings, trimmed, as the header names its columns.
struct Headings {
    std::array<QString, Channels + 1> Columns;
    std::array<QString, ThermostatRow + 1> Rows;
};

const Headings& SignalHeadings()
{
    static const Headings headings = [] {
        Headings h;
        for (const GridCell& cell : GridHeadings::Signal()) {
            if (cell.Row == 0 && cell.Col <= Channels) h.Columns[cell.Col] = cell.Text.trimmed();
            if (cell.Col == 0 && cell.Row <= ThermostatRow) h.Rows[cell.Row] = cell.Text.trimmed();
        }
        return h;
    }();
    return headings;
}

// The REF column's first row is the fuel rows' heading, never a reading; its second row is the
// corrected amplitude, named apart.
bool GasCellSelected(const RecordMarks& marks, int col, int row)
{
    return !(col == RefColumn && row == 1) && marks.Rows[row - 1] && marks.Columns[col - 1];
}

// Empty for a value that has not arrived since the link came up: the table's "0" then is no
// reading, and a file must not keep it as one.
QString SignalText(const ReadingsTable& table, int position)
{
    const PollPair key = PollingLists::At(PollMode::Signals, position);
    if (!table.Received(key.Group, key.Item)) return {};
    return table.At(key.Group, key.Item).trimmed();
}

} // namespace

namespace RecordTexts {
QString NotSaved()
{
    return QStringLiteral("Данные не сохранены !");
}
QString BadEntry()
{
    return QStringLiteral("Ошибочный ввод !");
}
QString PauseComment()
{
    return QStringLiteral("пауза");
}
QString RecordingRunning()
{
    return QStringLiteral("Идет запись данных");
}
QString OverwriteQuestion(const QString& name)
{
    return QStringLiteral("Файл с именем   ") + name +
           QStringLiteral("   уже существует ! Переопределить ?");
}
} // namespace RecordTexts

RecordMarks RecordMarks::All()
{
    RecordMarks marks;
    marks.Rows.fill(true);
    marks.Columns.fill(true);
    marks.Extras.fill(true);
    return marks;
}

QString DataFileName(const QString& prefix, const QDateTime& now)
{
    return NameStem(prefix, now) + QStringLiteral(".txt");
}

QString CoefficientFileName(const QString& prefix, const QDateTime& now)
{
    return NameStem(prefix, now) + QStringLiteral("_koeff.txt");
}

QString HeaderLine(const RecordMarks& marks, const QString& intervalText)
{
    const Headings& h = SignalHeadings();
    QString line;
    const auto field = [&line](const QString& text) { line += text + Tab; };
    for (int col = 1; col <= Channels; ++col)
        for (int row = 1; row <= GasRows; ++row)
            if (GasCellSelected(marks, col, row))
                field(col == RefColumn && row == 2
                          ? QStringLiteral("ОпАмпКорр")
                          : h.Columns[col] + QLatin1Char('_') + h.Rows[row]);
    for (int row = FirstSingleRow; row <= LastSingleRow; ++row)
        if (marks.Rows[row - 1]) field(h.Rows[row]);
    if (marks.Rows[ThermostatRow - 1]) {
        field(QStringLiteral("Тст_мощн."));
        field(QStringLiteral("Тст_темпер."));
    }
    if (marks.Extras[0]) field(QStringLiteral("Время"));
    if (marks.Extras[1]) field(QStringLiteral("Дата"));
    field(QStringLiteral("Коммент."));
    field(QStringLiteral("Интервал=") + intervalText + QStringLiteral("с."));
    return line;
}

QString DataRecordLine(const RecordMarks& marks, const RecordSource& source,
                       const std::optional<QString>& comment)
{
    using Line::Polling::ChannelSignals;
    using Line::Polling::FirstExtraSignal;
    QString line;
    const auto field = [&line](const QString& text) { line += text + Tab; };
    for (int col = 1; col <= Channels; ++col)
        for (int row = 1; row <= GasRows; ++row)
            if (GasCellSelected(marks, col, row))
                field(SignalText(source.Table, ChannelSignals * (col - 1) + row));
    for (int row = FirstSingleRow; row <= LastSingleRow; ++row)
        if (marks.Rows[row - 1])
            field(SignalText(source.Table, FirstExtraSignal + row - FirstSingleRow));
    if (marks.Rows[ThermostatRow - 1]) {
        // Kept as the thermostat sent them, blanks included: older files look the same.
        field(source.CellPower.value_or(QStringLiteral(" мощн.")));
        field(source.CellTemperature.value_or(QStringLiteral("темпер")));
    }
    if (marks.Extras[0]) field(source.TimeText.trimmed());
    if (marks.Extras[1]) field(source.DateText.trimmed());
    if (comment) field(*comment);
    return line;
}

QString CommentValue(const QString& commentField, int spinValue)
{
    const QString text = commentField.trimmed();
    return text.isEmpty() ? QString::number(spinValue) : text;
}

bool CommentDue(bool commentTicked, bool& oneShot)
{
    if (commentTicked) return true;
    if (!oneShot) return false;
    oneShot = false;
    return true;
}

QStringList CoefficientLines(const GridCells& grid, const QString& commentField)
{
    std::array<std::array<QString, GridHeadings::CoefficientCols>, GridHeadings::CoefficientRows>
        texts;
    for (const GridCell& cell : grid)
        if (cell.Col >= 0 && cell.Col < GridHeadings::CoefficientCols && cell.Row >= 0 &&
            cell.Row < GridHeadings::CoefficientRows)
            texts[cell.Row][cell.Col] = cell.Text;
    QStringList lines;
    for (const auto& row : texts) {
        QString line;
        for (const QString& text : row)
            line += text.trimmed().leftJustified(12) + Tab;
        lines << line;
    }
    lines << QString() << QStringLiteral("КОММЕНТАРИЙ:  ") + commentField.trimmed();
    return lines;
}

void ApplyPreset(MarkPreset preset, RecordMarks& marks)
{
    if (preset == MarkPreset::All) {
        marks.Rows.fill(true);
        marks.Columns.fill(true);
        marks.Extras[0] = marks.Extras[1] = true;
        return;
    }
    marks = RecordMarks{};
    if (preset == MarkPreset::Clear) return;
    for (int row : {3, 5, 11})
        marks.Rows[row - 1] = true;
    for (int col : {1, 2, 3, 4})
        marks.Columns[col - 1] = true;
    if (preset == MarkPreset::Ampl2) marks.Rows[0] = marks.Rows[1] = true;
    if (preset == MarkPreset::Ampl3) {
        marks.Rows[1] = true;
        marks.Rows[10] = false;
    }
}

QStringList BuiltInGasList()
{
    return {QString(),
            QStringLiteral("воздух"),
            QStringLiteral("N2"),
            QStringLiteral("N2 мокрый"),
            QStringLiteral("воздух"),
            QStringLiteral("CO2"),
            QStringLiteral("CO"),
            QStringLiteral("воздух"),
            QStringLiteral("ПГС1"),
            QStringLiteral("ПГС2"),
            QStringLiteral("ПГС3"),
            QStringLiteral("воздух"),
            QString()};
}

int NextGasIndex(int current, int count)
{
    if (count <= 0) return -1;
    return current < 0 || current + 1 >= count ? 0 : current + 1;
}

std::optional<IntervalEntry> ParseIntervalEntry(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double seconds = locale.toDouble(text.trimmed(), &ok);
    // A negative or huge interval is as meaningless to the timer as a word.
    constexpr double Longest = std::numeric_limits<int>::max() / 1000.0;
    if (!ok || !(seconds >= 0) || seconds > Longest) return std::nullopt;
    IntervalEntry entry;
    entry.TimerMs = static_cast<int>(std::lround(seconds * 1000));
    entry.Seconds = entry.TimerMs / 1000;
    return entry;
}

int RecordTimerInterval(bool onePoint, int intervalSeconds)
{
    return onePoint ? 1 : intervalSeconds * 1000;
}

bool RecordTimerFires(int intervalMs)
{
    return intervalMs > 0;
}

int SecondsOfDay(const QTime& time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}
