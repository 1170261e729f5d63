#include "link/FrameLog.h"

#include "common/Text1251.h"
#include "link/ProtocolNames.h"
#include "link/Protokol.h"

#include <array>

using namespace Line;

namespace {

// Groups 1 to 16; groups above 7 have one item, named after the group.
const std::array<const char16_t*, 17> GroupNames = {
    u"",
    u"CO",
    u"CH",
    u"CO2",
    u"O2",
    u"n",
    u"t",
    u"NOx",
    u"ОП.АМП",
    u"ОП.АМП.НУЛЬ",
    u"ОП.АМП.КОРР.",
    u"ДАВЛЕНИЕ",
    u"ТЕМП.КЮВЕТЫ",
    u"АРУ",
    u"ВВОД.ДАВЛ.",
    u"ЯРК.ИЗЛ.",
    u"CO корр.",
};

// Items 2 to 22 of the CO, CH and CO2 channels; item 1 is the channel's value.
const std::array<const char16_t*, 23> ChannelItems = {
    u"",           u"",     u"ППИ",          u"АМПЛ.СИГН.",   u"АМПЛ.НУЛЯ",  u"КОРР.АМПЛ.",
    u"КОЭФ.УСИЛ.", u"ПГС1", u"ПГС2",         u"ПГС3",         u"ПГС П",      u"ППИ1",
    u"ППИ2",       u"ППИ3", u"П_ППЧ СО2",    u"ЛИН.1",        u"ЛИН.2",      u"ЛИН.3",
    u"КОЭФ.CO2",   u"АРУ",  u"ДАВЛ.КАЛИБР.", u"ТЕМП.КАЛИБР.", u"ТЕМП.КОЭФ.",
};

QString Name(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

QString QuantityName(int group, int item)
{
    if (group < Group::First || group > Group::Last || item < Item::First) return {};
    if (group > Group::LastWithItems)
        return item == Item::Single ? Name(GroupNames[group]) : QString();
    switch (group) {
    case Group::CO:
    case Group::CH:
    case Group::CO2: {
        static const char16_t* const values[] = {u"CO %", u"CH ppm", u"CO2 %"};
        if (item == Item::Reading) return Name(values[group - Group::CO]);
        return item < static_cast<int>(ChannelItems.size()) ? Name(ChannelItems[item]) : QString();
    }
    case Group::O2: {
        static const char16_t* const items[] = {u"O2 %", u"O2 ППИ", u"O2 АМПЛ.СИГН.",
                                                u"O2 АМПЛ.НУЛЯ", u"O2 Gn"};
        return item <= 5 ? Name(items[item - 1]) : QString();
    }
    case Group::EngineSpeed: {
        static const char16_t* const items[] = {u"nоб/мин", u"nтакт", u"nчувст."};
        return item <= 3 ? Name(items[item - 1]) : QString();
    }
    case Group::Engine: {
        static const char16_t* const items[] = {u"t°C",     u"tЛЯМБДА", u"tТОПЛИВО",
                                                u"tВХОД.U", u"tt100",   u"tt0"};
        return item <= 6 ? Name(items[item - 1]) : QString();
    }
    case Group::NOx: {
        static const char16_t* const items[] = {u"NOx ppm", u"NOx _ППИ", u"NOx _АмплСигн",
                                                u"NOx _АмплНуля", u"NOx Gn"};
        return item <= 5 ? Name(items[item - 1]) : QString();
    }
    }
    return {};
}

QString FrameLogName(const TProtokol& frame)
{
    const int d0 = frame.Data[0];
    if (frame.Object == Object::Thermostat && d0 == Thermostat::Power)
        return QStringLiteral("Терм.Мощн.");
    if (frame.Object == Object::Thermostat && d0 == Thermostat::Temperature)
        return QStringLiteral("Терм.Темпер.");
    const int item = d0 <= Group::LastWithItems ? frame.Data[1] : Item::Single;
    if (d0 > Group::Last || item > 21) return QStringLiteral("---");
    return QuantityName(d0, item);
}

QString AnswerText(const TProtokol& frame)
{
    const bool afterItem = frame.Data[0] <= Group::LastWithItems && frame.Object == Object::Values;
    QByteArray text;
    for (int i = afterItem ? Data::TextAfterItem : Data::TextAfterKey;
         i <= TProtokol::MaxData && frame.Data[i] != 0; ++i)
        text.append(static_cast<char>(frame.Data[i]));
    return Text1251::Decode(text);
}

QString FrameLogLine(const TProtokol& frame, const QString& text)
{
    QStringList fields;
    for (int i = 0; i < 6; ++i)
        fields << QString::number(frame.Data[i]);
    fields << QString::number(frame.Method) << QString::number(frame.Object)
           << QString::number(frame.SignedValue()) << text << FrameLogName(frame);
    return fields.join(QLatin1Char('\t'));
}
