#pragma once

#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "kiv/app/core/services/single_shot_timer.h"
#include "kiv/app/core/util/json.h"

namespace kiv {

// Bits of interface state that are not settings (window bounds, split, view switches,
// update-check state, recent files), kept in "ui_prefs.json" as one flat compact JSON object.
// Loaded on first access; written kSaveDelay after the last change, or at once by flush().
// Only the switches that views show emit changed(); geometry and bookkeeping do not.
class UiPrefs : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kSaveDelay{400};
  static constexpr int kMaxRecentFiles = 10;
  using FileLocator = std::function<std::optional<QString>()>;

  static FileLocator defaultLocator();
  explicit UiPrefs(FileLocator locateFile = defaultLocator(),
                   std::unique_ptr<SingleShotTimer> saveTimer = makeQtSingleShotTimer(),
                   QObject* parent = nullptr);
  ~UiPrefs() override;

  // The process-wide store of the running application.
  static UiPrefs& instance();

  // Left, top, width and height; nothing unless four numbers with room for a usable window.
  std::optional<QRectF> windowBounds() const;
  void setWindowBounds(const std::optional<QRectF>& bounds);
  bool windowMaximized() const;
  void setWindowMaximized(bool maximized);
  bool alwaysOnTop() const;
  void setAlwaysOnTop(bool onTop);
  std::optional<double> splitRatio() const;
  void setSplitRatio(const std::optional<double>& ratio);
  bool tabStripCollapsed() const;
  void setTabStripCollapsed(bool collapsed);
  bool showLineNumbers() const;
  void setShowLineNumbers(bool show);
  bool advancedStatusBar() const;
  void setAdvancedStatusBar(bool advanced);
  bool checkForUpdates() const;
  void setCheckForUpdates(bool check);
  std::optional<QDateTime> lastUpdateCheck() const;
  void setLastUpdateCheck(const std::optional<QDateTime>& when);

  // Newest first, at most kMaxRecentFiles.
  QStringList recentFiles() const;
  void setRecentFiles(const QStringList& paths);
  // Moves the path to the front, dropping entries equal to it but for letter case.
  void addRecentFile(const QString& path);
  // Drops the first entry exactly equal to the path.
  void removeRecentFile(const QString& path);

  // Writes the file now. A failed write is kept in writeProblem() and tried again kRetryDelay later
  // (and at the next change or flush).
  void flush();
  static constexpr std::chrono::seconds kRetryDelay{15};
  // Why the last write failed; nothing once a write succeeded.
  const std::optional<QString>& writeProblem() const { return m_writeProblem; }

 signals:
  void changed();
  void writeProblemChanged();

 private:
  const Json* find(const char* key) const;
  bool boolValue(const char* key, bool fallback) const;
  void set(const char* key, std::optional<Json> value, bool notify);
  void ensureLoaded() const;
  void scheduleSave();

  FileLocator m_locateFile;
  std::unique_ptr<SingleShotTimer> m_saveTimer;
  mutable bool m_loaded = false;
  mutable Json m_data = Json::object();
  // The file cannot be used nor moved aside: it is left as it is and not written.
  mutable bool m_keptUnreadable = false;
  std::optional<QString> m_writeProblem;
};

}  // namespace kiv
