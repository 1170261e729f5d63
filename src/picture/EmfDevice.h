#pragma once
// A paint device that records what a QPainter draws as an Enhanced Metafile (.emf), the vector
// picture format that Windows programs and LibreOffice open. The graph page saves its chart with
// it:
//
//     EmfDevice device(QSize(w, h));
//     QCPPainter painter(&device);
//     plot->toPainter(&painter, w, h);
//     painter.end();
//     device.Save(path, &error);
//
// Coordinates are the device's pixels (the picture's logical units), so whatever lays itself out
// on screen at the same resolution lands in the same place. Lines, rectangles, ellipses, paths,
// text (rotated too) and images are kept as vector records; brushes are solid colours (a gradient
// gives one of its colours), half-transparent colours are mixed with white, and a clip that is not
// a rectangle clips to the rectangle around it.

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>

class EmfPaintEngine;

class EmfDevice : public QPaintDevice {
public:
    // `pixels` is the picture's size in device pixels; `dpi` says how large a pixel is on paper.
    explicit EmfDevice(QSize pixels, int dpi = 96);
    ~EmfDevice() override;
    EmfDevice(const EmfDevice&) = delete;
    EmfDevice& operator=(const EmfDevice&) = delete;

    QPaintEngine* paintEngine() const override;

    QSize Size() const { return Size_; }
    int Dpi() const { return Dpi_; }

    // The whole file: header, what was drawn so far (by painters that have ended), end record.
    // A device on which nothing was drawn still gives a valid, empty picture.
    QByteArray Bytes() const;
    // Writes `Bytes()` safely (an old file stays whole on failure); on failure `error` gets the
    // system's reason.
    bool Save(const QString& path, QString* error = nullptr) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize Size_;
    int Dpi_;
    std::unique_ptr<EmfPaintEngine> Engine_;
};
