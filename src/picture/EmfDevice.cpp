#include "picture/EmfDevice.h"

#include "common/SafeFile.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <QTextItem>
#include <QtEndian>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Record types.
constexpr quint32 EmrHeader = 1, EmrPolygon = 3, EmrPolyline = 4, EmrPolyPolygon = 8, EmrEof = 14,
                  EmrSetMapMode = 17, EmrSetBkMode = 18, EmrSetPolyFillMode = 19,
                  EmrSetTextAlign = 22, EmrSetTextColor = 24, EmrIntersectClipRect = 30,
                  EmrSaveDc = 33, EmrRestoreDc = 34, EmrSelectObject = 37, EmrCreatePen = 38,
                  EmrCreateBrushIndirect = 39, EmrDeleteObject = 40, EmrEllipse = 42,
                  EmrRectangle = 43, EmrStretchDiBits = 81, EmrExtCreateFontIndirectW = 82,
                  EmrExtTextOutW = 84, EmrPolygon16 = 86, EmrPolyline16 = 87, EmrPolyPolygon16 = 91,
                  EmrExtCreatePen = 95;

constexpr quint32 HeaderBytes = 108; // with the size in micrometres at its end
constexpr quint32 EofBytes = 20;
constexpr quint32 MmText = 1, Transparent = 1, TaBaseline = 24, Alternate = 1, Winding = 2;
constexpr quint32 PsNull = 5, PsGeometric = 0x10000, BsSolid = 0, BsNull = 1;
// Line styles by Qt::PenStyle: none, solid, dash, dot, dash-dot, dash-dot-dot, own dashes (dashed).
constexpr quint32 PenStyles[] = {PsNull, 0, 1, 2, 3, 4, 1};
constexpr quint32 LogFontPanoseBytes = 320;

// GDI objects by kind, and the stock object each kind starts with in a fresh device context.
enum ObjectKind { PenKind, BrushKind, FontKind, KindCount };
constexpr quint32 StockObjects[KindCount] = {0x80000007 /*black pen*/, 0x80000000 /*white brush*/,
                                             0x8000000D /*system font*/};
// How many created objects stay in the file at once before the least used is deleted.
constexpr size_t CachedObjects = 12;
constexpr int MaxBitmapSide = 4096;

// Little-endian fields, appended in order.
class Fields {
public:
    Fields& U32(quint32 v) { return Raw(qToLittleEndian(v)); }
    Fields& I32(qint32 v) { return U32(quint32(v)); }
    Fields& U16(quint16 v) { return Raw(qToLittleEndian(v)); }
    Fields& U8(quint8 v) { return Raw(v); }
    Fields& F32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    Fields& Ltrb(int left, int top, int right, int bottom)
    {
        return I32(left).I32(top).I32(right).I32(bottom);
    }
    // A rectangle with its right and bottom edges included, as bounds are.
    Fields& Bounds(const QRect& r) { return Ltrb(r.left(), r.top(), r.right(), r.bottom()); }
    // A box whose right and bottom edges lie just outside, as shapes and clips take it.
    Fields& Box(const QRect& r) { return Ltrb(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }
    Fields& Append(const QByteArray& bytes)
    {
        Data.append(bytes);
        return *this;
    }
    Fields& Zeros(qsizetype count)
    {
        Data.append(count, '\0');
        return *this;
    }
    Fields& Align4() { return Zeros((4 - Data.size() % 4) % 4); }
    QByteArray Data;

private:
    template <typename T> Fields& Raw(T v)
    {
        Data.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
};

// The start of a record; its size is filled in when it is written.
Fields Record(quint32 type)
{
    Fields r;
    r.U32(type).U32(0);
    return r;
}

// A colour without transparency: what shows of a half-transparent colour over white paper.
quint32 ColourRef(const QColor& colour)
{
    const QColor c = colour.toRgb();
    const double a = c.alphaF();
    auto mix = [a](int v) { return quint32(qRound(v * a + 255 * (1 - a))); };
    return mix(c.red()) | mix(c.green()) << 8 | mix(c.blue()) << 16;
}

QColor BrushColour(const QBrush& brush)
{
    if (const QGradient* g = brush.gradient(); g && !g->stops().isEmpty())
        return g->stops().at(g->stops().size() / 2).second;
    return brush.color();
}

bool Visible(const QPen& pen)
{
    return pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush &&
           BrushColour(pen.brush()).alpha() > 0;
}

bool Visible(const QBrush& brush)
{
    return brush.style() != Qt::NoBrush && BrushColour(brush).alpha() > 0;
}

// Whether rectangles stay upright rectangles: scaled, moved or turned by a multiple of 90°.
bool KeepsRectangles(const QTransform& t)
{
    return t.isAffine() && ((qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21())) ||
                            (qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22())));
}

