// Arbitrary bytes opened as a printer header file ("*.set"): the lines fitted from them never
// outgrow the printer's header, fitting them again changes nothing, the 64 codes made from them
// end in 0 and give the same lines back, and a saved header reads back as it was.
#include "common/Text1251.h"
#include "measure/Grids.h"
#include "reports/PrinterHeader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList fitted = FitHeader(Text1251::SplitLines(bytes));

    qsizetype taken = 0;
    for (const QString& line : fitted) {
        if (line.size() > HeaderLineLength) abort();
        taken += Text1251::Encode(line).size() + 1;
    }
    if (taken >= Line::Printer::HeaderSize) abort();
    if (FitHeader(fitted) != fitted) abort();

    const PrinterHeaderCodes codes = PrinterHeaderFromLines(fitted);
    if (codes[Line::Printer::HeaderSize - 1] != 0) abort();
    for (int32_t code : codes)
        if (code < 0 || code > 255) abort();
    // Back from the codes: the fitted lines as the printer holds them, then the blanks after them.
    bool plain = true;
    for (const QString& line : fitted)
        plain = plain && !line.contains(QChar(0));
    const QStringList back = PrinterHeaderMemoLines(codes);
    if (plain) {
        const qsizetype n = std::max<qsizetype>(fitted.size(), 1);
        if (back.size() < n) abort();
        for (qsizetype i = 0; i < fitted.size(); ++i)
            if (back[i] != Text1251::Decode(Text1251::Encode(fitted[i]))) abort();
        for (qsizetype i = n; i < back.size(); ++i)
            if (!back[i].trimmed().isEmpty()) abort();
    }

    // "Сохранить" then "Открыть": what the file holds after one save is kept by the next.
    const QStringList saved = FitHeader(Text1251::SplitLines(Text1251::EncodeLines(fitted)));
    const QStringList again = FitHeader(Text1251::SplitLines(Text1251::EncodeLines(saved)));
    if (again != saved || saved.size() != fitted.size()) abort();
    return 0;
}
