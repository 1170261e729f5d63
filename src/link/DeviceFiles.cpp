#include "link/DeviceFiles.h"

#include "common/SafeFile.h"
#include "common/Text1251.h"
#include "link/ProtocolNames.h"

#include <QFile>

namespace {

constexpr int LineLimit = 255; // characters of a line that are read
constexpr int ParameterNameLimit = 2;

// A decimal number, 0 when the text is none.
int Decimal(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

class Reader {
public:
    Reader(TESystem& system, QByteArrayView bytes) : system_(system)
    {
        lines_ = Text1251::SplitLines(bytes);
    }

    DescriptionRead Read();

private:
    bool AtEnd() const { return at_ >= lines_.size(); }
    // The next line, cut to its limit; empty at the end of the file.
    QString Next() { return AtEnd() ? QString() : lines_[at_++].left(LineLimit); }
    void ReadVariables(TVAROBJ* parent, TreeNode* node, int number, int level);
    void SkipList();
    void ReadMethods(TEObject* object);
    void Drop(TEObject* object);
    void Tell(const QString& text)
    {
        if (!result_.Notes.contains(text)) result_.Notes << text;
    }

    TESystem& system_;
    QStringList lines_;
    qsizetype at_ = 0;
    DescriptionRead result_;
};

DescriptionRead Reader::Read()
{
    while (!AtEnd()) {
        const QString line = Next();
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const int number = Decimal(space < 0 ? line : line.left(space)) & 0xFF;
        if (number == 0) break;
        const QString name = space < 0 ? QString() : line.mid(space + 1);

        auto* o = new TEObject;
        o->Number = static_cast<uint8_t>(number);
        o->Node = system_.Tree.AddChild(name);
        if (!Next().startsWith(QLatin1Char('{'))) {
            result_.Message = name + QStringLiteral(" Нет списка переменных! ");
            Drop(o);
            break;
        }
        ReadVariables(o, o->Node, 0, 1);
        while (!AtEnd() && lines_[at_].isEmpty())
            ++at_;
        if (!Next().startsWith(QLatin1Char('('))) {
            result_.Message = name + QStringLiteral(" Нет списка методов!");
            Drop(o);
            break;
        }
        ReadMethods(o);
        if (system_.Objects.Count() >= ModelLimits::Objects) {
            Tell(QStringLiteral("В описании больше %1 объектов: остальные не прочитаны.")
                     .arg(ModelLimits::Objects));
            Drop(o);
        } else if (!system_.AddObject(o)) {
            Drop(o); // known already: the model keeps one object per number
        } else {
            ++result_.ObjectsAdded;
        }
    }
    return result_;
}

void Reader::Drop(TEObject* object)
{
    if (object->Node) system_.Tree.RemoveChild(system_.Tree.IndexOf(object->Node));
    delete object;
}

void Reader::ReadVariables(TVAROBJ* parent, TreeNode* node, int number, int level)
{
    bool first = true;
    while (!AtEnd()) {
        const QString line = Next();
        if (line.startsWith(QLatin1Char('}'))) return;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString name = (tab < 0 ? line : line.left(tab)).left(TVar::FileNameLimit);
        QString typeText = tab < 0 ? QString() : line.mid(tab + 1);
        if (const qsizetype brace = typeText.indexOf(QLatin1Char('{')); brace >= 0)
            typeText.truncate(brace);
        const auto type = static_cast<uint8_t>(Decimal(typeText) & 0xFF);
        if (type == 0) return; // ends the list

        const bool composite = type == Line::Discovery::Composite;
        bool keep = true;
        if (parent->Children.Count() >= ModelLimits::Children || number > 255) {
            Tell(QStringLiteral("В описании больше %1 переменных в одном списке: остальные не "
                                "прочитаны.")
                     .arg(ModelLimits::Children));
            keep = false;
        } else if (system_.VariableCount >= ModelLimits::Variables) {
            Tell(QStringLiteral("В описании больше %1 переменных: остальные не прочитаны.")
                     .arg(ModelLimits::Variables));
            keep = false;
        }
        TVar* v = nullptr;
        if (keep) {
            v = new TVar;
            v->Number = static_cast<uint8_t>(number);
            v->Type = type;
            v->SetFileName(name);
            v->Node = first ? node->AddChildFirst(name) : node->AddChild(name);
            first = false;
            system_.AddVariable(parent, v); // numbered by the reader: never a duplicate
            ++number;
        }
        if (composite) {
            if (!Next().startsWith(QLatin1Char('{'))) continue;
            if (v && level < ModelLimits::Levels) {
                ReadVariables(v, v->Node, 1, level + 1);
            } else {
                if (v)
                    Tell(QStringLiteral("В описании переменные глубже %1 уровней: они не "
                                        "прочитаны.")
                             .arg(ModelLimits::Levels));
                SkipList();
            }
        } else if (v) {
            v->Node->AddChild(QString()); // the place of its value
        }
    }
}

// Past the end of a list of sub-variables that is not read, with the lists inside it.
void Reader::SkipList()
{
    int open = 1;
    while (!AtEnd() && open > 0) {
        const QString line = Next();
        if (line.startsWith(QLatin1Char('{'))) ++open;
        if (line.startsWith(QLatin1Char('}'))) --open;
    }
}

void Reader::ReadMethods(TEObject* object)
{
    while (!AtEnd()) {
        const QString line = Next();
        if (line.startsWith(QLatin1Char(')'))) return;
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const int number = Decimal(space < 0 ? line : line.left(space));
        if (number == 0) return;
        const QString rest = space < 0 ? QString() : line.mid(space + 1);
        const qsizetype open = rest.indexOf(QLatin1Char('('));

        auto* m = new TMetod;
        m->Number = number;
        m->SetName(open < 0 ? rest : rest.left(open));
        if (open >= 0) {
            QString list = rest.mid(open + 1);
            if (const qsizetype close = list.indexOf(QLatin1Char(')')); close >= 0)
                list.truncate(close);
            for (const QString& parameter : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const qsizetype colon = parameter.indexOf(QLatin1Char(':'));
                const QString pname = colon < 0 ? parameter : parameter.left(colon);
                const int ptype = colon < 0 ? 0 : Decimal(parameter.mid(colon + 1));
                if (!m->AddParameter(pname.left(ParameterNameLimit), static_cast<uint8_t>(ptype)))
                    break;
            }
        }
        if (object->Methods.Count() >= ModelLimits::Methods) {
            Tell(QStringLiteral("В описании больше %1 методов у объекта: остальные не прочитаны.")
                     .arg(ModelLimits::Methods));
            delete m;
            continue;
        }
        m->Node = object->Node->AddChild(m->Name());
        if (!system_.AddMethod(object, m)) {
            object->Node->RemoveChild(object->Node->IndexOf(m->Node));
            delete m;
        }
    }
}

// Names are written so that reading them back finds them whole: no line breaks or tabs inside,
// no bracket that would end a list or a method's name early.
QString Clean(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 32) c = u' ';
    return text;
}

QString VariableName(const TVar& v)
{
    QString name = Clean(v.Node ? v.Node->Caption() : v.FileName());
    if (name.startsWith(u'}') || name.startsWith(u'{')) name[0] = u'_';
    return name;
}

QString MethodName(const TMetod& m)
{
    QString name = Clean(m.Node ? m.Node->Caption() : m.Name());
    name.replace(u'(', u'[').replace(u')', u']');
    return name;
}

QString ParameterName(QString name)
{
    for (QChar& c : name)
        if (c == u':' || c == u',' || c == u')' || c.unicode() < 32) c = u'_';
    return name;
}

void WriteVariables(QStringList& lines, const TVAROBJ& parent)
{
    for (const TVar* v : parent.Children) {
        if (!v) continue;
        lines << VariableName(*v) + QLatin1Char('\t') + QString::number(v->Type);
        if (v->IsComposite()) {
            lines << QStringLiteral("{");
            WriteVariables(lines, *v);
            lines << QStringLiteral("}");
        }
    }
}

} // namespace