// A device point; far-away points are held where 32-bit coordinates still reach.
QPoint Round(const QPointF& p)
{
    constexpr double limit = 1 << 30;
    return QPoint(qRound(std::clamp(p.x(), -limit, limit)),
                  qRound(std::clamp(p.y(), -limit, limit)));
}

// A device rectangle from the nearest whole pixels of its edges.
QRect Round(const QRectF& r)
{
    const QPoint a = Round(r.topLeft()), b = Round(r.bottomRight());
    return QRect(a, QPoint(b.x() - 1, b.y() - 1));
}

bool Fits16(const QPolygon& points)
{
    const QRect r = points.boundingRect();
    constexpr int lo = std::numeric_limits<qint16>::min(), hi = std::numeric_limits<qint16>::max();
    return r.left() >= lo && r.top() >= lo && r.right() <= hi && r.bottom() <= hi;
}

void AppendPoints(Fields& r, const QPolygon& points, bool small)
{
    for (const QPoint& p : points) {
        if (small)
            r.U16(quint16(qint16(p.x()))).U16(quint16(qint16(p.y())));
        else
            r.I32(p.x()).I32(p.y());
    }
}

} // namespace

// Turns QPainter's calls into records. Pens, brushes and fonts are created lazily, when something
// is drawn with them, and kept in a small cache so that switching back and forth reuses them.
class EmfPaintEngine final : public QPaintEngine {
public:
    explicit EmfPaintEngine(const EmfDevice* device) : QPaintEngine(AllFeatures), Device_(device) {}

    bool begin(QPaintDevice*) override;
    bool end() override;
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override;

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    void drawLines(const QLineF* lines, int count) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawEllipse(const QRectF& rect) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override;
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;

    QByteArray Records_;
    quint32 RecordCount_ = 0;
    quint32 HandleCount_ = 1; // the table's entry 0 belongs to the file itself

private:
    struct CachedObject {
        ObjectKind Kind;
        QByteArray Key; // the record type and the object's description
        quint32 Handle;
        quint64 LastUse;
    };

    void Emit(Fields& record);
    void Emit(quint32 type, quint32 value);
    void UseObject(ObjectKind kind, quint32 type, const QByteArray& description);
    void Select(ObjectKind kind, quint32 handle);
    void UsePen(bool visible);
    void UseBrush(bool visible);
    void UseFont(double angle, double scale);
    void SetFillMode(Qt::FillRule rule);
    void SetTextColour(quint32 colour);
    void SaveDc();
    void RestoreDc();
    void SyncClip();
    void Flush();
    void AddPolyline(const QPolygon& points);
    void WritePolygons(QList<QPolygon> polygons, Qt::FillRule rule);
    void WritePoly(quint32 type16, quint32 type32, const QPolygon& points);
    double Scale() const { return std::sqrt(std::abs(Transform_.determinant())); }

    const EmfDevice* Device_;
    bool Started_ = false;
    // What the painter asks for now.
    QTransform Transform_;
    QPen Pen_;
    QBrush Brush_;
    QFont Font_;
    bool ClipEnabled_ = false;
    std::optional<QRect> Clip_; // in device pixels
    // What the file's device context holds now.
    std::optional<QRect> WrittenClip_; // set means one SAVEDC is open
    quint32 Selected_[KindCount] = {StockObjects[0], StockObjects[1], StockObjects[2]};
    quint32 TextColour_ = ~0u, SavedTextColour_ = ~0u;
    quint32 FillMode_ = Alternate, SavedFillMode_ = Alternate;
    std::vector<CachedObject> Objects_;
    std::vector<quint32> FreeHandles_;
    quint64 Clock_ = 0;
    // Line segments waiting to be joined into one polyline.
    QPolygon Pending_;
};

