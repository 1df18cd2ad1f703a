#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace kiv {

// A widget whose own key handler comes before the window's shortcut tables: the keys it owns
// reach it untouched.
class OwnKeyHandler {
 public:
  virtual ~OwnKeyHandler() = default;
  virtual bool ownsKey(const QKeyEvent& event) const = 0;
};

// The one place where a key press inside the editor window is routed, in this order: the focused
// widget's own handler (an OwnKeyHandler that owns the key), then each layer whose area holds the
// focused widget, in the order they were added (the editor view's table, then the screen's
// shortcuts), then the focused widget's standard keys. Widgets inside a modal overlay (marked
// with the property "kivModalOverlay") keep all their keys.
class KeyRouter : public QObject {
  Q_OBJECT

 public:
  // Takes the key (true) or leaves it (false).
  using Layer = std::function<bool(QKeyEvent&)>;

  explicit KeyRouter(QObject* parent = nullptr);
  ~KeyRouter() override;

  void addLayer(QWidget* area, Layer layer);
  // Routes one press aimed at target; true when a layer took it.
  bool route(QWidget* target, QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QWidget> area;
    Layer layer;
  };
  std::vector<Entry> m_layers;
};

}  // namespace kiv
