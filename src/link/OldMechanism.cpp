#include "link/OldMechanism.h"

#include "common/Text1251.h"

#include <algorithm>

using namespace Line;

namespace {

// The walk's cursors are bytes: lists are never followed past this many entries.
constexpr int CursorEnd = 255;

int ListCount(int count)
{
    return std::min(count, CursorEnd);
}

// A text of the frame from `start` up to a 0 byte or the last data index; bytes below 10 become
// digits, as everywhere the analyser's texts are read.
QString TextAt(TProtokol& frame, int start)
{
    return Text1251::Decode(ExtractText(frame, start));
}

} // namespace

OldExchange::OldExchange(TESystem& system) : system_(system) {}

QString OldExchange::TaskName(int task)
{
    switch (task) {
    case SearchSystem:
        return QStringLiteral("ПОИСК СИСТЕМЫ");
    case AskObjects:
        return QStringLiteral("ОПРОС ОБЪЕКТОВ");
    case AskMethodNames:
        return QStringLiteral("ОПРОС НАЗВАНИЙ МЕТОДОВ");
    case AskVariables:
        return QStringLiteral("ОПРОС НАЗВАНИЙ ПЕРЕМЕННЫХ");
    case AskMethods:
        return QStringLiteral("ОПРОС МЕТОДОВ");
    case PollVariables:
        return QStringLiteral("ОПРОС ПЕРЕМЕННЫХ");
    case TESystem::TaskPrinterClock:
    case Printer::ClockHold:
    case Printer::ClockRelease:
        return QStringLiteral("ЧАСЫ ПРИНТЕРА");
    default:
        return QString::number(task);
    }
}

void OldExchange::Tell(const QString& text)
{
    emit Note(text);
}

void OldExchange::Tell(Limit limit, const QString& text)
{
    if (told_ & limit) return;
    told_ |= limit;
    Tell(text);
}

QString OldExchange::ObjectName(const TEObject& object) const
{
    const QString caption = object.Node ? object.Node->Caption() : QString();
    return caption.isEmpty() ? QStringLiteral("объект %1").arg(object.Number)
                             : QStringLiteral("объект %1 «%2»").arg(object.Number).arg(caption);
}

// ---- cursors ----

void OldExchange::ClearCursor()
{
    std::fill(std::begin(system_.Path), std::end(system_.Path), uint8_t{0});
    system_.PathDepth = 0;
}

void OldExchange::StartDiscovery()
{
    system_.Task = ownTask_ = SearchSystem;
    system_.ObjectIndex = 0;
    ClearCursor();
    idleAnswers_ = 0;
    told_ = 0;
    variableAnswers_ = 0;
}

void OldExchange::Resume()
{
    if (system_.Objects.Count() == 0)
        StartDiscovery();
    else
        system_.Task = ownTask_;
}

void OldExchange::DescriptionLoaded()
{
    system_.Task = ownTask_ = PollVariables;
    system_.ObjectIndex = 0;
    ClearCursor();
    idleAnswers_ = 0;
}

void OldExchange::NextObject(uint16_t next)
{
    ClearCursor();
    idleAnswers_ = 0;
    if (system_.ObjectIndex + 1 < system_.Objects.Count() && system_.ObjectIndex + 1 < CursorEnd) {
        ++system_.ObjectIndex;
    } else {
        system_.ObjectIndex = 0;
        system_.Task = next;
    }
}

void OldExchange::AdvanceCursor()
{
    int& depth = system_.PathDepth;
    if (depth < 1) {
        NextObject(AskMethods);
    } else if (system_.Path[depth - 1] >= CursorEnd) {
        LevelEnded();
    } else {
        ++system_.Path[depth - 1];
    }
}

void OldExchange::LevelEnded()
{
    int& depth = system_.PathDepth;
    if (depth < 1) {
        // An object without a single variable: the next object's variables are asked for all
        // the same.
        NextObject(AskMethods);
        return;
    }
    system_.Path[depth - 1] = 0;
    --depth;
    AdvanceCursor(); // at depth 0 this moves on to the next object
}

