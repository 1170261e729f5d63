#include "link/MethodCall.h"

#include "common/Text1251.h"
#include "link/ProtocolNames.h"

#include <algorithm>

using namespace Line;

namespace {

QString Caption(const TreeNode* node)
{
    return node ? node->Caption() : QString();
}

bool Shown(const TVAROBJ& element)
{
    return element.Node && element.Node->Expanded;
}

int Parameters(const TMetod& method)
{
    return std::clamp(method.ParameterCount, 0, TMetod::MaxParameters);
}

// A whole number as the user types it: decimal with a sign, or hexadecimal after "$".
std::optional<int32_t> WholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

uint8_t Low(int32_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}

// The call of `method` on `object` with the parameter names in the grid's column 0, starting
// after `surplus` rows of positions.
CallChoice Choice(TEObject* object, TMetod* method, int surplus)
{
    CallChoice c;
    c.Object = object;
    c.Method = method;
    c.ObjectCaption = Caption(object->Node);
    for (int i = 0; i < surplus; ++i) {
        c.Names << QString();
        c.Values.emplace_back();
    }
    if (method) {
        for (int p = 0; p < Parameters(*method); ++p) {
            c.Names << method->Parameters[p].Name;
            c.Values.emplace_back();
        }
    }
    return c;
}

} // namespace

std::optional<CallChoice> ChooseMethod(const TESystem& system, const TreeNode* selected)
{
    if (!selected) return std::nullopt;
    for (TEObject* o : system.Objects) {
        if (!o || !Shown(*o)) continue;
        for (TMetod* m : o->Methods) {
            if (!m || m->Node != selected) continue;
            CallChoice c = Choice(o, m, 0);
            c.MethodCaption = Caption(m->Node);
            return c;
        }
    }
    return std::nullopt;
}

std::optional<CallChoice> PrepareVariableCall(const TESystem& system, const TreeNode* selected)
{
    if (!selected) return std::nullopt;
    for (TEObject* o : system.Objects) {
        if (!o || !Shown(*o)) continue;
        TMetod* write = system.FindMethod(o, Discovery::WriteVariable);
        for (int i = 0; i < o->Children.Count(); ++i) {
            const TVar* v = o->Children[i];
            if (!v) continue;
            if (v->Node == selected) {
                CallChoice c = Choice(o, write, 0);
                if (write && !c.Values.empty()) {
                    c.Values[0] = QString::number(i);
                    c.MethodCaption =
                        Caption(write->Node) + QStringLiteral("  ") + Caption(v->Node);
                }
                return c;
            }
            if (!v->IsComposite()) continue;
            for (int j = 0; j < v->Children.Count(); ++j) {
                const TVar* child = v->Children[j];
                if (!child || child->Node != selected) continue;
                CallChoice c = Choice(o, write, write ? 1 : 0);
                if (write) {
                    c.Values[0] = QString::number(i);
                    if (c.Values.size() > 1) c.Values[1] = QString::number(j);
                    c.MethodCaption =
                        Caption(write->Node) + QStringLiteral("  ") + Caption(child->Node);
                }
                return c;
            }
        }
    }
    return std::nullopt;
}

CallSent ExecuteCall(TESystem& system, const QStringList& values)
{
    const TEObject* o = system.SelectedObject;
    const TMetod* m = system.SelectedMethod;
    if (!o || !m) return {};
    TProtokol& s = system.Send;
    s.Object = o->Number;
    s.Method = static_cast<uint8_t>(m->Number);

    // The data end with Data::End at index k, and a frame carries at most 63 data bytes.
    constexpr int Room = TProtokol::MaxData - 1;
    int k = 0;
    bool unsent = false;
    const auto put = [&](uint8_t b) {
        if (k >= Room) return false;
        s.Data[k++] = b;
        return true;
    };
    const QString tooLong =
        QStringLiteral("Параметры не помещаются в запрос: в нем %1 байт данных.").arg(Room);
    const int params = Parameters(*m);
    const int surplus = std::max(0, static_cast<int>(values.size()) - params);
    for (int row = 0; row < values.size(); ++row) {
        const int p = row - surplus;
        const uint8_t type = p < 0 ? Parameter::Byte : m->Parameters[p].Type;
        if (type == Parameter::Unsent) {
            unsent = true;
            continue;
        }
        if (type == Parameter::Text) {
            for (char c : Text1251::Encode(values[row]))
                if (!put(static_cast<uint8_t>(c))) return {false, false, false, tooLong};
            if (!put(Data::TextEnd)) return {false, false, false, tooLong};
            continue;
        }
        if (type != Parameter::Byte && type != Parameter::Word && type != Parameter::WordToo &&
            type != Parameter::Long)
            continue; // a type the program does not know sends nothing
        const std::optional<int32_t> v = WholeNumber(values[row]);
        if (!v)
            return {false, false, false,
                    QStringLiteral("«%1» не является целым числом.").arg(values[row])};
        // The quotients and remainders truncate toward zero, as the instrument expects them.
        bool fits = true;
        if (type == Parameter::Byte) {
            fits = put(Low(*v));
        } else if (type == Parameter::Word || type == Parameter::WordToo) {
            fits = put(Low(*v % 256)) && put(Low(*v / 256));
        } else {
            fits = put(Low(*v % 256)) && put(Low(*v % 65536 / 256)) &&
                   put(Low(*v % 16777216 / 65536)) && put(Low(*v / 16777216));
        }
        if (!fits) return {false, false, false, tooLong};
    }
    s.Data[k] = Data::End;
    s.Length = static_cast<uint8_t>(k + 1);
    CallSent result{true, unsent, false, {}};
    if (!unsent && system.Port) {
        s.SendRequest(*system.Port);
        result.Sent = true;
    }
    return result;
}

CallResult ReadCallResult(const TProtokol& frame, const TMetod& method, int rows)
{
    CallResult r;
    r.Value = QString::number(frame.Value);
    const auto at = [&](int i) { return static_cast<uint32_t>(frame.Data[i]); };
    int k = 0;
    const int n = std::min(Parameters(method), std::max(rows, 0));
    for (int row = 0; row < n; ++row) {
        std::optional<QString> shown;
        switch (method.Parameters[row].Type) {
        case Parameter::Byte:
            if (k > TProtokol::MaxData) break;
            shown = QString::number(at(k));
            k += 1;
            break;
        case Parameter::Word:
            if (k + 1 > TProtokol::MaxData) break;
            shown = QString::number(at(k) + 256 * at(k + 1));
            k += 2;
            break;
        case Parameter::Long:
            if (k + 3 > TProtokol::MaxData) break;
            shown = QString::number(
                static_cast<int32_t>(at(k) | at(k + 1) << 8 | at(k + 2) << 16 | at(k + 3) << 24));
            k += 4;
            break;
        case Parameter::Text: {
            // The text is read where it stands, at the running index like every other
            // parameter; reading it from byte 1 whatever came before would show a number's bytes
            // as text and lose a text that comes first.
            if (k > TProtokol::MaxData) break;
            QByteArray text;
            while (k <= TProtokol::MaxData && frame.Data[k] != 0) {
                const uint8_t b = frame.Data[k++];
                text.append(static_cast<char>(b < 10 ? '0' + b : b));
            }
            ++k; // past its 0
            r.Text = Text1251::Decode(text);
            shown = r.Text;
            break;
        }
        default:
            break; // shows nothing
        }
        r.Values.push_back(shown);
    }
    return r;
}
