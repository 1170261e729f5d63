#include "recording/GraphFile.h"

#include "common/SafeFile.h"
#include "common/SystemFormats.h"
#include "common/Text1251.h"
#include "reports/ReportFiles.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The channels in the order of a point record, with the factor between the per-mille value times
// the full scale and the stored number (hundredths and thousandths: 10; ppm and rpm: 1000).
struct Slot {
    Channel Ch;
    int Factor;
};
constexpr Slot Slots[ChannelCount] = {{ChCO, 10},     {ChCH, 1000}, {ChCO2, 10},   {ChO2, 10},
                                      {ChLambda, 10}, {ChN, 1000},  {ChNOx, 1000}, {ChOil, 10}};

using Record = std::array<unsigned char, DanRecordBytes>;

void PutInt16(Record& r, int at, int value)
{
    const auto u = uint16_t(int16_t(value));
    r[size_t(at)] = uint8_t(u & 0xFF);
    r[size_t(at) + 1] = uint8_t(u >> 8);
}

int GetInt16(const unsigned char* r, int at)
{
    return int16_t(uint16_t(r[at] | (r[at + 1] << 8)));
}

int StoredValue(double y, int32_t scale, int factor)
{
    if (std::isnan(y)) return 0;
    // Rounded half to even (the default rounding mode); held within 16 bits rather than wrapped.
    const double value = std::rint(y * scale / factor);
    return int(std::clamp(value, -32768.0, 32767.0));
}

void PutText(Record& r, const QString& text)
{
    QString padded = text.left(DanTextLength);
    padded = padded.leftJustified(DanTextLength, u' ');
    for (qsizetype i = 0; i < DanTextLength; ++i) {
        const QByteArray one = Text1251::Encode(QStringView(&padded[i], 1));
        const char byte = one.size() == 1 ? one[0] : '?';
        r[size_t(i < 12 ? i : i + 6)] = static_cast<unsigned char>(byte);
    }
}

QString GetText(const unsigned char* r)
{
    QByteArray bytes(DanTextLength, ' ');
    for (qsizetype i = 0; i < DanTextLength; ++i)
        bytes[i] = char(r[i < 12 ? i : i + 6]);
    QString text = Text1251::Decode(bytes);
    // The texts end up in the chart's title on one line each: no control characters there.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = u' ';
    return text.trimmed();
}

GraphFileResult WriteWhole(const QString& path, const QByteArray& bytes)
{
    const QString reason = WriteFileSafelyReason(path, bytes);
    return {reason.isEmpty(), false, reason};
}

QString Field(double y, int32_t scale, Channel ch)
{
    if (std::isnan(y)) return {};
    const double value = y * scale / 1000.0;
    switch (ch) {
    case ChCH:
    case ChN:
    case ChNOx:
        return QString::number(std::rint(value) + 0.0, 'f', 0);
    case ChLambda:
        return SystemFormats::Fixed(y * scale / 10000.0, 3);
    default:
        return SystemFormats::Fixed(value, 2);
    }
}

} // namespace

std::optional<QByteArray> DanBytes(const GraphModel& graph, const FullScales& scales,
                                   const DanTexts& texts, qsizetype first)
{
    first = std::clamp<qsizetype>(first, 0, graph.GraphPointCount());
    const qsizetype n = graph.GraphPointCount() - first;
    if (n > DanMaxPoints) return std::nullopt;

    QByteArray bytes;
    bytes.reserve(DanRecordBytes * (n + 3));
    // One buffer for all records: what a record does not set stays from the one before.
    Record r{};
    const auto put = [&] { bytes.append(reinterpret_cast<const char*>(r.data()), r.size()); };

    const QDate date = graph.Date();
    PutInt16(r, 0, int(n - 1));
    PutInt16(r, 10, date.isValid() ? date.year() : 0);
    r[18] = uint8_t(date.isValid() ? date.month() : 0);
    r[19] = uint8_t(date.isValid() ? date.day() : 0);
    put();

    for (qsizetype i = first; i < graph.GraphPointCount(); ++i) {
        const GraphPoint& p = graph.Point(i);
        for (int s = 0; s < ChannelCount; ++s)
            PutInt16(r, 2 * s,
                     StoredValue(p.Y[Slots[s].Ch], ScaleOf(scales, Slots[s].Ch), Slots[s].Factor));
        if (p.Time.isValid()) {
            r[18] = uint8_t(p.Time.hour());
            r[19] = uint8_t(p.Time.minute());
            r[20] = uint8_t(p.Time.second());
        }
        put();
    }
    PutText(r, texts.VehicleNumber);
    put();
    PutText(r, texts.Owner);
    put();
    return bytes;
}

GraphFileResult SaveDanFile(const QString& path, const GraphModel& graph, const FullScales& scales,
                            const DanTexts& texts, DanOverflow overflow)
{
    const qsizetype count = graph.GraphPointCount();
    qsizetype first = 0;
    if (count > DanMaxPoints) {
        if (overflow == DanOverflow::Refuse)
            return {false, true,
                    QStringLiteral("График из %1 точек не помещается в файл .dan: в нем может быть "
                                   "не больше %2 точек.")
                        .arg(count)
                        .arg(DanMaxPoints)};
        first = count - DanMaxPoints;
    }
    const std::optional<QByteArray> bytes = DanBytes(graph, scales, texts, first);
    if (!bytes) return {false, true, {}}; // cannot happen: `first` leaves at most the maximum
    return WriteWhole(path, *bytes);
}

