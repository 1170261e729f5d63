// Draws the two pictures of the about box and saves them as JPEG files, and the program's icon:
//   make_pictures OUTDIR   ->  OUTDIR/analyser.jpg, OUTDIR/station.jpg, OUTDIR/zorg-lite.png
// Run it once after changing the drawing; the pictures are kept in src/ui/resources.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage Analyser()
{
    QImage image(160, 160, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 160);
    sky.setColorAt(0, QColor(0xE8, 0xF1, 0xFA));
    sky.setColorAt(1, QColor(0xB7, 0xCC, 0xE4));
    p.fillRect(image.rect(), sky);
    // The analyser's case, its display and keys.
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 3));
    p.setBrush(QColor(0xF2, 0xB1, 0x34));
    p.drawRoundedRect(QRectF(22, 30, 116, 96), 12, 12);
    p.setBrush(QColor(0x1D, 0x3B, 0x2A));
    p.drawRoundedRect(QRectF(36, 44, 88, 36), 4, 4);
    p.setPen(QColor(0x6E, 0xFF, 0x8C));
    QFont f(QStringLiteral("DejaVu Sans Mono"), 14, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(36, 44, 88, 36), Qt::AlignCenter, QStringLiteral("CO 0.42"));
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 2));
    p.setBrush(QColor(0x55, 0x5B, 0x66));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(44 + i * 24, 102), 8, 8);
    // The sampling hose.
    QPainterPath hose(QPointF(138, 78));
    hose.cubicTo(160, 90, 150, 140, 110, 146);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(hose);
    return image;
}

QImage Station()
{
    QImage image(420, 110, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 420, 0);
    band.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    band.setColorAt(1, QColor(0x5F, 0xA8, 0xD3));
    p.fillRect(image.rect(), band);
    // A car with its exhaust cloud.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xF5, 0xF5));
    p.drawRoundedRect(QRectF(40, 50, 150, 34), 10, 10);
    p.drawRoundedRect(QRectF(75, 30, 80, 30), 12, 12);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawEllipse(QPointF(75, 86), 13, 13);
    p.drawEllipse(QPointF(158, 86), 13, 13);
    p.setBrush(QColor(255, 255, 255, 120));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(26 - i * 6, 76 - i * 9), 7 + i * 3, 6 + i * 2);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"), 22, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(200, 18, 210, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ЗОРГАЛ - К7"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(200, 58, 210, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("контроль выхлопных газов"));
    return image;
}

// The program's icon: the analyser's case with its display, on a transparent ground.
QImage Icon()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 8));
    p.setBrush(QColor(0xF2, 0xB1, 0x34));
    p.drawRoundedRect(QRectF(16, 36, 224, 184), 24, 24);
    p.setBrush(QColor(0x1D, 0x3B, 0x2A));
    p.drawRoundedRect(QRectF(40, 60, 176, 84), 8, 8);
    p.setPen(QColor(0x6E, 0xFF, 0x8C));
    QFont f(QStringLiteral("DejaVu Sans Mono"), 40, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(40, 60, 176, 84), Qt::AlignCenter, QStringLiteral("CO"));
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 6));
    p.setBrush(QColor(0x4A, 0x6F, 0xA5));
    for (int k = 0; k < 3; ++k)
        p.drawEllipse(QRectF(52 + k * 58, 164, 36, 36));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: make_pictures OUTDIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const bool ok = Analyser().save(out.filePath(QStringLiteral("analyser.jpg")), "JPG", 90) &&
                    Station().save(out.filePath(QStringLiteral("station.jpg")), "JPG", 90) &&
                    Icon().save(out.filePath(QStringLiteral("zorg-lite.png")), "PNG");
    return ok ? 0 : 1;
}