bool EmfPaintEngine::begin(QPaintDevice*)
{
    Transform_ = QTransform();
    Pen_ = QPen();
    Brush_ = QBrush();
    Font_ = QFont();
    ClipEnabled_ = false;
    Clip_.reset();
    if (!Started_) {
        // Pixels as logical units, text without a background box, reference points on baselines.
        for (auto [type, value] : {std::pair{EmrSetMapMode, MmText},
                                   {EmrSetBkMode, Transparent},
                                   {EmrSetTextAlign, TaBaseline}}) {
            Emit(type, value);
        }
        Started_ = true;
    }
    return true;
}

bool EmfPaintEngine::end()
{
    Flush();
    Clip_.reset();
    SyncClip();
    // Leave nothing behind: the stock objects selected again and every created object deleted.
    for (int kind = 0; kind < KindCount; ++kind)
        Select(ObjectKind(kind), StockObjects[kind]);
    for (const CachedObject& object : Objects_) {
        Emit(EmrDeleteObject, object.Handle);
        FreeHandles_.push_back(object.Handle);
    }
    Objects_.clear();
    return true;
}

void EmfPaintEngine::Emit(Fields& record)
{
    record.Align4();
    qToLittleEndian(quint32(record.Data.size()), record.Data.data() + 4);
    Records_.append(record.Data);
    ++RecordCount_;
}

// A record of one value.
void EmfPaintEngine::Emit(quint32 type, quint32 value)
{
    Fields r = Record(type);
    r.U32(value);
    Emit(r);
}

void EmfPaintEngine::Select(ObjectKind kind, quint32 handle)
{
    if (Selected_[kind] == handle) return;
    Emit(EmrSelectObject, handle);
    Selected_[kind] = handle;
}

void EmfPaintEngine::UseObject(ObjectKind kind, quint32 type, const QByteArray& description)
{
    Fields key;
    key.U32(type).Append(description);
    auto found = std::find_if(Objects_.begin(), Objects_.end(),
                              [&](const CachedObject& o) { return o.Key == key.Data; });
    if (found == Objects_.end()) {
        if (Objects_.size() >= CachedObjects) {
            // Delete the least used object that is not selected (deleting a selected one is not
            // allowed); its handle is taken again below.
            auto oldest = Objects_.end();
            for (auto it = Objects_.begin(); it != Objects_.end(); ++it)
                if (Selected_[it->Kind] != it->Handle &&
                    (oldest == Objects_.end() || it->LastUse < oldest->LastUse))
                    oldest = it;
            Emit(EmrDeleteObject, oldest->Handle);
            FreeHandles_.push_back(oldest->Handle);
            Objects_.erase(oldest);
        }
        quint32 handle = HandleCount_;
        if (FreeHandles_.empty())
            ++HandleCount_;
        else {
            handle = FreeHandles_.back();
            FreeHandles_.pop_back();
        }
        Fields r = Record(type);
        r.U32(handle).Append(description);
        Emit(r);
        found = Objects_.insert(Objects_.end(), {kind, key.Data, handle, 0});
    }
    found->LastUse = ++Clock_;
    Select(kind, found->Handle);
}

