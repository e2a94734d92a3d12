#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the
// program's interface language.

#include <QMutex>
#include <QStringList>
#include <QTranslator>
#include <map>
#include <memory>
#include <string>

namespace vantreo {

// The suffixes of Qt's translation files ("qtbase_<suffix>.qm") to try, in
// order, for a language name of the language file: "fr" for "Français". Empty
// for English, whose texts Qt already has, and for names it does not know.
QStringList QtTranslationSuffixes(const std::string& language);

// Installed once for the whole run, it answers Qt's lookups in the translation
// of the interface language current at the moment of the lookup, so that every
// message box or dialog built after a change of language shows it.
class LanguageTranslator : public QTranslator {
  Q_OBJECT
 public:
  // currentLanguage must outlive the translator.
  explicit LanguageTranslator(const std::string& currentLanguage, QObject* parent = nullptr);

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }

  // The translation file in use ("qtbase_fr"), empty when Qt's own texts are used.
  QString LoadedFile() const;

 private:
  void FollowLanguage() const;

  const std::string& currentLanguage_;
  mutable QMutex mutex_;
  mutable std::string language_;
  mutable bool followed_ = false;
  // Every translation loaded so far, kept for the whole run: a translator
  // cannot be destroyed during a lookup, which holds the application's lock.
  mutable std::map<QString, std::unique_ptr<QTranslator>> loaded_;
  mutable QTranslator* translation_ = nullptr;
};

}  // namespace vantreo
