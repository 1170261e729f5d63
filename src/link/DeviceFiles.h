#pragma once
// Device description files (".prb"): the object model of an instrument as plain text, one item a
// line, Windows-1251 with CR LF. One block per object:
//
//   3 Датчик            object number, a space, the object's caption
//   {                   its variables: name, a tab, type; a composite (type 10) is followed by
//   Темп<tab>2          "{", its sub-variables in the same form and "}"
//   }
//   (                   its methods: number, a space, name, "(", each parameter as name ":" type
//   12 Сброс(ab:1,cd:2,)  ",", then ")"
//   )
//
// Variable numbers are not written: reading numbers the variables of an object 0, 1, 2 ... and
// the sub-variables of a composite 1, 2, 3 ..., as discovery numbers them. Reading adds to the
// model and its tree; an object whose number is known already is not read again. What is read
// stays within ModelLimits.

#include "link/Pribor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A description is a few kilobytes; larger files are not read.
inline constexpr qint64 DeviceFileMaxBytes = 16 * 1024 * 1024;

struct DescriptionRead {
    int ObjectsAdded = 0;
    // What the user is told: a block without its list of variables or of methods, which ended
    // the reading. Empty when the file was read to its end.
    QString Message;
    QStringList Notes; // limits that cut the description short, for the debug log
};

DescriptionRead ReadDeviceDescription(TESystem& system, QByteArrayView bytes);
// The model as a description file: the names are the captions of the tree's nodes.
QByteArray DeviceDescriptionBytes(const TESystem& system);

struct DeviceFileResult {
    bool Ok = false;
    QString Error; // the system's reason when the file could not be read
    DescriptionRead Read;
};
DeviceFileResult OpenDeviceFile(const QString& path, TESystem& system);
// Written safely (temporary file, then rename); the system's reason when it failed, else empty.
QString SaveDeviceFile(const QString& path, const TESystem& system);