void EmfPaintEngine::UsePen(bool visible)
{
    Fields d;
    if (!visible || !Visible(Pen_)) {
        d.U32(PsNull).I32(0).I32(0).U32(0);
        return UseObject(PenKind, EmrCreatePen, d.Data);
    }
    const quint32 style = PenStyles[std::min<size_t>(Pen_.style(), std::size(PenStyles) - 1)];
    // A cosmetic pen keeps its width in pixels whatever the transform.
    const double width = Pen_.isCosmetic() ? std::max(1.0, Pen_.widthF()) : Pen_.widthF() * Scale();
    const int pixels = std::max(1, qRound(width));
    const quint32 colour = ColourRef(BrushColour(Pen_.brush()));
    if (pixels <= 1) {
        d.U32(style).I32(1).I32(0).U32(colour);
        return UseObject(PenKind, EmrCreatePen, d.Data);
    }
    // Wider lines need a geometric pen, which also knows the ends and corners.
    const quint32 cap = Pen_.capStyle() == Qt::FlatCap     ? 0x200
                        : Pen_.capStyle() == Qt::SquareCap ? 0x100
                                                           : 0; // round
    const quint32 join = Pen_.joinStyle() == Qt::BevelJoin   ? 0x1000
                         : Pen_.joinStyle() == Qt::RoundJoin ? 0
                                                             : 0x2000; // mitre
    d.U32(0).U32(0).U32(0).U32(0);                                     // no pattern bitmap
    d.U32(PsGeometric | style | cap | join).U32(pixels).U32(BsSolid).U32(colour).U32(0).U32(0);
    UseObject(PenKind, EmrExtCreatePen, d.Data);
}

void EmfPaintEngine::UseBrush(bool visible)
{
    Fields d;
    if (visible && Visible(Brush_))
        d.U32(BsSolid).U32(ColourRef(BrushColour(Brush_))).U32(0);
    else
        d.U32(BsNull).U32(0).U32(0);
    UseObject(BrushKind, EmrCreateBrushIndirect, d.Data);
}

void EmfPaintEngine::UseFont(double angle, double scale)
{
    const double size = Font_.pixelSize() > 0 ? Font_.pixelSize()
                                              : Font_.pointSizeF() * Device_->logicalDpiY() / 72.0;
    // Turned text: the angle counter-clockwise in tenths of a degree, for the line and its letters.
    const int tenths = (qRound(angle * 10) % 3600 + 3600) % 3600;
    Fields d;
    d.I32(-std::max(1, qRound(size * scale))).I32(0).I32(tenths).I32(tenths);
    d.I32(std::clamp(int(Font_.weight()), 1, 1000));
    // Underlines and strike-outs are drawn by QPainter itself as lines.
    d.U8(Font_.italic() ? 1 : 0).U8(0).U8(0).U8(1 /*default character set*/);
    d.U8(0).U8(0).U8(0).U8(0); // precision, clipping, quality, pitch: the defaults
    const QString face = Font_.family().left(31);
    for (QChar c : face)
        d.U16(c.unicode());
    d.Zeros(64 - 2 * face.size());
    d.Zeros(LogFontPanoseBytes - 92); // full name, style, script and the rest: not given
    UseObject(FontKind, EmrExtCreateFontIndirectW, d.Data);
}

void EmfPaintEngine::SetFillMode(Qt::FillRule rule)
{
    const quint32 mode = rule == Qt::WindingFill ? Winding : Alternate;
    if (mode == FillMode_) return;
    Emit(EmrSetPolyFillMode, mode);
    FillMode_ = mode;
}

void EmfPaintEngine::SetTextColour(quint32 colour)
{
    if (colour == TextColour_) return;
    Emit(EmrSetTextColor, colour);
    TextColour_ = colour;
}

// A clip can only be narrowed in place, so each clip lives in a saved device context that is
// restored when the clip changes. The saved context holds only stock objects: created ones may
// then be deleted at any time without a restore bringing a deleted object back.
void EmfPaintEngine::SaveDc()
{
    for (int kind = 0; kind < KindCount; ++kind)
        Select(ObjectKind(kind), StockObjects[kind]);
    SavedTextColour_ = TextColour_;
    SavedFillMode_ = FillMode_;
    Fields r = Record(EmrSaveDc);
    Emit(r);
}

void EmfPaintEngine::RestoreDc()
{
    Emit(EmrRestoreDc, quint32(-1)); // the last saved
    std::copy(std::begin(StockObjects), std::end(StockObjects), Selected_);
    TextColour_ = SavedTextColour_;
    FillMode_ = SavedFillMode_;
}

void EmfPaintEngine::SyncClip()
{
    const std::optional<QRect> wanted = ClipEnabled_ ? Clip_ : std::nullopt;
    if (wanted == WrittenClip_) return;
    if (WrittenClip_) RestoreDc();
    if (wanted) {
        SaveDc();
        Fields r = Record(EmrIntersectClipRect);
        r.Box(*wanted);
        Emit(r);
    }
    WrittenClip_ = wanted;
}

