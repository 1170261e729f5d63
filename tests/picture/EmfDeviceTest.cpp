// The .emf writer: the file's structure walked record by record, what lines, text, transforms and
// clips become, that no GDI object is leaked or deleted while in use, and that LibreOffice opens a
// saved chart and shows its lines, colours and title.
#include "picture/EmfDevice.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <qcustomplot.h>
#include <vector>

namespace {

enum : quint32 {
    Header = 1,
    Polyline = 4,
    Eof = 14,
    IntersectClipRect = 30,
    SaveDc = 33,
    RestoreDc = 34,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrush = 39,
    DeleteObject = 40,
    Rectangle = 43,
    StretchDiBits = 81,
    CreateFont = 82,
    TextOut = 84,
    Polyline16 = 87,
    ExtCreatePen = 95,
};

struct EmfRecord {
    quint32 Type = 0;
    QByteArray Data; // the whole record, its type and size included
    quint32 U32(int at) const { return Read<quint32>(at); }
    qint32 I32(int at) const { return Read<qint32>(at); }
    qint16 I16(int at) const { return Read<qint16>(at); }
    quint16 U16(int at) const { return Read<quint16>(at); }

private:
    template <typename T> T Read(int at) const
    {
        if (at < 0 || at + qsizetype(sizeof(T)) > Data.size()) {
            ADD_FAILURE() << "record " << Type << " has no field at " << at;
            return 0;
        }
        return qFromLittleEndian<T>(Data.constData() + at);
    }
};

// Walks the file as a reader would, checking the header's counts and every record's size.
std::vector<EmfRecord> Walk(const QByteArray& bytes)
{
    std::vector<EmfRecord> records;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        EXPECT_EQ(size % 4, 0u) << "record at " << at;
        if (size < 8 || at + size > bytes.size()) {
            ADD_FAILURE() << "record at " << at << " runs past the end";
            return records;
        }
        records.push_back(
            {qFromLittleEndian<quint32>(bytes.constData() + at), bytes.mid(at, size)});
        at += size;
        if (records.back().Type == Eof) break;
    }
    EXPECT_EQ(at, bytes.size()) << "the end record is not the last thing in the file";
    if (records.empty()) return records;
    const EmfRecord& header = records.front();
    EXPECT_EQ(header.Type, Header);
    EXPECT_EQ(header.U32(40), 0x464D4520u) << "signature";
    EXPECT_EQ(header.U32(48), quint32(bytes.size())) << "nBytes";
    EXPECT_EQ(header.U32(52), quint32(records.size())) << "nRecords";
    EXPECT_EQ(records.back().Type, Eof);
    return records;
}

std::vector<EmfRecord> OfType(const std::vector<EmfRecord>& records, quint32 type)
{
    std::vector<EmfRecord> found;
    for (const EmfRecord& r : records)
        if (r.Type == type) found.push_back(r);
    return found;
}

// Plays the object records as a device context would and reports what a reader would trip on:
// a handle outside the header's table, an object used or deleted that does not exist, an object
// deleted while selected (now or in a saved context), and objects left at the end.
void ExpectObjectsSound(const std::vector<EmfRecord>& records)
{
    const quint32 tableSize = records.front().U16(56);
    enum { Pen, Brush, Font };
    std::map<quint32, int> live; // handle → kind
    auto stockKind = [](quint32 h) {
        const quint32 index = h & 0x7FFFFFFF;
        return index <= 5 ? Brush : index <= 8 ? Pen : Font;
    };
    std::vector<std::array<quint32, 3>> contexts{{0x80000007, 0x80000000, 0x8000000D}};
    for (const EmfRecord& r : records) {
        if (r.Type == CreatePen || r.Type == ExtCreatePen || r.Type == CreateBrush ||
            r.Type == CreateFont) {
            const quint32 h = r.U32(8);
            EXPECT_TRUE(h > 0 && h < tableSize) << "handle " << h << " outside " << tableSize;
            EXPECT_FALSE(live.count(h)) << "handle " << h << " created twice";
            live[h] = r.Type == CreateBrush ? Brush : r.Type == CreateFont ? Font : Pen;
        } else if (r.Type == SelectObject) {
            const quint32 h = r.U32(8);
            if (h & 0x80000000)
                contexts.back()[size_t(stockKind(h))] = h;
            else if (live.count(h))
                contexts.back()[size_t(live[h])] = h;
            else
                ADD_FAILURE() << "selects handle " << h << " that does not exist";
        } else if (r.Type == DeleteObject) {
            const quint32 h = r.U32(8);
            EXPECT_TRUE(live.count(h)) << "deletes handle " << h << " that does not exist";
            for (const auto& selected : contexts)
                EXPECT_EQ(std::count(selected.begin(), selected.end(), h), 0)
                    << "deletes handle " << h << " while it is selected";
            live.erase(h);
        } else if (r.Type == SaveDc) {
            contexts.push_back(contexts.back());
        } else if (r.Type == RestoreDc) {
            ASSERT_GT(contexts.size(), 1u) << "restores a context never saved";
            contexts.pop_back();
        }
    }
    EXPECT_TRUE(live.empty()) << live.size() << " objects left undeleted";
    EXPECT_EQ(contexts.size(), 1u) << "saved contexts left open";
}

