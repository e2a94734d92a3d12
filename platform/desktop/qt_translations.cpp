/*
 * Keeps at most one Qt translation installed: Follow tries the candidate names in order and stops
 * at the first that loads. If none does, Qt's built-in texts remain.
 */
#include "platform/desktop/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include "core/i18n/languages.h"

namespace vantreo {

QStringList QtTranslationNames(std::string_view language, const QString& folder) {
  const Language* known = FindLanguage(language);
  if (!known || known->name == kEnglish) return {};
  const QString base = QStringLiteral("qtbase_") + QString::fromUtf8(known->code.data(), static_cast<int>(known->code.size()));
  QStringList names{base};
  // Sorting by name keeps the choice among variants stable; chopping ".qm" turns "qtbase_pt_BR.qm"
  // into "qtbase_pt_BR".
  for (const QString& file : QDir(folder).entryList({base + QStringLiteral("_*.qm")}, QDir::Files, QDir::Name))
    names << file.chopped(3);
  return names;
}

QtTranslations::QtTranslations() : folder_(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {}

QtTranslations::~QtTranslations() {
  if (installed_) QCoreApplication::removeTranslator(installed_.get());
}

void QtTranslations::Follow(std::string_view language) {
  // language_ starts empty, so followed_ marks the first call. A language without a loadable file
  // is remembered too and not tried again.
  if (followed_ && language_ == language) return;
  followed_ = true;
  language_ = std::string(language);
  if (installed_) QCoreApplication::removeTranslator(installed_.get());
  installed_.reset();
  loadedName_.clear();
  for (const QString& name : QtTranslationNames(language_, folder_)) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder_)) continue;
    // Qt keeps the bare pointer; moving the unique_ptr leaves the translator's address unchanged.
    QCoreApplication::installTranslator(translator.get());
    installed_ = std::move(translator);
    loadedName_ = name;
    return;
  }
}

}  // namespace vantreo