void OldExchange::Idle()
{
    if (++idleAnswers_ < MaxIdleAnswers) return;
    Tell(RepeatsLimit,
         QStringLiteral("Прибор %1 раз подряд не сообщил ничего нового: «%2» прекращён.")
             .arg(idleAnswers_)
             .arg(TaskName(system_.Task)));
    idleAnswers_ = 0;
    switch (system_.Task) {
    case AskObjects:
        system_.Task = AskMethodNames;
        system_.ObjectIndex = 0;
        break;
    case AskMethodNames:
        system_.Task = AskVariables;
        system_.ObjectIndex = 0;
        ClearCursor();
        break;
    case AskVariables:
        NextObject(AskMethods);
        break;
    case AskMethods:
        NextObject(PollVariables);
        break;
    default:
        break;
    }
}

// ---- requests ----

bool OldExchange::Send()
{
    if (system_.Port) system_.Send.SendRequest(*system_.Port);
    // As with the other mechanism, a failed send is not reported: the next poll sends again.
    return true;
}

bool OldExchange::PollOld()
{
    TProtokol& s = system_.Send;
    bool sent = false;
    const int objects = system_.Objects.Count();
    switch (system_.Task) {
    case SearchSystem:
        s.Object = Discovery::System, s.Method = Discovery::ReadVariable, s.Length = 2;
        s.Data[0] = Discovery::SystemKey, s.Data[1] = Data::End;
        sent = Send();
        break;
    case AskObjects:
        s.Object = Discovery::System, s.Method = Discovery::ObjectAt, s.Length = 3;
        s.Data[0] = static_cast<uint8_t>(objects), s.Data[1] = 0, s.Data[2] = Data::End;
        sent = Send();
        break;
    case AskMethodNames: {
        const auto known = static_cast<uint8_t>(system_.MethodNames.size());
        s.Object = Discovery::System, s.Method = Discovery::MethodName;
        s.Length = Discovery::MethodNameRequestLength;
        s.Data[0] = known, s.Data[Discovery::MethodNameRequestLength - 1] = Data::End;
        system_.ObjectIndex = known;
        sent = Send();
        break;
    }
    case AskVariables:
    case AskMethods: {
        const int index = system_.ObjectIndex;
        const TEObject* o = system_.Objects[index];
        if (!o) {
            // No object here: the next one, or the next task once the list is through.
            if (index + 1 < objects) {
                ++system_.ObjectIndex;
            } else {
                system_.ObjectIndex = 0;
                ++system_.Task;
                ClearCursor();
            }
            break;
        }
        s.Object = o->Number;
        if (system_.Task == AskVariables) {
            const int depth = std::clamp(system_.PathDepth, 0, ModelLimits::Levels);
            s.Method = Discovery::VariableAt, s.Length = Discovery::VariableRequestLength;
            s.Data[Discovery::VariableRequestLength - 1] = Data::End;
            if (o->Children.Count() > 0) {
                for (int i = 0; i <= depth; ++i)
                    s.Data[i] = system_.Path[i];
            } else {
                s.Data[0] = s.Data[1] = 0;
            }
            s.Data[depth + 1] = 0;
        } else {
            s.Method = Discovery::MethodAt, s.Length = Discovery::MethodRequestLength;
            s.Data[Discovery::MethodRequestLength - 1] = Data::End;
            s.Data[0] = static_cast<uint8_t>(o->Methods.Count() + 1), s.Data[1] = 0;
            system_.Path[0] = static_cast<uint8_t>(o->Methods.Count());
        }
        sent = Send();
        break;
    }
    case PollVariables:
        sent = PollExpanded();
        break;
    default:
        system_.Task = SearchSystem;
        break;
    }
    ownTask_ = system_.Task;
    return sent;
}

void OldExchange::RequestTypes()
{
    TProtokol& s = system_.Send;
    s.Object = Discovery::System, s.Method = Discovery::ObjectAt, s.Length = 1;
    s.Data[0] = 0;
    Send();
}