QString TextOf(const EmfRecord& r)
{
    const quint32 chars = r.U32(44), offset = r.U32(48);
    QString text;
    for (quint32 i = 0; i < chars; ++i)
        text += QChar(r.U16(int(offset + 2 * i)));
    return text;
}

std::vector<qint32> AdvancesOf(const EmfRecord& r)
{
    std::vector<qint32> dx;
    for (quint32 i = 0; i < r.U32(44); ++i)
        dx.push_back(r.I32(int(r.U32(72) + 4 * i)));
    return dx;
}

std::vector<QPoint> PointsOf(const EmfRecord& r)
{
    std::vector<QPoint> points;
    const bool small = r.Type == Polyline16;
    for (quint32 i = 0; i < r.U32(24); ++i)
        points.push_back(small ? QPoint(r.I16(int(28 + 4 * i)), r.I16(int(30 + 4 * i)))
                               : QPoint(r.I32(int(28 + 8 * i)), r.I32(int(32 + 8 * i))));
    return points;
}

TEST(EmfDevice, RecordsLinesRectanglesAndTextInAWellFormedFile)
{
    EmfDevice device(QSize(400, 300));
    const QString text = QStringLiteral("Запись графика");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    QPainter painter(&device);
    painter.setPen(QPen(QColor(0x12, 0x34, 0x56), 1));
    painter.drawLine(10, 10, 50, 10); // three lines, each starting where the last ended
    painter.drawLine(50, 10, 50, 60);
    painter.drawLine(50, 60, 90, 80);
    painter.drawLine(200, 200, 220, 220); // and one apart
    painter.setBrush(Qt::yellow);
    painter.drawRect(QRect(100, 100, 40, 30));
    painter.setFont(font);
    painter.drawText(QPointF(20, 250), text);
    painter.end();

    const QByteArray bytes = device.Bytes();
    const auto records = Walk(bytes);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front().I32(16), 399) << "bounds: the whole picture";
    EXPECT_EQ(records.front().I32(36), 7938) << "frame: 300 px at 96 dpi in .01 mm";
    ExpectObjectsSound(records);

    const auto polylines = OfType(records, Polyline16);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(PointsOf(polylines[0]),
              (std::vector<QPoint>{{10, 10}, {50, 10}, {50, 60}, {90, 80}}));
    EXPECT_EQ(PointsOf(polylines[1]), (std::vector<QPoint>{{200, 200}, {220, 220}}));

    // Colours as the file keeps them: red in the low byte, blue in the third.
    const auto pens = OfType(records, CreatePen);
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens[0].U32(24), 0x563412u);
    const auto brushes = OfType(records, CreateBrush);
    ASSERT_FALSE(brushes.empty());
    EXPECT_EQ(brushes[0].U32(16), 0x00FFFFu) << "yellow";

    const auto rectangles = OfType(records, Rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].I32(8), 100);
    EXPECT_EQ(rectangles[0].I32(20), 130);

    const auto texts = OfType(records, TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), text);
    EXPECT_EQ(texts[0].I32(36), 20) << "reference point on the baseline";
    EXPECT_EQ(texts[0].I32(40), 250);
    EXPECT_EQ(texts[0].U32(52) & 0x4, 0u) << "not clipped";
    const auto dx = AdvancesOf(texts[0]);
    ASSERT_EQ(dx.size(), size_t(text.size()));
    const double width = QFontMetricsF(font, &device).horizontalAdvance(text);
    EXPECT_NEAR(std::accumulate(dx.begin(), dx.end(), 0), width, 1.0);
    const auto fonts = OfType(records, CreateFont);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].I32(12), -16) << "height: the font's pixel size";
}