void EmfPaintEngine::updateState(const QPaintEngineState& state)
{
    Flush(); // what waits was drawn in the state before
    const DirtyFlags dirty = state.state();
    if (dirty & DirtyTransform) Transform_ = state.transform();
    if (dirty & DirtyPen) Pen_ = state.pen();
    if (dirty & DirtyBrush) Brush_ = state.brush();
    if (dirty & DirtyFont) Font_ = state.font();
    if (dirty & (DirtyClipRegion | DirtyClipPath)) {
        // The clip comes in the coordinates in force when it was set, which are those given now.
        // Only rectangles clip: any other shape clips to the rectangle around it.
        const QRectF logical = dirty & DirtyClipRegion ? QRectF(state.clipRegion().boundingRect())
                                                       : state.clipPath().boundingRect();
        const QRect box = Round(state.transform().mapRect(logical));
        const Qt::ClipOperation operation = state.clipOperation();
        if (operation == Qt::NoClip)
            Clip_.reset();
        else
            Clip_ = operation == Qt::IntersectClip && Clip_ ? Clip_->intersected(box) : box;
    }
    if (dirty & DirtyClipEnabled) ClipEnabled_ = state.isClipEnabled();
}

void EmfPaintEngine::WritePoly(quint32 type16, quint32 type32, const QPolygon& points)
{
    const bool small = Fits16(points);
    Fields r = Record(small ? type16 : type32);
    r.Bounds(points.boundingRect()).U32(quint32(points.size()));
    AppendPoints(r, points, small);
    Emit(r);
}

void EmfPaintEngine::Flush()
{
    if (Pending_.size() < 2) return Pending_.clear();
    SyncClip();
    UsePen(true);
    WritePoly(EmrPolyline16, EmrPolyline, Pending_);
    Pending_.clear();
}

// Lines that go on where the last one ended are joined into one polyline.
void EmfPaintEngine::AddPolyline(const QPolygon& points)
{
    if (points.size() < 2 || !Visible(Pen_)) return;
    if (!Pending_.isEmpty() && Pending_.last() == points.first())
        Pending_ += points.mid(1);
    else {
        Flush();
        Pending_ = points;
    }
}

void EmfPaintEngine::drawLines(const QLineF* lines, int count)
{
    for (int i = 0; i < count; ++i)
        AddPolyline(
            QPolygon{Round(Transform_.map(lines[i].p1())), Round(Transform_.map(lines[i].p2()))});
}

void EmfPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    QPolygon device;
    for (int i = 0; i < count; ++i)
        device << Round(Transform_.map(points[i]));
    if (mode == PolylineMode) return AddPolyline(device);
    if (!device.isEmpty() && device.first() != device.last()) device << device.first();
    WritePolygons({device}, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
}

// Filled shapes, then outlines. Closed shapes get their outline from the polygon record itself;
// open ones (paths whose parts do not end where they start) are stroked as polylines.
void EmfPaintEngine::WritePolygons(QList<QPolygon> polygons, Qt::FillRule rule)
{
    Flush();
    polygons.removeIf([](const QPolygon& p) { return p.size() < 2; });
    const bool fill = Visible(Brush_), stroke = Visible(Pen_);
    if ((!fill && !stroke) || polygons.isEmpty()) return;
    SyncClip();
    const bool closed = std::all_of(polygons.begin(), polygons.end(), [](const QPolygon& p) {
        return p.size() > 2 && p.first() == p.last();
    });
    if (fill) {
        SetFillMode(rule);
        UseBrush(true);
        UsePen(stroke && closed);
        if (polygons.size() == 1)
            WritePoly(EmrPolygon16, EmrPolygon, polygons.first());
        else {
            QPolygon all;
            for (const QPolygon& p : polygons)
                all += p;
            const bool small = Fits16(all);
            Fields r = Record(small ? EmrPolyPolygon16 : EmrPolyPolygon);
            r.Bounds(all.boundingRect()).U32(quint32(polygons.size())).U32(quint32(all.size()));
            for (const QPolygon& p : polygons)
                r.U32(quint32(p.size()));
            AppendPoints(r, all, small);
            Emit(r);
        }
        if (closed) return;
    }
    if (!stroke) return;
    UsePen(true);
    for (const QPolygon& p : polygons)
        WritePoly(EmrPolyline16, EmrPolyline, p);
}

