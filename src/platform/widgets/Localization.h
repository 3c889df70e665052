#pragma once

#include <QString>

class QCoreApplication;

namespace quintavo {

// User texts are looked up by their English wording, so a translation is a
// file in resources/ ("quintavo_de.qm" …) and no code changes. Screens use
// tr() in their own class; texts shared by several screens (HUD texts, alert
// texts) go through localized(), whose one context lets one translation
// serve them all.
QString localized(const char* englishText);

// Installs the translation for the system's language when resources/ has one.
// Returns whether it found one.
bool installTranslations(QCoreApplication& application);

} // namespace quintavo