TEST(EmfDevice, AppliesTransformsClipsAndKeepsObjectsSound)
{
    EmfDevice device(QSize(400, 300));
    QPainter painter(&device);
    // A time label turned to read bottom to top, as the chart's axis draws it.
    painter.translate(100, 200);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), QStringLiteral("12:30:00"));
    painter.resetTransform();
    painter.scale(2, 2);
    painter.drawLine(QLineF(10, 10, 20, 10));
    painter.resetTransform();
    painter.drawLine(0, 0, 40000, 10); // beyond 16-bit coordinates
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFF0000);
    image.setPixel(1, 0, 0xFF00FF00);
    image.setPixel(0, 1, 0xFF0000FF);
    image.setPixel(1, 1, 0x00000000); // transparent: shows white
    painter.drawImage(QRect(300, 10, 20, 10), image);
    painter.save();
    painter.translate(5, 5);
    painter.setClipRect(QRect(10, 10, 50, 50));
    painter.drawLine(0, 0, 100, 100);
    painter.restore();
    // Clips, each with more pens and brushes than stay cached: objects are created, reused and
    // deleted, also those that were in use when a clip began.
    for (int block = 0; block < 4; ++block) {
        painter.save();
        painter.setClipRect(QRect(block * 10, 0, 300, 300));
        for (int i = 0; i < 10; ++i) {
            painter.setPen(QPen(QColor::fromHsv(i * 30, 255, 200), 1 + i % 4));
            painter.setBrush(QColor::fromHsv(i * 30 + block, 100, 255));
            painter.drawLine(i, 0, i, 50);
            painter.drawEllipse(QRect(i, 60, 20, 10));
        }
        painter.restore();
    }
    painter.end();

    const auto records = Walk(device.Bytes());
    ASSERT_GE(records.size(), 2u);
    ExpectObjectsSound(records);
    EXPECT_LE(records.front().U16(56), 16) << "handles are reused";

    const auto fonts = OfType(records, CreateFont);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts[0].I32(20), 900) << "escapement: turned a quarter counter-clockwise";
    EXPECT_EQ(fonts[0].I32(24), 900) << "orientation";
    const auto texts = OfType(records, TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(QPoint(texts[0].I32(36), texts[0].I32(40)), QPoint(100, 200));

    const auto small = OfType(records, Polyline16);
    ASSERT_GE(small.size(), 2u);
    EXPECT_EQ(PointsOf(small[0]), (std::vector<QPoint>{{20, 20}, {40, 20}}));
    const auto large = OfType(records, Polyline);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(PointsOf(large[0]), (std::vector<QPoint>{{0, 0}, {40000, 10}}));

    // The image as a bitmap stretched onto its place, bottom row first.
    const auto bitmaps = OfType(records, StretchDiBits);
    ASSERT_EQ(bitmaps.size(), 1u);
    const EmfRecord& bitmap = bitmaps[0];
    EXPECT_EQ(QRect(bitmap.I32(24), bitmap.I32(28), bitmap.I32(72), bitmap.I32(76)),
              QRect(300, 10, 20, 10));
    EXPECT_EQ(QSize(bitmap.I32(84), bitmap.I32(88)), QSize(2, 2));
    ASSERT_EQ(bitmap.U32(56) + bitmap.U32(60), quint32(bitmap.Data.size()));
    const int bits = int(bitmap.U32(56));
    EXPECT_EQ((std::vector<quint32>{bitmap.U32(bits), bitmap.U32(bits + 4), bitmap.U32(bits + 8),
                                    bitmap.U32(bits + 12)}),
              (std::vector<quint32>{0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}));

    // The clip, moved by the transform in force, in a saved context around the line it clips.
    auto clip = std::find_if(records.begin(), records.end(),
                             [](const EmfRecord& r) { return r.Type == IntersectClipRect; });
    ASSERT_NE(clip, records.end());
    EXPECT_EQ((std::vector<qint32>{clip->I32(8), clip->I32(12), clip->I32(16), clip->I32(20)}),
              (std::vector<qint32>{15, 15, 65, 65}));
    EXPECT_EQ(std::prev(clip)->Type, SaveDc);
    const auto line =
        std::find_if(clip, records.end(), [](const EmfRecord& r) { return r.Type == Polyline16; });
    ASSERT_NE(line, records.end());
    EXPECT_EQ(PointsOf(*line), (std::vector<QPoint>{{5, 5}, {105, 105}}));
    EXPECT_EQ(std::find_if(clip, line, [](const EmfRecord& r) { return r.Type == RestoreDc; }),
              line);
}

