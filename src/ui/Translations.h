#pragma once
// Qt's own texts (the standard buttons "Да", "Нет", "Отмена", the serial port's error reasons) in
// the language of the user's locale, from the catalogs the system's Qt carries.

class QCoreApplication;
class QLocale;

// Installs Qt's catalogs for the locale; returns how many were found. None for English.
int InstallQtTranslations(QCoreApplication& app, const QLocale& locale);