DescriptionRead ReadDeviceDescription(TESystem& system, QByteArrayView bytes)
{
    return Reader(system, bytes).Read();
}

QByteArray DeviceDescriptionBytes(const TESystem& system)
{
    QStringList lines;
    for (const TEObject* o : system.Objects) {
        if (!o) continue;
        lines << QString::number(o->Number) + QLatin1Char(' ') +
                     Clean(o->Node ? o->Node->Caption() : QString());
        lines << QStringLiteral("{");
        WriteVariables(lines, *o);
        lines << QStringLiteral("}") << QStringLiteral("(");
        for (const TMetod* m : o->Methods) {
            if (!m) continue;
            QString line =
                QString::number(m->Number) + QLatin1Char(' ') + MethodName(*m) + QLatin1Char('(');
            for (int p = 0; p < std::min(m->ParameterCount, TMetod::MaxParameters); ++p)
                line += ParameterName(m->Parameters[p].Name) + QLatin1Char(':') +
                        QString::number(m->Parameters[p].Type) + QLatin1Char(',');
            lines << line + QLatin1Char(')');
        }
        lines << QStringLiteral(")");
    }
    return Text1251::EncodeLines(lines);
}

DeviceFileResult OpenDeviceFile(const QString& path, TESystem& system)
{
    DeviceFileResult r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.Error = file.errorString();
        return r;
    }
    const QByteArray bytes = file.read(DeviceFileMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        r.Error = file.errorString();
        return r;
    }
    if (bytes.size() > DeviceFileMaxBytes) {
        r.Error = QStringLiteral("файл больше %1 МБ, это не описание прибора")
                      .arg(DeviceFileMaxBytes / (1024 * 1024));
        return r;
    }
    r.Ok = true;
    r.Read = ReadDeviceDescription(system, bytes);
    return r;
}

QString SaveDeviceFile(const QString& path, const TESystem& system)
{
    return WriteFileSafelyReason(path, DeviceDescriptionBytes(system));
}
