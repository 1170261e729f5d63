#include "ui/ReportPrinting.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <cmath>

QFont ProtocolFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Lucida Console"), pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}

bool PrintLines(QPrinter& printer, const QStringList& lines)
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const PrintFont protocol{QStringLiteral("Lucida console"), 12};
    const QFont font(PrinterFont(protocol), &printer);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font, &printer);
    // One and a half times the font's size, as the other printouts space their lines.
    const int step = static_cast<int>(std::lround(1.5 * FontPixelHeight(protocol, printer)));
    // The texts are drawn from their baseline; the line's top is at 20 + i * step.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(200, 20 + i * step + metrics.ascent(), lines[i]);
    return painter.end();
}

QFont PrinterFont(const PrintFont& font)
{
    if (font.Family.compare(QStringLiteral("Lucida console"), Qt::CaseInsensitive) == 0)
        return ProtocolFont(font.PointSize, font.Bold);
    QFont f(font.Family, font.PointSize);
    f.setStyleHint(QFont::Serif);
    f.setBold(font.Bold);
    return f;
}

int FontPixelHeight(const PrintFont& font, const QPaintDevice& device)
{
    return static_cast<int>(std::lround(font.PointSize * device.logicalDpiY() / 72.0));
}

bool PrintLayoutOn(QPrinter& printer, const PrintLayout& layout)
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setPen(Qt::black);
    for (const PrintedText& text : layout) {
        const QFont font(PrinterFont(text.Font), &printer);
        painter.setFont(font);
        painter.drawText(text.X, text.Y + QFontMetrics(font, &printer).ascent(), text.Text);
    }
    return painter.end();
}
