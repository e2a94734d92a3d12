#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialogs) in
// the program's interface language.

#include <QStringList>
#include <QTranslator>
#include <memory>
#include <string>
#include <string_view>

namespace vantreo {

// The base names of Qt's translation files ("qtbase_fr") that would serve a
// language of the language file, most fitting first: the language's own file,
// then its regional variants installed in folder. Empty for English, whose
// texts Qt already has, and for names the program does not know.
QStringList QtTranslationNames(std::string_view language, const QString& folder);

// Keeps Qt's translation of the interface language installed. Translators are
// only ever installed and removed from here, outside any translation lookup:
// Qt holds its translator lock during a lookup.
class QtTranslations {
 public:
  QtTranslations();
  ~QtTranslations();
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  // Installs the translation of language, replacing the one before; nothing
  // happens when the language has not changed.
  void Follow(std::string_view language);

  // The translation in use ("qtbase_fr"); empty when Qt's own texts are used.
  QString LoadedName() const { return loadedName_; }

 private:
  std::string language_;
  bool followed_ = false;
  QString folder_;
  std::unique_ptr<QTranslator> installed_;
  QString loadedName_;
};

}  // namespace vantreo
