// Arbitrary bytes opened as a ".dan" graph file: the reader may not crash, read outside the bytes
// or hold more points than the bytes carry; a refused file gives nothing, texts stay within their
// 15 characters on one line, and a graph made of what was read is written and read back with the
// same points, times and texts.
#include "recording/GraphFile.h"

#include <cstdlib>

namespace {

bool OneLineWithin(const QString& text)
{
    if (text.size() > DanTextLength) return false;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

void Check(const QByteArray& bytes, const FullScales& scales)
{
    const DanLoad load = ReadDan(bytes, scales);
    const qsizetype records = bytes.size() / DanRecordBytes;
    if (load.Refused && (!load.Points.empty() || load.Texts || load.Error.isEmpty())) abort();
    if (qsizetype(load.Points.size()) > std::max<qsizetype>(records - 1, 0)) abort();
    if (qsizetype(load.Points.size()) > DanMaxPoints) abort();
    if (load.Ok() != bool(load.Texts)) abort();
    for (const GraphPoint& p : load.Points)
        if (!p.Time.isValid()) abort();
    if (load.Texts &&
        (!OneLineWithin(load.Texts->VehicleNumber) || !OneLineWithin(load.Texts->Owner)))
        abort();
    if (load.Refused) return;

    GraphModel graph;
    LoadIntoGraph(graph, load, 250);
    if (graph.GraphPointCount() != qsizetype(load.Points.size())) abort();
    const DanTexts texts = load.Texts.value_or(DanTexts{});
    const std::optional<QByteArray> again = DanBytes(graph, scales, texts);
    if (!again || again->size() != DanRecordBytes * (qsizetype(load.Points.size()) + 3)) abort();
    const DanLoad reread = ReadDan(*again, scales);
    if (!reread.Ok() || reread.Points.size() != load.Points.size()) abort();
    for (size_t i = 0; i < load.Points.size(); ++i)
        if (reread.Points[i].Time != load.Points[i].Time) abort();
    if (reread.Texts->VehicleNumber != texts.VehicleNumber || reread.Texts->Owner != texts.Owner)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(bytes, DefaultFullScales);
    Check(bytes, {1, 100, 1, 1, 1, 100, 100, 10});       // the smallest scales the options allow
    Check(bytes, {5, 2000, 20, 0, 20, 6000, 4000, 100}); // a damaged O2 scale
    return 0;
}