// The walk of task 5. Its cursors act like the digits of a counter: C[0] the object, C[1] the
// top-level variable's number, C[k] the list position of the child at nesting level k. Each poll
// sends the first due leaf from where the last one stopped, so the expanded leaves are read one
// per poll in list order. Only the nodes of leaves and of composites below the top level are
// consulted; a poll costs one pass over the variables at most, however many there are.
bool OldExchange::PollExpanded()
{
    TProtokol& s = system_.Send;
    int* c = cursor_;
    c[0] = system_.ObjectIndex;
    for (int k = 1; k < 9; ++k)
        c[k] = system_.Path[k - 1];
    const auto store = [&] {
        system_.ObjectIndex = static_cast<uint8_t>(c[0]);
        for (int k = 1; k < 9; ++k)
            system_.Path[k - 1] = static_cast<uint8_t>(c[k]);
    };

    const int objects = ListCount(system_.Objects.Count());
    while (c[0] < objects) {
        if (const TEObject* o = system_.Objects[c[0]]) {
            s.Object = o->Number, s.Method = Discovery::ReadVariable;
            length_ = 1;
            bool found = false;
            const int variables = ListCount(o->Children.Count());
            while (c[1] < variables) {
                if (const TVar* v = system_.FindVariable(o, static_cast<uint8_t>(c[1]))) {
                    s.Data[0] = v->Number;
                    length_ = 2;
                    if (Walk(*v, 2)) {
                        found = true;
                        break;
                    }
                }
                ++c[1];
            }
            if (found) {
                s.Length = static_cast<uint8_t>(length_);
                s.Data[length_ - 1] = Data::End;
                store();
                return Send();
            }
        }
        std::fill(c + 1, c + 9, 0);
        ++c[0];
    }
    c[0] = c[1] = 0;
    store();
    return false;
}

bool OldExchange::Walk(const TVar& v, int d)
{
    int* c = cursor_;
    if (!v.IsComposite()) {
        if (!v.Node || !v.Node->Expanded) return false;
        ++c[d - 1];
        return true;
    }
    if (d > 8) return false; // deeper than the cursors reach; the model never holds it
    TProtokol& s = system_.Send;
    const int n = ListCount(v.Children.Count());
    bool found = false;
    while (c[d] < n) {
        const TVar* child = v.Children[c[d]];
        if (child && child->Node && child->Node->Expanded) {
            length_ = d + 2;
            found = child->IsComposite() ? Walk(*child, d + 1) : (++c[d], true);
            if (found) {
                s.Data[d - 1] = child->Number;
                // The last child done carries into the level above, like a counter's digit;
                // after a composite child too, or the variables after this one would never
                // come round.
                if (c[d] >= n) {
                    c[d] = 0;
                    ++c[d - 1];
                }
                break;
            }
        }
        ++c[d];
    }
    if (c[d] >= n) c[d] = 0;
    return found;
}

// ---- answers ----

int OldExchange::DispatchOld()
{
    TProtokol& f = system_.Receive;
    lastText_.clear();
    int code = ExchangeEngine::ReceiveOk;
    switch (f.Method) {
    case Discovery::ErrorAnswer:
        code = ExchangeEngine::ErrorAnswer;
        break;
    case Discovery::ReadVariable:
        code = f.RequestKind ? SearchRequest(f) : ReadAnswer(f);
        break;
    case Discovery::ObjectAt:
        ObjectAnswer(f);
        break;
    case Discovery::VariableAt:
        VariableAnswer(f);
        break;
    case Discovery::MethodName:
        MethodNameAnswer(f);
        break;
    case Discovery::MethodAt:
        MethodAnswer(f);
        break;
    default:
        code = ExchangeEngine::MethodResult;
        break;
    }
    ownTask_ = system_.Task;
    return code;
}

int OldExchange::SearchRequest(const TProtokol& frame)
{
    if (frame.Object != Discovery::System || frame.Data[0] != Discovery::SystemKey)
        return ExchangeEngine::ReceiveOk;
    TProtokol reply;
    reply.Object = Discovery::System, reply.Method = Discovery::ReadVariable;
    reply.Value = Discovery::SearchReplyValue;
    reply.Length = sizeof Discovery::SearchReply;
    std::copy(std::begin(Discovery::SearchReply), std::end(Discovery::SearchReply), reply.Data);
    const int n = frame.DataBytes();
    reply.ReplyAddress = frame.Data[n > 0 ? n - 1 : 0];
    if (system_.Port) reply.SendReply(*system_.Port);
    system_.Path[0] = static_cast<uint8_t>(system_.MethodNames.size());
    return ExchangeEngine::ReceiveOk;
}

