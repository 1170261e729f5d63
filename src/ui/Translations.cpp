#include "ui/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList QtTranslationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

namespace {

bool Install(QCoreApplication& app, const QLocale& locale, const char* catalog,
             const QString& folder)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(locale, QLatin1String(catalog), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

int InstallQtTranslations(QCoreApplication& app, const QLocale& locale, const QStringList& folders)
{
    for (const QString& folder : folders) {
        int installed = 0;
        // A system's Qt has a catalog per module; a bundle one catalog for all of them.
        for (const char* catalog : {"qtbase", "qtserialport"})
            installed += Install(app, locale, catalog, folder) ? 1 : 0;
        if (installed == 0 && Install(app, locale, "qt", folder)) installed = 1;
        if (installed > 0) return installed;
    }
    return 0;
}