DanLoad ReadDan(QByteArrayView bytes, const FullScales& scales)
{
    DanLoad load;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype records = bytes.size() / DanRecordBytes;
    if (records < 1) {
        load.Refused = true;
        load.Error = bytes.isEmpty()
                         ? QStringLiteral("Файл графика пуст.")
                         : QStringLiteral("Файл графика короче своего заголовка: %1 байт.")
                               .arg(bytes.size());
        return load;
    }
    const int countField = GetInt16(data, 0);
    if (countField < -1) {
        load.Refused = true;
        load.Error = QStringLiteral("Файл графика поврежден: в заголовке число точек %1.")
                         .arg(countField + 1);
        return load;
    }
    load.Date = QDate(data[10] | (data[11] << 8), data[18], data[19]);

    const qsizetype announced = countField + 1;
    const qsizetype present = std::min(announced, records - 1);
    load.Points.reserve(size_t(present));
    for (qsizetype p = 0; p < present; ++p) {
        const unsigned char* r = data + DanRecordBytes * (p + 1);
        GraphPoint point;
        point.Time = QTime(r[18], r[19], r[20]);
        if (!point.Time.isValid()) {
            load.Error = QStringLiteral("Файл графика поврежден: у точки %1 время %2:%3:%4.")
                             .arg(p + 1)
                             .arg(r[18])
                             .arg(r[19])
                             .arg(r[20]);
            return load;
        }
        point.Y.fill(std::numeric_limits<double>::quiet_NaN());
        for (int s = 0; s < ChannelCount; ++s) {
            const int32_t scale = ScaleOf(scales, Slots[s].Ch);
            if (scale <= 0) break;
            point.Y[Slots[s].Ch] = GetInt16(r, 2 * s) * Slots[s].Factor / scale;
        }
        load.Points.push_back(point);
    }
    if (records < announced + 3) {
        load.Error =
            QStringLiteral("Файл графика обрывается: прочитано точек %1 из %2%3.")
                .arg(load.Points.size())
                .arg(announced)
                .arg(present == announced ? QStringLiteral(", нет номера и владельца") : QString());
        return load;
    }
    const unsigned char* text = data + DanRecordBytes * (announced + 1);
    load.Texts = DanTexts{GetText(text), GetText(text + DanRecordBytes)};
    return load;
}

DanLoad LoadDanFile(const QString& path, const FullScales& scales)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DanLoad load;
        load.Refused = true;
        load.Error = file.errorString();
        return load;
    }
    // No header can announce more than this; anything after it is never read.
    const QByteArray bytes = file.read(DanMaxBytes);
    if (file.error() != QFileDevice::NoError) {
        DanLoad load;
        load.Refused = true;
        load.Error = file.errorString();
        return load;
    }
    return ReadDan(bytes, scales);
}

void LoadIntoGraph(GraphModel& graph, const DanLoad& load, int32_t pointsOnScreen)
{
    if (load.Refused) return;
    graph.ClearGraph(load.Date, pointsOnScreen);
    for (const GraphPoint& point : load.Points)
        graph.AppendPoint(point);
}

QStringList GraphTextLines(const GraphModel& graph, const FullScales& scales,
                           const QStringList& title, const QStringList& foot)
{
    QStringList lines;
    lines.reserve(graph.GraphPointCount() + title.size() + foot.size() + 4);
    lines << QStringLiteral("CO\tCH\tCO2\tO2\tlamb\tn\tNOx\tTmas\tTime");
    for (qsizetype i = 0; i < graph.GraphPointCount(); ++i) {
        const GraphPoint& p = graph.Point(i);
        QString line;
        for (const Slot& slot : Slots)
            line += Field(p.Y[slot.Ch], ScaleOf(scales, slot.Ch), slot.Ch) + u'\t';
        lines << line + graph.Label(i);
    }
    lines << QString();
    lines << title << QString();
    lines << foot << QString();
    return lines;
}

GraphFileResult SaveGraphText(const QString& path, const QStringList& lines)
{
    return WriteWhole(path, Text1251::EncodeLines(lines));
}

QString ProposedGraphFileName(const DanTexts& texts, const QDateTime& now)
{
    ExhaustReport report;
    report.VehicleNumber = texts.VehicleNumber;
    report.Owner = texts.Owner;
    QString name = ProposedReportFileName(report, now);
    name.chop(4); // ".txt": the save dialog adds the extension of the chosen form
    return name;
}

QStringList GraphTitle(const ExhaustReport& report, QDate graphDate)
{
    return {report.OrgLine1 + u' ' + report.OrgLine2,
            QStringLiteral("№ авт.: ") + report.VehicleNumber.trimmed() +
                QStringLiteral("  Влад.: ") + report.Owner.trimmed() + QStringLiteral("  Марка: ") +
                report.Make.trimmed() + QStringLiteral("  Дата: ") +
                SystemFormats::ShortDate(graphDate) + QStringLiteral("  ") + report.Additional};
}
