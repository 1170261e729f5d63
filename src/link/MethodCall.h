#pragma once
// The method calls of the structure page: the call a double click on a method or a click on a
// variable prepares, the request "Выполнить" composes from the typed values of the parameter
// grid, and what an answer to it shows. The page only moves texts between its controls and these.

#include "link/Pribor.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct CallChoice {
    TEObject* Object = nullptr;
    TMetod* Method = nullptr; // null: the object has no method 5, and nothing is prepared
    QStringList Names;        // the grid's column 0, one per row; its row count
    // Column 1 as prepared, one per row; nothing leaves the cell as it was.
    std::vector<std::optional<QString>> Values;
    QString ObjectCaption; // `Label10`
    QString MethodCaption; // `Label11`
};

// Double click: the method whose node is `selected`, of the first object in list order whose
// node is expanded and that has it.
std::optional<CallChoice> ChooseMethod(const TESystem& system, const TreeNode* selected);

// Click: method 5 of an expanded object, prepared for its variable whose node is `selected` (the
// variable's list position in the first row) or for a sub-variable of a top-level composite (the
// composite's position first, then the sub-variable's). Method is null when the object has no
// method 5. Nothing when the node is no such variable.
std::optional<CallChoice> PrepareVariableCall(const TESystem& system, const TreeNode* selected);

struct CallSent {
    bool Composed = false; // the send frame holds the call
    bool Withheld = false; // it has a parameter of type 7: it is never sent
    bool Sent = false;     // it went out on the port
    QString Error;         // why it was not composed: a value that is not a whole number ...
};

// "Выполнить": the selected object's selected method with `values`, the grid's column 1 row by
// row. Rows beyond the method's parameters come first, one byte each; then each row as its
// parameter's type says. Nothing happens without a selected call.
CallSent ExecuteCall(TESystem& system, const QStringList& values);

struct CallResult {
    QString Value;                              // `RESL`: the answer's value word
    std::vector<std::optional<QString>> Values; // column 1 per row; nothing: left as it was
    QString Text; // `Edit1`: the last text parameter's, empty when there is none
};

// The answer to an executed method, read by the method's parameters for the grid's first rows.
CallResult ReadCallResult(const TProtokol& frame, const TMetod& method, int rows);