void EmfPaintEngine::drawRects(const QRectF* rects, int count)
{
    if (!KeepsRectangles(Transform_))
        return QPaintEngine::drawRects(rects, count); // as polygons, through drawPath
    Flush();
    const bool fill = Visible(Brush_), stroke = Visible(Pen_);
    if (!fill && !stroke) return;
    SyncClip();
    UsePen(stroke);
    UseBrush(fill);
    for (int i = 0; i < count; ++i) {
        Fields r = Record(EmrRectangle);
        r.Box(Round(Transform_.mapRect(rects[i])));
        Emit(r);
    }
}

void EmfPaintEngine::drawEllipse(const QRectF& rect)
{
    if (!KeepsRectangles(Transform_)) {
        QPainterPath path;
        path.addEllipse(rect);
        return drawPath(path);
    }
    Flush();
    const bool fill = Visible(Brush_), stroke = Visible(Pen_);
    if (!fill && !stroke) return;
    SyncClip();
    UsePen(stroke);
    UseBrush(fill);
    Fields r = Record(EmrEllipse);
    r.Box(Round(Transform_.mapRect(rect)));
    Emit(r);
}

void EmfPaintEngine::drawPath(const QPainterPath& path)
{
    QList<QPolygon> polygons;
    for (const QPolygonF& p : path.toSubpathPolygons(Transform_)) {
        QPolygon device;
        for (const QPointF& point : p)
            device << Round(point);
        polygons << device;
    }
    WritePolygons(polygons, path.fillRule());
}

void EmfPaintEngine::drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source)
{
    drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
}

// Images become 32-bit bitmaps stretched onto the target; transparent parts show white.
void EmfPaintEngine::drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                               Qt::ImageConversionFlags)
{
    Flush();
    const QRect to = Round(Transform_.mapRect(target));
    QImage part = image.copy(source.toAlignedRect());
    if (to.isEmpty() || part.isNull()) return;
    // A bitmap larger than any screen or page shows would only bloat the file (or overflow it).
    if (part.width() > MaxBitmapSide || part.height() > MaxBitmapSide)
        part = part.scaled(MaxBitmapSide, MaxBitmapSide, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    QImage flat(part.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, part);
    painter.end();
    SyncClip();

    const quint32 w = quint32(flat.width()), h = quint32(flat.height()), bits = w * h * 4;
    const int pixelsPerMetre = qRound(Device_->logicalDpiX() / 0.0254);
    Fields r = Record(EmrStretchDiBits);
    r.Bounds(to).I32(to.left()).I32(to.top()).I32(0).I32(0).U32(w).U32(h);
    r.U32(80).U32(40).U32(120).U32(bits); // where the bitmap's header and pixels lie
    r.U32(0 /*RGB colours*/).U32(0x00CC0020 /*copy*/).I32(to.width()).I32(to.height());
    r.U32(40).I32(int(w)).I32(int(h)).U16(1).U16(32).U32(0 /*uncompressed*/).U32(bits);
    r.I32(pixelsPerMetre).I32(pixelsPerMetre).U32(0).U32(0);
    for (int y = int(h) - 1; y >= 0; --y) { // bottom row first
        const auto* row = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
        for (quint32 x = 0; x < w; ++x)
            r.U32(row[x] & 0xFFFFFF); // blue, green, red, unused
    }
    Emit(r);
}

// Text is kept as text: the reference point on the baseline at the start, the string in UTF-16
// and the advance of each character in pixels, so that it lands where Qt laid it out.
void EmfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    Flush();
    const QString text = textItem.text();
    const double scale = Scale();
    if (text.isEmpty() || !Visible(Pen_) || scale <= 0) return;
    SyncClip();
    const double angle = qRadiansToDegrees(std::atan2(-Transform_.m12(), Transform_.m11()));
    UseFont(angle, scale);
    SetTextColour(ColourRef(BrushColour(Pen_.brush())));

    // Advances rounded so that the rounding never adds up: each character ends at the nearest
    // pixel to where it really ends.
    const QFontMetricsF metrics(Font_, const_cast<EmfDevice*>(Device_));
    std::vector<qint32> advances(size_t(text.size()), 0);
    double end = 0;
    qint32 written = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        end += metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1)) * scale;
        advances[size_t(i)] = qRound(end) - written;
        written += advances[size_t(i)];
        if (pair) ++i; // the second half of the pair adds nothing
    }
    const QRect bounds =
        Transform_.mapRect(QRectF(p.x(), p.y() - metrics.ascent(), end / scale, metrics.height()))
            .toAlignedRect();
    const QPoint reference = Round(Transform_.map(p));
    const quint32 chars = quint32(text.size());
    const quint32 stringOffset = 76, dxOffset = stringOffset + (chars * 2 + 3) / 4 * 4;
    const float unitScale = float(2540.0 / Device_->logicalDpiX()); // .01 mm per pixel

    Fields r = Record(EmrExtTextOutW);
    r.Bounds(bounds).U32(1 /*compatible graphics mode*/).F32(unitScale).F32(unitScale);
    r.I32(reference.x()).I32(reference.y()).U32(chars).U32(stringOffset);
    r.U32(0).Ltrb(0, 0, -1, -1).U32(dxOffset); // no options (unclipped, no box), no box
    for (QChar c : text)
        r.U16(c.unicode());
    r.Align4();
    for (qint32 advance : advances)
        r.I32(advance);
    Emit(r);
}

