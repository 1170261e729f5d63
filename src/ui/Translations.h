#pragma once
// Qt's own texts (the standard buttons "Да", "Нет", "Отмена", the serial port's error reasons) in
// the language of the user's locale, from the catalogs the system's Qt carries.

#include <QStringList>

class QCoreApplication;
class QLocale;

// Where Qt's catalogs are looked for, in order: Qt's own translations folder, then "translations"
// beside the executable, where windeployqt puts a bundle's combined catalog (qt_ru.qm).
QStringList QtTranslationFolders();

// Installs Qt's catalogs for the locale from the first folder that has them; returns how many
// were installed. None for English.
int InstallQtTranslations(QCoreApplication& app, const QLocale& locale,
                          const QStringList& folders = QtTranslationFolders());
