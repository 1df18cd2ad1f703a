#pragma once

#include <QObject>
#include <QString>

namespace kiv {

// What the document controller reads of the settings: the editor font size, the typing delay and
// a text form of the engine settings that changes whenever one of them changes. changed() is
// emitted on every settings change.
class EditorSettingsSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual double fontSize() const = 0;
  virtual bool evaluateOnType() const = 0;
  virtual int debounceDelayMs() const = 0;
  virtual QString engineSettingsText() const = 0;
  // Stores a new editor font size (clamped by the settings) and notifies.
  virtual void setFontSize(double size) = 0;

 signals:
  void changed();
};

// The documented defaults, kept in memory: a change lasts for the run.
class InMemoryEditorSettings final : public EditorSettingsSource {
  Q_OBJECT

 public:
  static constexpr double kDefaultFontSize = 14.5;
  static constexpr bool kDefaultEvaluateOnType = true;
  static constexpr int kDefaultDebounceDelayMs = 50;

  using EditorSettingsSource::EditorSettingsSource;

  double fontSize() const override { return m_fontSize; }
  bool evaluateOnType() const override { return m_evaluateOnType; }
  int debounceDelayMs() const override { return m_debounceDelayMs; }
  QString engineSettingsText() const override { return m_engineSettingsText; }
  void setFontSize(double size) override;

  void setEvaluateOnType(bool on);
  void setDebounceDelayMs(int delayMs);
  void setEngineSettingsText(const QString& text);

 private:
  double m_fontSize = kDefaultFontSize;
  bool m_evaluateOnType = kDefaultEvaluateOnType;
  int m_debounceDelayMs = kDefaultDebounceDelayMs;
  QString m_engineSettingsText = defaultEngineSettingsText();

  static QString defaultEngineSettingsText();
};

}  // namespace kiv
