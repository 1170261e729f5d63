#pragma once
// The way logic below the windows tells the user something ("Диск защищен от записи." ...). The
// main window passes a sink that shows a message box; code run without a window logs instead; tests
// pass a sink that remembers what it was told.

#include <QString>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const QString& text) = 0;
};

// For code that runs without a window (tools, start-up before the window exists): a warning on the
// log.
class LogMessageSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override;
};