int OldExchange::ReadAnswer(TProtokol& frame)
{
    const TEObject* o = system_.FindObject(frame.Object);
    if (!o) {
        if (frame.Object == Discovery::System && frame.Data[0] == Discovery::SystemKey) {
            // The system answered the search: our address and its name.
            system_.Send.Address = static_cast<uint8_t>(frame.Value & 0xFF);
            QByteArray name;
            for (int i = 1; i <= TProtokol::MaxData && frame.Data[i] != 0 &&
                            name.size() < TESystem::SystemNameLimit;
                 ++i)
                name.append(static_cast<char>(frame.Data[i]));
            system_.SetSystemName(Text1251::Decode(name));
            lastText_ = system_.SystemName();
        }
        system_.Task = AskObjects;
        return ExchangeEngine::UnknownObject;
    }
    const TVAROBJ* parent = o;
    const TVar* v = nullptr;
    int i = 0;
    while (i < ModelLimits::Levels) {
        v = system_.FindVariable(parent, frame.Data[i++]);
        if (!v || !v->IsComposite()) break;
        parent = v;
    }
    if (v && !v->IsComposite()) {
        lastText_ = TextAt(frame, i);
        if (v->Node && v->Node->Child(0)) v->Node->Child(0)->SetCaption(lastText_);
    }
    return ExchangeEngine::ReceiveOk;
}

void OldExchange::ObjectAnswer(TProtokol& frame)
{
    if (frame.Value == 0) {
        system_.Task = AskMethodNames;
        system_.ObjectIndex = 0;
        Learned();
        return;
    }
    const auto number = static_cast<uint8_t>(frame.Value & 0xFF);
    if (system_.FindObject(number)) {
        if (system_.ObjectIndex < CursorEnd) ++system_.ObjectIndex;
        Idle();
        return;
    }
    if (system_.Objects.Count() >= ModelLimits::Objects) {
        Tell(ObjectsLimit,
             QStringLiteral("Прибор сообщил больше %1 объектов: остальные не изучены.")
                 .arg(ModelLimits::Objects));
        system_.Task = AskMethodNames;
        system_.ObjectIndex = 0;
        return;
    }
    auto* o = new TEObject;
    o->Number = number;
    system_.AddObject(o);
    lastText_ = TextAt(frame, 2);
    o->Node = system_.Tree.AddChild(lastText_.isEmpty() ? QString::number(frame.Value) : lastText_);
    Learned();
}

void OldExchange::MethodNameAnswer(const TProtokol& frame)
{
    if (frame.Value == 0) {
        system_.Task = AskVariables;
        system_.ObjectIndex = 0;
        ClearCursor();
        Learned();
        return;
    }
    if (system_.MethodNames.size() >= ModelLimits::MethodNames) {
        Tell(NamesLimit,
             QStringLiteral("Прибор сообщил больше %1 названий методов: остальные не изучены.")
                 .arg(ModelLimits::MethodNames));
        system_.Task = AskVariables;
        system_.ObjectIndex = 0;
        ClearCursor();
        return;
    }
    QByteArray name;
    for (int i = 1; i <= Discovery::MethodNameEnd && frame.Data[i] != 0; ++i)
        name.append(static_cast<char>(frame.Data[i]));
    lastText_ = Text1251::Decode(name);
    system_.MethodNames.append(lastText_);
    Learned();
}

