#pragma once

#include <QPointer>
#include <QWidget>

#include "kiv/app/core/widgets/interface_scale.h"

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;

namespace kiv {

class SettingsController;

// Shows the window content at the interface scale: the child is laid out in the available size
// divided by the scale and drawn scaled from the top-left corner, so everything grows or shrinks
// while the window stays filled. At scale 1 the child is an ordinary child widget; otherwise it
// lives in a graphics scene drawn through a scaling view, which also maps input back to it; it
// moves there once the wrapper is shown.
class GlobalScaleWrapper : public QWidget {
  Q_OBJECT

 public:
  // Shows the child unscaled until a scale is set or followed.
  explicit GlobalScaleWrapper(QWidget* child, QWidget* parent = nullptr);
  ~GlobalScaleWrapper() override;

  // Takes the uiScale of the settings now and again after every change of the settings.
  void followSettings(SettingsController& settings);

  void setScale(double scale);
  double scale() const { return m_scale; }
  // How the child is laid out now.
  InterfaceScaleLayout currentLayout() const { return interfaceScaleLayout(m_scale, QSizeF(size())); }
  bool isScaled() const { return m_proxy != nullptr; }
  QWidget* child() const { return m_child; }
  // The view that draws a scaled child; none while unscaled.
  QGraphicsView* scalingView() const { return m_view; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout();
  void embedInScene();
  void showDirectly();

  QPointer<QWidget> m_child;
  QMetaObject::Connection m_settingsConnection;
  double m_scale = 1;
  QGraphicsScene* m_scene = nullptr;
  QGraphicsView* m_view = nullptr;
  QGraphicsProxyWidget* m_proxy = nullptr;
};

}  // namespace kiv
