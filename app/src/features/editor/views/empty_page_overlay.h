#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "kiv/app/core/i18n/app_language.h"

namespace kiv {

class EditorTextField;

// The five quick actions the start panel of an empty main editor offers. An action left empty is
// one the window does not have yet; its chip shows but cannot be pressed.
struct EditorStartActions {
  std::function<void()> onQuickStart;
  std::function<void()> onSamples;
  std::function<void()> onOpenFile;
  std::function<void()> onGuide;
  std::function<void(const QString& path)> onOpenRecent;
};

// The texts of the example hints over an empty editor in one interface language.
struct GhostHintTexts {
  QString heading;
  QStringList examples;  // five lines
};

// The hints in an interface language: its heading, its sample line first and its word for a sum last.
GhostHintTexts ghostHintTextsFor(AppLanguage language);

// Example lines shown over an empty editor, letting every pointer event through to it.
class GhostHints : public QWidget {
  Q_OBJECT

 public:
  GhostHints(EditorTextField& editor, GhostHintTexts texts);
  const GhostHintTexts& texts() const { return m_texts; }
  void setTexts(GhostHintTexts texts);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<EditorTextField> m_editor;
  GhostHintTexts m_texts;
};

// The quick actions and recent files over the empty main editor, below the ghost hints.
class StartPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRecentFilesShown = 3;
  StartPanel(EditorStartActions actions, const QStringList& recentFiles, QWidget* parent = nullptr);
};

// Shows the ghost hints (and, in the main editor, the start panel) over an editor while its text
// is empty, and hides them with the first character typed. Both follow the interface language.
class EmptyPageOverlay : public QObject {
  Q_OBJECT

 public:
  // Without start actions (the detached editor) only the hints show.
  EmptyPageOverlay(EditorTextField& editor, std::optional<EditorStartActions> startActions,
                   std::function<QStringList()> recentFiles);

  bool isShown() const;
  GhostHints* hints() const { return m_hints; }
  StartPanel* startPanel() const { return m_panel; }
  // Rebuilds the panel, e.g. after the recent files changed.
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  void update();
  void languageChanged();
  // The editor while it is one: none once its destruction has begun, when only its widget part is
  // left and nothing of the editor may be called.
  EditorTextField* liveEditor() const;

  // Held as plain objects, so that holding them never takes a dying editor for an editor.
  QPointer<QObject> m_editor;
  QPointer<QObject> m_viewport;
  std::optional<EditorStartActions> m_actions;
  std::function<QStringList()> m_recentFiles;
  QPointer<GhostHints> m_hints;
  QPointer<StartPanel> m_panel;
};

}  // namespace kiv