void OldExchange::VariableAnswer(TProtokol& frame)
{
    TEObject* o = system_.FindObject(frame.Object);
    if (!o) {
        NextObject(AskMethods);
        return;
    }
    if (++variableAnswers_ > MaxVariableAnswers) {
        Tell(AnswersLimit, QStringLiteral("Прибор дал больше %1 ответов о переменных: опрос "
                                          "переменных прекращён.")
                               .arg(MaxVariableAnswers));
        system_.Task = AskMethods;
        system_.ObjectIndex = 0;
        ClearCursor();
        return;
    }
    if (frame.Value == 0) {
        LevelEnded();
        Learned();
        return;
    }

    // Follow the numbers in the data as far as the model knows them.
    TVAROBJ* parent = o;
    TVar* v = nullptr;
    int e = 0;
    while (e < ModelLimits::Levels) {
        v = system_.FindVariable(parent, frame.Data[e++]);
        if (!v || !v->IsComposite()) break;
        parent = v;
    }
    int& depth = system_.PathDepth;
    depth = e;
    if (v) {
        // Known already: taken as the answer for the cursor's place only when it names it,
        // else it is an answer repeated and changes nothing.
        if (system_.Path[depth - 1] == frame.Data[e - 1]) {
            AdvanceCursor();
            Learned();
        } else {
            Idle();
        }
        return;
    }

    const auto type = static_cast<uint8_t>(frame.Value & 0xFF);
    const bool composite = type == Discovery::Composite;
    if (parent->Children.Count() >= ModelLimits::Children) {
        Tell(ChildrenLimit,
             QStringLiteral("%1: больше %2 переменных в одном списке, остальные не изучены.")
                 .arg(ObjectName(*o))
                 .arg(ModelLimits::Children));
        LevelEnded();
        return;
    }
    if (system_.VariableCount >= ModelLimits::Variables) {
        Tell(VariablesLimit,
             QStringLiteral("Прибор сообщил больше %1 переменных: остальные не изучены.")
                 .arg(ModelLimits::Variables));
        system_.Task = AskMethods;
        system_.ObjectIndex = 0;
        ClearCursor();
        return;
    }
    if (composite && e >= ModelLimits::Levels) {
        // Its sub-variables would lie deeper than the cursors follow; so would those of its
        // siblings, which are not asked for either.
        Tell(LevelsLimit, QStringLiteral("%1: переменные глубже %2 уровней не изучены.")
                              .arg(ObjectName(*o))
                              .arg(ModelLimits::Levels));
        LevelEnded();
        return;
    }

    auto* nv = new TVar;
    nv->Number = frame.Data[e - 1];
    nv->Type = type;
    lastText_ = TextAt(frame, composite ? e + 1 : e);
    nv->SetReportedName(lastText_);
    system_.AddVariable(parent, nv); // not there, as the path showed
    if (TreeNode* parentNode = parent->Node) {
        // Top-level variable 0 leads its object's list; every other one follows its siblings,
        // and sub-variables stay under their composite.
        nv->Node = parent == o && nv->Number == 0 ? parentNode->AddChildFirst(nv->ReportedName())
                                                  : parentNode->AddChild(nv->ReportedName());
        if (!composite) nv->Node->AddChild(QString()); // the place of its value
    }
    if (composite) {
        ++depth;
        system_.Path[depth - 1] = 0;
    }
    AdvanceCursor(); // a new composite's first child is asked as number 1
    Learned();
}

void OldExchange::MethodAnswer(const TProtokol& frame)
{
    if (frame.Value != 0) {
        TEObject* o = system_.FindObject(frame.Object);
        if (!o) {
            Idle();
            return;
        }
        bool added = false;
        if (system_.FindMethod(o, static_cast<uint8_t>(frame.Value & 0xFF))) {
            ++system_.Path[0];
        } else if (o->Methods.Count() >= ModelLimits::Methods) {
            Tell(MethodsLimit, QStringLiteral("%1: больше %2 методов, остальные не изучены.")
                                   .arg(ObjectName(*o))
                                   .arg(ModelLimits::Methods));
        } else {
            auto* m = new TMetod;
            m->Number = frame.Value;
            for (int i = 1; i + 2 <= Discovery::ParameterTriplesEnd && frame.Data[i] != 0; i += 3) {
                QByteArray name(1, static_cast<char>(frame.Data[i]));
                if (frame.Data[i + 1] != 0) name.append(static_cast<char>(frame.Data[i + 1]));
                if (!m->AddParameter(Text1251::Decode(name), frame.Data[i + 2])) break;
            }
            added = system_.AddMethod(o, m);
            if (added) {
                const QString caption = m->Number < system_.MethodNames.size()
                                            ? system_.MethodNames[m->Number]
                                            : QStringLiteral("НЕИЗВЕСТНЫЙ МЕТОД");
                lastText_ = caption;
                if (o->Node)
                    m->Node = frame.Data[0] != 0 ? o->Node->AddChild(caption)
                                                 : o->Node->AddChildFirst(caption);
            } else {
                delete m;
            }
        }
        if (added) {
            Learned();
            return;
        }
    }
    NextObject(PollVariables);
}
