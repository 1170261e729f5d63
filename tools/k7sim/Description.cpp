#include "Description.h"

#include "link/DeviceFiles.h"
#include "link/ProtocolNames.h"

#include <map>

namespace k7sim {

using namespace Line;

namespace {

constexpr uint8_t Byte = Parameter::Byte, Word = Parameter::Word, WordToo = Parameter::WordToo,
                  Long = Parameter::Long, Text = Parameter::Text, Unsent = Parameter::Unsent;

DescribedVariable Leaf(const char16_t* name, uint8_t type, const char16_t* value = u"0")
{
    return {QString::fromUtf16(name), type, QString::fromUtf16(value), {}};
}

DescribedVariable Group(const char16_t* name, std::vector<DescribedVariable> children)
{
    return {QString::fromUtf16(name), Discovery::Composite, QString(), std::move(children)};
}

DescribedMethod Call(uint16_t number, std::vector<DescribedParameter> parameters = {})
{
    return {number, std::move(parameters)};
}

DescribedParameter P(const char16_t* name, uint8_t type)
{
    return {QString::fromUtf16(name), type};
}

// A gas channel of the values object: its value, detector reading and the two amplitudes.
DescribedVariable Channel(const char16_t* name, const char16_t* value)
{
    return Group(name, {Leaf(value, Text), Leaf(u"ППИ", Text), Leaf(u"АМПЛ.СИГН.", Text),
                        Leaf(u"АМПЛ.НУЛЯ", Text)});
}

} // namespace

bool DescribedVariable::Composite() const
{
    return type == Discovery::Composite;
}

const DescribedObject* Description::Find(uint8_t object) const
{
    for (const DescribedObject& o : objects)
        if (o.number == object) return &o;
    return nullptr;
}

DescribedObject* Description::Find(uint8_t object)
{
    return const_cast<DescribedObject*>(std::as_const(*this).Find(object));
}

const DescribedVariable* Description::At(uint8_t object, const std::vector<uint8_t>& path,
                                         int& used) const
{
    used = 0;
    const DescribedObject* o = Find(object);
    if (!o || path.empty() || path[0] >= o->variables.size()) return nullptr;
    const DescribedVariable* v = &o->variables[path[0]];
    used = 1;
    // Below a composite the next number names a sub-variable (from 1); a 0 there means the
    // composite itself.
    while (v->Composite() && static_cast<size_t>(used) < path.size() && path[used] != 0) {
        const size_t i = path[used] - 1u;
        if (i >= v->children.size()) return nullptr;
        v = &v->children[i];
        ++used;
    }
    return v;
}

Description Description::Builtin()
{
    Description d;
    // The values object: group g is variable g and item i its sub-variable i, so a variable
    // request asks exactly what a reading request asks. Variable 0 is the analyser's status.
    d.objects.push_back(DescribedObject{
        Object::Values,
        QStringLiteral("Измерения"),
        {
            Leaf(u"Состояние", Byte),
            Channel(u"CO", u"CO %"),
            Channel(u"CH", u"CH ppm"),
            Channel(u"CO2", u"CO2 %"),
            Group(u"O2", {Leaf(u"O2 %", Text), Leaf(u"O2 ППИ", Text)}),
            Group(u"n", {Leaf(u"nоб/мин", Text), Leaf(u"nтакт", Text), Leaf(u"nчувст.", Text)}),
            Group(u"t", {Leaf(u"t°C", Text), Leaf(u"tЛЯМБДА", Text), Leaf(u"tТОПЛИВО", Text)}),
            Group(u"NOx", {Leaf(u"NOx ppm", Text), Leaf(u"NOx _ППИ", Text)}),
            Leaf(u"ОП.АМП", Text),
            Leaf(u"ОП.АМП.НУЛЬ", Text),
            Leaf(u"ОП.АМП.КОРР.", Text),
            Leaf(u"ДАВЛЕНИЕ", Text),
            Leaf(u"ТЕМП.КЮВЕТЫ", Text),
        },
        {},
    });
    d.objects.push_back(DescribedObject{
        Object::Pump,
        QStringLiteral("Насос"),
        {Leaf(u"Состояние", Word)},
        {Call(Method::PumpToggle), Call(Method::Zero)},
    });
    d.objects.push_back(DescribedObject{
        Object::Thermostat,
        QStringLiteral("Термостат"),
        {Leaf(u"Режим", Byte, u"1"), Leaf(u"Уставка", Text, u"40.0"),
         Leaf(u"Гистерезис", Text, u"0.5"), Leaf(u"Мощность", Text), Leaf(u"Температура", Text)},
        {Call(Discovery::WriteVariable, {P(u"Nv", Byte), P(u"Зн", Text)})},
    });
    d.objects.push_back(DescribedObject{
        Described::Settings,
        QStringLiteral("Настройки"),
        {
            Leaf(u"Адрес", Byte),
            Group(u"Линия", {Leaf(u"Скорость", Long, u"9600"), Leaf(u"Формат", Text, u"8N1")}),
            Group(u"Усилитель", {Group(u"Канал CO", {Leaf(u"Усиление", Text, u"1.215"),
                                                     Leaf(u"Смещение", Text, u"0.012")}),
                                 Group(u"Канал CH", {Leaf(u"Усиление", Text, u"1.340"),
                                                     Leaf(u"Смещение", Text, u"0.020")}),
                                 Leaf(u"Фильтр", Byte, u"4")}),
            Leaf(u"Версия", Text, u"2.07"),
        },
        {
            Call(Discovery::WriteVariable, {P(u"Nv", Byte), P(u"Зн", Text)}),
            Call(Described::Check, {P(u"a", Byte), P(u"b", Word), P(u"Тк", Text)}),
            Call(Described::Sum, {P(u"a", Byte), P(u"b", Word), P(u"c", Long)}),
            Call(Described::FileCall, {P(u"Им", Text), P(u"Фл", Unsent)}),
            Call(Described::Divide, {P(u"a", Word), P(u"b", WordToo)}),
            Call(Described::Reset),
        },
    });
    for (const char16_t* name : {
             u"Ошибка",    u"Пуск",      u"Запись знака", u"Чтение знака", u"Стоп",
             u"Записать",  u"Сохранить", u"Читать",       u"Загрузить",    u"Связь",
             u"Тест",      u"Версия",    u"Объект",       u"Переменная",   u"Имя метода",
             u"Метод",     u"Проверка",  u"Сумма",        u"Ноль",         u"Файл",
             u"Деление",   u"Сброс",     u"Резерв 22",    u"Резерв 23",    u"Резерв 24",
             u"Резерв 25", u"Насос",
         })
        d.methodNames << QString::fromUtf16(name);
    return d;
}

namespace {

DescribedVariable FromModel(const TVar& v)
{
    DescribedVariable d{v.Node ? v.Node->Caption() : v.FileName(), v.Type, QStringLiteral("0"), {}};
    for (const TVar* child : v.Children)
        if (child) d.children.push_back(FromModel(*child));
    return d;
}

} // namespace

std::optional<Description> Description::FromFile(const QString& path, QString& error)
{
    TESystem model;
    const DeviceFileResult read = OpenDeviceFile(path, model);
    if (!read.Ok) {
        error = read.Error;
        return std::nullopt;
    }
    if (!read.Read.Message.isEmpty()) {
        error = read.Read.Message.trimmed();
        return std::nullopt;
    }
    Description d;
    std::map<int, QString> names;
    for (const TEObject* o : model.Objects) {
        DescribedObject object{o->Number, o->Node ? o->Node->Caption() : QString(), {}, {}};
        for (const TVar* v : o->Children)
            if (v) object.variables.push_back(FromModel(*v));
        for (const TMetod* m : o->Methods) {
            DescribedMethod method{static_cast<uint16_t>(m->Number), {}};
            for (int p = 0; p < m->ParameterCount; ++p)
                method.parameters.push_back({m->Parameters[p].Name, m->Parameters[p].Type});
            object.methods.push_back(method);
            if (m->Number >= 0 && m->Number < ModelLimits::MethodNames)
                names.emplace(m->Number, m->Name());
        }
        d.objects.push_back(std::move(object));
    }
    // Method names go by number: numbers no method of the file has get a name of their own.
    const int count = names.empty() ? 0 : names.rbegin()->first + 1;
    for (int n = 0; n < count; ++n) {
        const auto found = names.find(n);
        d.methodNames << (found != names.end() ? found->second : QStringLiteral("Метод %1").arg(n));
    }
    return d;
}

} // namespace k7sim
