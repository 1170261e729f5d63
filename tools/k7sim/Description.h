#pragma once
// What the simulated instrument tells about itself when the program asks it to describe itself
// (the "OLD" exchange): its objects, the variables of each (composite ones hold sub-variables),
// the names of its methods by number and the methods of each object with their parameters. The
// built-in description is the one place that says what k7sim describes; tests compare the tree
// the program learns with it. A device description file can stand in for it (--describe).
//
// Numbering is by position, as discovery asks: an object's variables are numbers 0, 1, 2 ..., a
// composite's sub-variables 1, 2, 3 ....

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace k7sim {

struct DescribedVariable {
    QString name;
    uint8_t type = 2; // 10 composite, any other a leaf
    QString value;    // a leaf's value when nothing live stands behind it; methods may set it
    std::vector<DescribedVariable> children;

    bool Composite() const;
};

struct DescribedParameter {
    QString name; // up to two characters
    uint8_t type = 1;
};

struct DescribedMethod {
    uint16_t number = 0;
    std::vector<DescribedParameter> parameters;
};

struct DescribedObject {
    uint8_t number = 0;
    QString name;
    std::vector<DescribedVariable> variables;
    std::vector<DescribedMethod> methods;
};

struct Description {
    std::vector<DescribedObject> objects;
    QStringList methodNames; // by method number

    const DescribedObject* Find(uint8_t object) const;
    DescribedObject* Find(uint8_t object);
    // The variable at the numbers of `path` (an object's variable, then sub-variables while
    // composite); how many numbers it took goes to `used`. Null when there is none.
    const DescribedVariable* At(uint8_t object, const std::vector<uint8_t>& path, int& used) const;

    // What k7sim describes unless told otherwise: the values object (the measured quantities as
    // composites of their items), the pump, the cell's thermostat and a settings object three
    // levels deep whose methods take parameters of every type.
    static Description Builtin();
    // A device description file; nothing, with the reason in `error`, when it cannot be read.
    static std::optional<Description> FromFile(const QString& path, QString& error);
};

// The objects and methods of the built-in description that are not the analyser's own.
namespace Described {
inline constexpr uint8_t Settings = 30;  // the settings object
inline constexpr uint16_t Check = 16;    // (a:1, b:2, Тк:6): value a + b, the parameters echoed
inline constexpr uint16_t Sum = 17;      // (a:1, b:2, c:4): value a + b + c, echoed
inline constexpr uint16_t FileCall = 19; // (Им:6, Фл:7): never sent by the program
inline constexpr uint16_t Divide = 20;   // (a:2, b:3): value a / b; an error answer for b = 0
inline constexpr uint16_t Reset = 21;    // (): the written values back to their start
} // namespace Described

} // namespace k7sim
