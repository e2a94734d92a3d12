/*
 * Answers Qt's text lookups from the qtbase translation that fits the current interface language.
 * Under mutex_, FollowLanguage compares currentLanguage_ with the language it served last, and
 * only a difference makes it go through the suffixes and choose translation_ anew. Translators
 * once loaded stay in loaded_ for when their language comes back.
 */
#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMutexLocker>
#include <QThread>
#include <map>

namespace vantreo {

QStringList QtTranslationSuffixes(const std::string& language) {
  // Only a Brazilian translation of Qt may be installed; it serves Portuguese
  // better than English does.
  static const std::map<std::string, QStringList> kSuffixes = {
      {"Français", {QStringLiteral("fr")}},
      {"Español", {QStringLiteral("es")}},
      {"Dutch", {QStringLiteral("nl")}},
      {"Russian", {QStringLiteral("ru")}},
      {"Polski", {QStringLiteral("pl")}},
      {"Português", {QStringLiteral("pt"), QStringLiteral("pt_BR")}},
      {"Roman", {QStringLiteral("ro")}},
      {"Italiano", {QStringLiteral("it")}},
  };
  const auto it = kSuffixes.find(language);
  return it == kSuffixes.end() ? QStringList() : it->second;
}

LanguageTranslator::LanguageTranslator(const std::string& currentLanguage, QObject* parent)
    : QTranslator(parent), currentLanguage_(currentLanguage) {}

QString LanguageTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                      int n) const {
  QMutexLocker lock(&mutex_);
  // The language is the user-interface thread's; lookups from Qt's worker
  // threads use the translation loaded last.
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) FollowLanguage();
  // A null QString tells Qt that this translator has no text, so the lookup goes on and ends at
  // the source text.
  return translation_ ? translation_->translate(context, sourceText, disambiguation, n) : QString();
}

QString LanguageTranslator::LoadedFile() const {
  QMutexLocker lock(&mutex_);
  // There is no thread check as in translate, so call this on the user-interface thread: mutex_
  // does not guard changes to currentLanguage_ itself.
  FollowLanguage();
  return translation_ ? QFileInfo(translation_->filePath()).completeBaseName() : QString();
}

void LanguageTranslator::FollowLanguage() const {
  if (followed_ && language_ == currentLanguage_) return;
  followed_ = true;
  language_ = currentLanguage_;
  // Cleared first, so that a language without an installed file gets Qt's own texts and not the
  // former language's.
  translation_ = nullptr;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const QString& suffix : QtTranslationSuffixes(language_)) {
    // With only pt_BR installed, "Português" leaves a null entry for pt, moves on and uses pt_BR;
    // the null entry is tried again at the next change to that language.
    auto& translation = loaded_[suffix];
    if (!translation) {
      const QString file = QDir(folder).filePath(QStringLiteral("qtbase_%1.qm").arg(suffix));
      auto candidate = std::make_unique<QTranslator>();
      if (!QFileInfo::exists(file) || !candidate->load(file)) continue;
      translation = std::move(candidate);
    }
    translation_ = translation.get();
    return;
  }
}

}  // namespace vantreo
