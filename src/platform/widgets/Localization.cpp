/*
 * Looks up shared user texts in one translation context, and loads the system language's
 * translation from the bundle's resource directory into the application.
 */
#include "Localization.h"

#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace quintavo {

QString localized(const char* englishText) {
    return QCoreApplication::translate("Quintavo", englishText);
}

bool installTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(), QStringLiteral("quintavo"), QStringLiteral("_"),
                          Bundle::resourceDirectory())) {
        // A failed load deletes the translator at once, so no empty translator stays parented to
        // the application.
        delete translator;
        return false;
    }
    application.installTranslator(translator);
    return true;
}

} // namespace quintavo
