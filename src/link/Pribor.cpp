#include "link/Pribor.h"

TVAROBJ::~TVAROBJ()
{
    for (TVar* v : Children)
        delete v;
}

TEObject::~TEObject()
{
    for (TMetod* m : Methods)
        delete m;
}

bool TMetod::AddParameter(const QString& name, uint8_t type)
{
    if (ParameterCount >= MaxParameters) return false;
    Parameters[ParameterCount].Name = name.left(2);
    Parameters[ParameterCount].Type = type;
    ++ParameterCount;
    return true;
}

TESystem::TESystem(const QString& systemName)
{
    SetSystemName(systemName);
}

TESystem::~TESystem()
{
    if (Port) Port->Close();
    for (TEObject* o : Objects)
        delete o;
}

bool TESystem::AddObject(TEObject* object)
{
    if (!object) return false;
    for (const TEObject* o : Objects)
        if (o && o->Number == object->Number) return false;
    Objects.Add(object);
    return true;
}

TEObject* TESystem::FindObject(uint8_t number) const
{
    TEObject* found = nullptr;
    for (TEObject* o : Objects)
        if (o && o->Number == number) found = o;
    return found;
}

bool TESystem::AddVariable(TVAROBJ* parent, TVar* variable)
{
    if (!parent || !variable) return false;
    parent->Children.Pack();
    if (FindVariable(parent, variable->Number)) return false;
    parent->Children.Add(variable);
    ++VariableCount;
    return true;
}

TVar* TESystem::FindVariable(const TVAROBJ* parent, uint8_t number) const
{
    if (!parent) return nullptr;
    const TMList<TVar>& list = parent->Children;
    // AddVariable keeps numbers unique within a list, so the variable found where its number
    // usually stands is the first with it: a lookup costs nothing while the walk of a large
    // instrument looks up every variable by number.
    for (int guess : {int(number), int(number) - 1})
        if (TVar* v = list[guess]; v && v->Number == number) return v;
    for (TVar* v : list)
        if (v && v->Number == number) return v;
    return nullptr;
}

bool TESystem::AddMethod(TEObject* object, TMetod* method)
{
    if (!object || !method) return false;
    object->Methods.Pack();
    for (const TMetod* m : object->Methods)
        if (m->Number == method->Number) return false;
    object->Methods.Add(method);
    return true;
}

TMetod* TESystem::FindMethod(const TEObject* object, uint8_t number) const
{
    if (!object) return nullptr;
    for (TMetod* m : object->Methods)
        if (m && m->Number == number) return m;
    return nullptr;
}