EmfDevice::EmfDevice(QSize pixels, int dpi)
    : Size_(pixels.expandedTo(QSize(1, 1))), Dpi_(std::max(1, dpi)),
      Engine_(std::make_unique<EmfPaintEngine>(this))
{
}

EmfDevice::~EmfDevice() = default;

QPaintEngine* EmfDevice::paintEngine() const
{
    return Engine_.get();
}

int EmfDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return Size_.width();
    case PdmHeight:
        return Size_.height();
    case PdmWidthMM:
        return qRound(Size_.width() * 25.4 / Dpi_);
    case PdmHeightMM:
        return qRound(Size_.height() * 25.4 / Dpi_);
    case PdmNumColors:
        return std::numeric_limits<int>::max();
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return Dpi_;
    case PdmDevicePixelRatio:
        return 1;
    default:
        return QPaintDevice::metric(metric);
    }
}

QByteArray EmfDevice::Bytes() const
{
    const int w = Size_.width(), h = Size_.height();
    const quint32 bytes = HeaderBytes + quint32(Engine_->Records_.size()) + EofBytes;
    // The reference device is ten inches square at the picture's resolution, so that pixels and
    // millimetres convert exactly.
    const int referencePixels = Dpi_ * 10, referenceMm = 254;
    Fields header = Record(EmrHeader);
    header.Ltrb(0, 0, w - 1, h - 1);
    header.Ltrb(0, 0, qRound(w * 2540.0 / Dpi_), qRound(h * 2540.0 / Dpi_)); // in .01 mm
    header.U32(0x464D4520).U32(0x10000).U32(bytes).U32(Engine_->RecordCount_ + 2);
    header.U16(quint16(std::min<quint32>(Engine_->HandleCount_, 0xFFFF))).U16(0);
    header.U32(0).U32(0).U32(0); // no description, no palette
    header.I32(referencePixels).I32(referencePixels).I32(referenceMm).I32(referenceMm);
    header.U32(0).U32(0).U32(0); // no pixel format, no OpenGL
    header.I32(referenceMm * 1000).I32(referenceMm * 1000);
    qToLittleEndian(quint32(header.Data.size()), header.Data.data() + 4);

    Fields eof = Record(EmrEof);
    eof.U32(0).U32(16).U32(EofBytes); // no palette entries
    qToLittleEndian(EofBytes, eof.Data.data() + 4);
    return header.Data + Engine_->Records_ + eof.Data;
}

bool EmfDevice::Save(const QString& path, QString* error) const
{
    const QString reason = WriteFileSafelyReason(path, Bytes());
    if (error) *error = reason;
    return reason.isEmpty();
}
