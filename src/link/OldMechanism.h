#pragma once
// The self-describing exchange ("OLD"). The program asks the instrument to describe itself, one
// request per poll: the system, its objects, the names of its methods, the variables of every
// object (composite variables hold sub-variables) and the methods of every object with their
// parameters. Each element found goes into the model (TESystem) and the structure tree. Then the
// leaf variables whose tree nodes are expanded are polled one per poll, in list order, the walk
// resuming where it stopped, and each value becomes the caption of the leaf node's first child.
// A search request addressed to the program is answered too.
//
// Whatever an instrument reports about itself, what is learned stays within ModelLimits and
// discovery always comes to an end: a list that outgrows its limit, nesting deeper than the
// levels the cursors can follow, or answers that keep repeating what is known end the list being
// asked for, and `Note` says so (the debug log).

#include "link/Exchange.h"

#include <QObject>

class OldExchange : public QObject, public OldMechanism {
    Q_OBJECT
public:
    // The discovery task; the structure page shows its name.
    enum Task : uint16_t {
        SearchSystem = 0,
        AskObjects = 1,
        AskMethodNames = 2,
        AskVariables = 3,
        AskMethods = 4,
        PollVariables = 5,
    };
    // Answers in a row that taught nothing new before the list being asked for is given up.
    static constexpr int MaxIdleAnswers = 64;
    // Variable answers a whole discovery takes at most: an instrument that tells the truth needs
    // one per variable and one per list's end. An instrument whose answers lead the cursor round
    // in circles has its variables taken as far as they came.
    static constexpr int MaxVariableAnswers = 2 * (ModelLimits::Variables + ModelLimits::Objects);

    explicit OldExchange(TESystem& system);
    OldExchange(const OldExchange&) = delete;
    OldExchange& operator=(const OldExchange&) = delete;

    bool PollOld() override;
    int DispatchOld() override;

    // The mechanism was chosen (at start-up or on the debug page). With nothing learned yet,
    // discovery starts with the search for the system; otherwise it goes on where it stood,
    // whatever the "NEW" exchange made of the model's task in the meantime.
    void Resume();
    // Discovery from the search for the system, with empty cursors.
    void StartDiscovery();
    // A description file was loaded: the expanded variables are polled from the first object.
    void DescriptionLoaded();
    // "Выдать доступные типы": asks the instrument for its objects; the answers are taken as in
    // discovery.
    void RequestTypes();

    // The text the handler took from the last frame (the debug log's "nstr").
    const QString& LastText() const { return lastText_; }
    static QString TaskName(int task);

signals:
    // Limits reached and lists given up, in words.
    void Note(const QString& text);

private:
    bool Send();
    bool PollExpanded();
    bool Walk(const TVar& v, int d);
    int ReadAnswer(TProtokol& frame);
    int SearchRequest(const TProtokol& frame);
    void ObjectAnswer(TProtokol& frame);
    void MethodNameAnswer(const TProtokol& frame);
    void VariableAnswer(TProtokol& frame);
    void MethodAnswer(const TProtokol& frame);

    // The variable cursor: path[depth - 1] + 1; a cursor at the end of its byte ends its level.
    void AdvanceCursor();
    // No further variable on the current level: up one level, or on to the next object.
    void LevelEnded();
    // The next object of the list, or `next` task from the first object when it was the last.
    void NextObject(uint16_t next);
    void ClearCursor();
    void Learned() { idleAnswers_ = 0; }
    void Idle();
    // Each limit is told once per discovery, however often an instrument runs into it.
    enum Limit {
        ObjectsLimit = 1,
        NamesLimit = 2,
        ChildrenLimit = 4,
        LevelsLimit = 8,
        VariablesLimit = 16,
        MethodsLimit = 32,
        RepeatsLimit = 64,
        AnswersLimit = 128
    };
    void Tell(Limit limit, const QString& text);
    void Tell(const QString& text);
    QString ObjectName(const TEObject& object) const;

    TESystem& system_;
    int cursor_[9] = {}; // the walk's cursors: object index, then path[0] ... path[7]
    int length_ = 0;     // data length of the variable request being composed
    QString lastText_;
    uint16_t ownTask_ = SearchSystem;
    int idleAnswers_ = 0;
    int told_ = 0;            // the limits told
    int variableAnswers_ = 0; // in this discovery
};
