#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QMenu;

namespace kiv {

class HeaderIconButton;
class LanguageMenuButton;
class SearchCommandsBox;
class TitleBarButton;
class TitleBarDragArea;
class WindowControlButton;
class WindowService;

// What the editor screen hands the title bar. An action that is not given leaves its button or
// menu entry out (the views it would open do not all exist yet).
struct TitleBarOptions {
  std::function<void()> onClearSheet;
  std::function<void()> onOpenFunctionStudio;
  std::function<void()> onOpenSettings;
  std::function<void()> onAbout;
  std::function<void()> onOpenGuide;
  std::function<void()> onSearch;
  bool advancedStatusBar = false;
  std::function<void(bool)> onAdvancedStatusBarChanged;
  QString title = QStringLiteral("Kiv");
};

// The window's own title bar (the system's is hidden): the application's mark and name and the
// command search box on a part that moves the window when dragged and maximises or restores it
// on a double click, then the language, function studio, settings, guide and "more" buttons and
// the three window buttons. Window operations go through the window service. The bar's texts
// follow the interface language.
class FramelessTitleBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBarHeight = 34;
  // Narrower windows leave out the language and function studio buttons.
  static constexpr int kWideWindowWidth = 600;

  explicit FramelessTitleBar(TitleBarOptions options, WindowService* windows = nullptr,
                             QWidget* parent = nullptr);

  const TitleBarOptions& options() const { return m_options; }
  void setAdvancedStatusBar(bool shown);

  // The more menu as it opens now, built afresh from the current state.
  QMenu* buildMoreMenu();

 signals:
  // The bar asked the window service to move the window with the pointer.
  void dragStarted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildButtons();
  HeaderIconButton* addHeaderButton(const QIcon& icon, const QString& tooltip, const char* key,
                                    const std::function<void()>& action);
  void showMoreMenu();
  void updateForWindowWidth();
  void updateMaximizeIcon(bool maximized);
  void retranslate();

  TitleBarOptions m_options;
  WindowService& m_windows;
  TitleBarDragArea* m_dragArea = nullptr;
  LanguageMenuButton* m_language = nullptr;
  HeaderIconButton* m_functionStudio = nullptr;
  HeaderIconButton* m_settings = nullptr;
  WindowControlButton* m_minimize = nullptr;
  WindowControlButton* m_close = nullptr;
  TitleBarButton* m_more = nullptr;
  WindowControlButton* m_maximize = nullptr;
  QPointer<QMenu> m_menu;
};

}  // namespace kiv