// LibreOffice converting a file; a failure names what it printed.
QString Convert(const QString& file, const QString& format, const QTemporaryDir& dir)
{
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                   QStringLiteral("--outdir"), dir.path(), file});
    if (!soffice.waitForFinished(90000)) {
        soffice.kill();
        soffice.waitForFinished();
        return QStringLiteral("soffice did not finish in 90 s");
    }
    const QString out = dir.filePath(QFileInfo(file).completeBaseName() + '.' + format);
    if (soffice.exitCode() != 0 || !QFile::exists(out))
        return QStringLiteral("soffice made no %1: %2").arg(format, soffice.readAll());
    return {};
}

bool HaveLibreOffice()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}
const char* const NoLibreOffice =
    "LibreOffice (soffice) is not installed: run scripts/setup.sh to install it";

bool Near(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= 40 &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= 40 &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= 40;
}

TEST(EmfDevice, LibreOfficeShowsTheChartWithItsColoursAndTitle)
{
    ASSERT_TRUE(HaveLibreOffice()) << NoLibreOffice;
    const std::vector<QRgb> colours{0x800080, 0x00FFFF, 0xFF0000, 0xFFFF00,
                                    0x008000, 0x0000FF, 0xFF00FF, 0x000000};
    const QString title1 = QStringLiteral("Запись графика");
    const QString title2 = QStringLiteral("Автомобиль А123ВС");

    QCustomPlot plot;
    plot.resize(800, 500);
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(0, 0,
                                  new QCPTextElement(&plot, title1 + '\n' + title2,
                                                     QFont(QStringLiteral("DejaVu Sans"), 12)));
    plot.legend->setVisible(true);
    QSharedPointer<QCPAxisTickerTime> ticker(new QCPAxisTickerTime);
    ticker->setTimeFormat(QStringLiteral("%h:%m:%s"));
    plot.xAxis->setTicker(ticker);
    plot.xAxis->setTickLabelRotation(-90);
    for (size_t g = 0; g < colours.size(); ++g) {
        QCPGraph* graph = plot.addGraph();
        graph->setPen(QPen(QColor(colours[g]), 3));
        graph->setName(QStringLiteral("Канал %1").arg(g + 1));
        for (int x = 0; x <= 600; x += 10)
            graph->addData(x, double(g) * 10 + 4 * std::sin(x / 60.0 + double(g)));
    }
    plot.rescaleAxes();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EmfDevice device(QSize(800, 500));
    QCPPainter painter(&device);
    plot.toPainter(&painter, 800, 500);
    painter.end();
    const QString file = dir.filePath(QStringLiteral("chart.emf"));
    QString error;
    ASSERT_TRUE(device.Save(file, &error)) << error.toStdString();
    ExpectObjectsSound(Walk(device.Bytes()));

    const QString pngFailure = Convert(file, QStringLiteral("png"), dir);
    ASSERT_TRUE(pngFailure.isEmpty()) << pngFailure.toStdString();
    const QImage png(dir.filePath(QStringLiteral("chart.png")));
    ASSERT_FALSE(png.isNull());
    const QImage image = png.convertToFormat(QImage::Format_RGB32);
    qsizetype inked = 0;
    std::vector<bool> seen(colours.size(), false);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) ++inked;
            for (size_t c = 0; c < colours.size(); ++c)
                if (!seen[c] && Near(row[x], colours[c])) seen[c] = true;
        }
    }
    EXPECT_GT(inked, qsizetype(image.width()) * image.height() / 50) << "the picture is blank";
    for (size_t c = 0; c < colours.size(); ++c)
        EXPECT_TRUE(seen[c]) << "colour " << std::hex << colours[c] << " is missing";

    const QString pdfFailure = Convert(file, QStringLiteral("pdf"), dir);
    ASSERT_TRUE(pdfFailure.isEmpty()) << pdfFailure.toStdString();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {dir.filePath(QStringLiteral("chart.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString words = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(words.contains(title1)) << words.toStdString();
    EXPECT_TRUE(words.contains(title2)) << words.toStdString();
}

TEST(EmfDevice, EmptyPictureIsAValidFileLibreOfficeOpens)
{
    EmfDevice device(QSize(200, 100));
    const QByteArray bytes = device.Bytes();
    const auto records = Walk(bytes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_GE(records.front().U16(56), 1) << "the handle table has its reserved entry";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("empty.emf"));
    QString error;
    ASSERT_TRUE(device.Save(file, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(device.Save(dir.filePath(QStringLiteral("missing/empty.emf")), &error));
    EXPECT_FALSE(error.isEmpty()) << "a failed save says why";

    ASSERT_TRUE(HaveLibreOffice()) << NoLibreOffice;
    const QString failure = Convert(file, QStringLiteral("png"), dir);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("empty.png"))).isNull());
}

} // namespace
