// Arbitrary bytes opened as a calibration protocol ("Открыть" of the page "ПРОТОКОЛ"): the type
// and serial number read from them are trimmed texts on one line, opening keeps every other line
// as it was, the lines it rewrites give the same type and serial number back, and the file name
// proposed from them never leaves its folder.
#include "common/Text1251.h"
#include "reports/CalibrationProtocol.h"

#include <cstdlib>

namespace {

bool Trimmed(const QString& text)
{
    return text == text.trimmed() && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = Text1251::SplitLines(bytes);

    const ProtocolIdentity identity = ReadProtocolIdentity(lines);
    if (!Trimmed(identity.Type) || !Trimmed(identity.Serial)) abort();

    CalibrationProtocol protocol;
    const QDate date(2024, 3, 5);
    if (protocol.Open(lines, date) != identity || !protocol.Editable() || !protocol.CanUndo())
        abort();
    const QStringList& opened = protocol.Lines();
    if (opened.size() != std::max<qsizetype>(lines.size(), ProtocolLine::Date + 1)) abort();
    for (qsizetype i = 0; i < opened.size(); ++i) {
        if (i == ProtocolLine::Type || i == ProtocolLine::Serial || i == ProtocolLine::Date)
            continue;
        if (opened[i] != lines.value(i)) abort();
    }
    if (opened[ProtocolLine::Date] != ProtocolDateLine(date)) abort();
    if (ReadProtocolIdentity(opened) != identity) abort();

    // Opened once more (as a saved file would be), nothing changes.
    CalibrationProtocol again;
    if (again.Open(opened, date) != identity || again.Lines() != opened) abort();

    // A protocol built with what was read gives it back.
    ProtocolHeader header;
    header.Type = identity.Type;
    header.Serial = identity.Serial;
    header.Date = date;
    const QStringList built = BuildCalibrationProtocol(EmptyCalibrationTable(), header);
    if (built.size() != ProtocolLine::Count || ReadProtocolIdentity(built) != identity) abort();

    const QString name =
        ProtocolFileName(identity.Type, identity.Serial, QDateTime(date, QTime(13, 5, 1)));
    if (!name.endsWith(QStringLiteral(".txt"))) abort();
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || QStringView(u"<>:\"/\\|?*").contains(c))
            abort();
    if (name.startsWith(QLatin1Char('.'))) abort(); // ".." within a name is only a name
    return 0;
}
