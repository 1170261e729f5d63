#pragma once
// The instrument as a set of numbered objects, each with numbered variables (composite ones hold
// sub-variables) and numbered methods. TESystem is also the hub of the exchange: it owns the port
// and the two frames.

#include "link/Protokol.h"
#include "link/Serial.h"
#include "link/TreeNode.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// A list of pointers to elements. The list does not own them; their parent element does.
template <class T> class TMList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T* operator[](int i) const { return i >= 0 && i < Count() ? items_[i] : nullptr; }
    void Add(T* item) { items_.push_back(item); }
    void Pack() { std::erase(items_, nullptr); }
    void Set(int i, T* item) { items_.at(i) = item; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

class TVar;

// What an instrument can make the program learn, whatever it reports about itself: each list of
// the model is bounded, so a description that never ends or keeps nesting cannot exhaust memory
// or the cursors that walk it.
namespace ModelLimits {
inline constexpr int Objects = 255;     // object numbers are one byte
inline constexpr int Children = 255;    // variables of one object or one composite
inline constexpr int Levels = 7;        // nesting of variables, the top level counting one
inline constexpr int Variables = 50000; // variables of the whole model
inline constexpr int Methods = 255;     // methods of one object
inline constexpr int MethodNames = 255; // the instrument's method names
} // namespace ModelLimits

// What variables and objects share: a number, a list of variables below and the node showing it.
class TVAROBJ {
public:
    virtual ~TVAROBJ();
    TVAROBJ() = default;
    TVAROBJ(const TVAROBJ&) = delete;
    TVAROBJ& operator=(const TVAROBJ&) = delete;

    uint8_t Number = 0;
    TMList<TVar> Children; // owned
    TreeNode* Node = nullptr;
};

class TVar : public TVAROBJ {
public:
    static constexpr uint8_t Composite = 10;
    static constexpr int ReportedNameLimit = 64;
    static constexpr int FileNameLimit = 20;

    uint8_t Type = 0; // 10 composite, other non-zero a leaf, 0 ends a list in a file

    bool IsComposite() const { return Type == Composite; }
    const QString& ReportedName() const { return reportedName_; }
    const QString& FileName() const { return fileName_; }
    void SetReportedName(const QString& name) { reportedName_ = name.left(ReportedNameLimit); }
    void SetFileName(const QString& name) { fileName_ = name.left(FileNameLimit); }

private:
    QString reportedName_;
    QString fileName_;
};

struct TMetodParameter {
    QString Name;     // up to 2 characters
    uint8_t Type = 0; // 1 one byte, 2 two bytes, 4 four bytes, 6 text
};

class TMetod {
public:
    static constexpr int NameLimit = 30;
    static constexpr int MaxParameters = 8;

    int32_t Number = 0;
    TMetodParameter Parameters[MaxParameters];
    int32_t ParameterCount = 0;
    TreeNode* Node = nullptr;

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name.left(NameLimit); }
    // Appends a parameter; false when all eight are in use.
    bool AddParameter(const QString& name, uint8_t type);

private:
    QString name_;
};

class TEObject : public TVAROBJ {
public:
    ~TEObject() override;
    // Number (from TVAROBJ) is the instrument's object number.
    TMList<TMetod> Methods; // owned
};

class TESystem {
public:
    static constexpr int SystemNameLimit = 32;

    explicit TESystem(const QString& systemName = QStringLiteral("ARM"));
    ~TESystem();
    TESystem(const TESystem&) = delete;
    TESystem& operator=(const TESystem&) = delete;

    // Unique by number; false for a duplicate, which the caller then destroys.
    bool AddObject(TEObject* object);
    // Variables are unique by number within their parent; lists stay short (one-byte numbers), and
    // a number is looked for first where it usually stands: top-level variables are numbered
    // from 0 in list order, sub-variables from 1.
    TEObject* FindObject(uint8_t number) const; // the last one wins if several carry it
    bool AddVariable(TVAROBJ* parent, TVar* variable);
    TVar* FindVariable(const TVAROBJ* parent, uint8_t number) const;
    bool AddMethod(TEObject* object, TMetod* method);
    TMetod* FindMethod(const TEObject* object, uint8_t number) const;

    const QString& SystemName() const { return systemName_; }
    void SetSystemName(const QString& name) { systemName_ = name.left(SystemNameLimit); }

    TMList<TEObject> Objects;  // owned
    int32_t VariableCount = 0; // variables added, at every level
    QStringList MethodNames;
    int32_t PortNumber = 1;
    int32_t Baud = 9600;
    std::unique_ptr<TSerial> Port;
    TProtokol Receive;
    TProtokol Send;

    // Discovery and polling cursor.
    uint8_t ObjectIndex = 0;
    uint8_t Path[8] = {};
    int32_t PathDepth = 0;
    uint16_t Task = 0;
    // Tasks the "NEW" exchange shows while it polls: that of the walk's variable polling, and
    // one of its own while it reads the printer's clock or writes the clock's fields.
    static constexpr uint16_t TaskPollVariables = 5;
    static constexpr uint16_t TaskPrinterClock = 9;

    // The call chosen on the structure page.
    TEObject* SelectedObject = nullptr;
    TMetod* SelectedMethod = nullptr;
    TreeNode Tree; // root of the structure tree; its children are the objects' nodes

private:
    QString systemName_;
};
