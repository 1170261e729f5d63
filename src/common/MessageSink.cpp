#include "common/MessageSink.h"

#include <QDebug>

void LogMessageSink::ShowMessage(const QString& text)
{
    qWarning().noquote() << text;
}
