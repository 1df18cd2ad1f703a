#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kiv {

class LocaleController;

// Keeps the window in the controller's text direction: right to left for Arabic and Moroccan
// Darija. It is the window's direction, not the application's: Qt hands the application's to
// every painter, and the sheets' formulas and results must keep reading left to right. Menus
// that the window opens take the direction of the widget that opens them. Qt's own locale stays
// as it is: the interface's texts come from the application's tables, and numbers keep the form
// the engine gives them.
class LocaleBinding : public QObject {
  Q_OBJECT

 public:
  LocaleBinding(QWidget& root, LocaleController& controller);

 private:
  void apply();

  QPointer<QWidget> m_root;
  LocaleController& m_controller;
};

}  // namespace kiv
