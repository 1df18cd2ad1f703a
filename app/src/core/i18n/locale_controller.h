#pragma once

#include <QFuture>
#include <QLocale>
#include <QObject>
#include <functional>
#include <optional>

#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/core/services/atomic_file_writer.h"

namespace kiv {

// The process-wide holder of the interface language. The choice is kept in
// "locale_preferences.json" ({"language_code":"fr"}); without one the system's language is
// taken. Every change ends with one changed() signal; the window then takes the new texts and,
// for Arabic and Moroccan Darija, lays itself out right to left.
class LocaleController : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kFileName = "locale_preferences.json";
  using FileLocator = std::function<std::optional<QString>()>;
  // The code of the system's preferred locale ("de_AT", "he_IL").
  using SystemLocale = std::function<QString()>;

  static FileLocator defaultLocator();
  static SystemLocale defaultSystemLocale();

  explicit LocaleController(FileLocator locateFile = defaultLocator(),
                            SystemLocale systemLocale = defaultSystemLocale(), QObject* parent = nullptr);

  // The controller every window reads: the process-wide one, or the one a ScopedInstance installed.
  static LocaleController& instance();

  // Makes a controller of the caller's the instance() for its lifetime (tests, previews).
  class ScopedInstance {
   public:
    explicit ScopedInstance(LocaleController& controller);
    ~ScopedInstance();
    ScopedInstance(const ScopedInstance&) = delete;
    ScopedInstance& operator=(const ScopedInstance&) = delete;

   private:
    LocaleController* m_previous;
  };

  AppLanguage currentLanguage() const { return m_language; }
  // The language's code alone, without a region.
  QLocale locale() const;
  Qt::LayoutDirection textDirection() const;

  // Takes the language from the file, else from the system locale, and notifies. A file that
  // cannot be read or is not a JSON object with a text "language_code" gives English, without
  // a notification and without asking the system.
  void initialize();

  // Makes the language current, notifies at once and then writes the file; the future ends with
  // the write. Choosing the current language again does nothing (and writes nothing). A failed
  // write leaves the language chosen for this run.
  QFuture<WriteOutcome> setLanguage(AppLanguage language);

 signals:
  void changed();

 private:
  FileLocator m_locateFile;
  SystemLocale m_systemLocale;
  AppLanguage m_language = AppLanguage::english;
  // The language file cannot be used nor moved aside: it is left as it is and not written.
  bool m_keptUnreadable = false;
};

}  // namespace kiv
