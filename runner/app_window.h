#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "frame_theme.h"

namespace kiv {

// The program's one top-level window. It holds the application's root view as its only content,
// follows the platform's light or dark hint, and ends the program when it is destroyed.
class AppWindow : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kMainTitle = QStringLiteral("Kiv");
  static constexpr QPoint kMainOrigin{10, 10};
  static constexpr QSize kMainSize{1280, 720};

  // Makes the application's view inside the window; none when the application cannot start.
  using ViewFactory = std::function<QWidget*(QWidget* parent, const QStringList& arguments)>;
  using Quit = std::function<void()>;

  struct Dependencies {
    ViewFactory createView;  // none: the application's root view
    Quit quit;               // none: end the event loop with code 0
  };

  // Closing the window destroys it.
  explicit AppWindow(QStringList arguments, Dependencies dependencies = {});
  ~AppWindow() override;

  // Places the window, still hidden, embeds the application's view and shows the window once the
  // event loop runs. False when the view cannot be made.
  bool create(const QString& title, QPoint origin, QSize size);
  // Brings the window back from the task bar and to the front, as a later start of the program asks.
  void activate();

  void setQuitWhenDestroyed(bool quit) { m_quitWhenDestroyed = quit; }
  bool quitWhenDestroyed() const { return m_quitWhenDestroyed; }
  QWidget* view() const { return m_view; }
  ColorScheme frameScheme() const { return m_frameScheme; }

 protected:
  bool event(QEvent* event) override;

 private:
  void attachView(QWidget* view);
  void applyFrameTheme();
  void showAtFirstFrame();
  void focusView();

  QStringList m_arguments;
  Dependencies m_dependencies;
  QPointer<QWidget> m_view;
  ColorScheme m_frameScheme = ColorScheme::Light;
  bool m_quitWhenDestroyed = false;
};

}  // namespace kiv
