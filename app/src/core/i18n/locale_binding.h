#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kiv {

class LocaleController;

// Keeps the application in the controller's text direction: right to left for Arabic and
// Moroccan Darija. The direction is the application's, so the window, its menus and its dialogs
// all turn together. Qt's own locale stays as it is: the interface's texts are translated by the
// application's tables, and numbers keep the form the engine gives them.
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
